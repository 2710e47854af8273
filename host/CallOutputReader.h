// What one call of the library writes, read while the call runs: the lines it prints (from the
// capture, see OutputCapture) and those it adds to the runtime error file (see RuntimeErrorFile),
// into the call's messages, each once and in order (see EngineOutputParser and CallMessageMerger).
//
// Each look reads the capture first, then the runtime error file: since the engine writes a
// message before the library prints its copy, the file then holds every message whose copy the
// capture holds.
#ifndef QUOR_RUN_CALL_OUTPUT_READER_H
#define QUOR_RUN_CALL_OUTPUT_READER_H

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CallMessageMerger.h"
#include "EngineOutputParser.h"
#include "JsonTextWriter.h"
#include "SessionMessage.h"

namespace quorrun {

class CallOutputReader {
public:
    using Clock = std::chrono::steady_clock;

    // A message under way (one that the next line may still extend) is complete once the library
    // has written nothing more for this long; the lines of one message come within far less.
    static constexpr std::chrono::milliseconds QUIET_TIME{1000};

    // Appends what the call printed from the offset on to the text; answers the offset after it.
    using ReadPrinted = std::function<std::size_t(std::size_t offset, std::string& text)>;
    // The whole lines that the call added to the runtime error file since the last time.
    using TakeRuntimeLines = std::function<std::string()>;

    CallOutputReader(ReadPrinted readPrinted, TakeRuntimeLines takeRuntimeLines)
        : readPrinted_(std::move(readPrinted)), takeRuntimeLines_(std::move(takeRuntimeLines))
    {
    }

    // The messages that the call added since the last look.
    std::vector<SessionMessage> newMessages(Clock::time_point now)
    {
        printed_.lastGrowth = readCapture() ? now : printed_.lastGrowth;
        runtime_.lastGrowth = readRuntimeErrorFile() ? now : runtime_.lastGrowth;
        for (Source* source : {&printed_, &runtime_}) {
            if (now - source->lastGrowth >= QUIET_TIME) {
                source->parser.closeQuietBlock();
            }
        }
        return placeCompleteBlocks();
    }

    // After the call: the rest of what it wrote, and the entries of the session log that its
    // answer handed out but that it did not print (see unprintedEntries).
    std::vector<SessionMessage> lastMessages(const std::vector<SessionMessage>& logEntries)
    {
        readCapture();
        if (!partialLine_.empty()) {
            printed_.parser.takeLine(partialLine_);
            partialLine_.clear();
        }
        readRuntimeErrorFile();
        printed_.parser.closeOpenBlock();
        runtime_.parser.closeOpenBlock();
        std::vector<SessionMessage> messages = placeCompleteBlocks();
        for (const SessionMessage& entry : unprintedEntries(logEntries)) {
            merger_.take(OutputBlock{OutputBlock::Kind::logEntry, {entry}});
        }
        for (SessionMessage& message : merger_.takeShownMessages()) {
            messages.push_back(std::move(message));
        }
        return messages;
    }

private:
    // The entries of the answer's log that the call did not print. The answer hands out the
    // entries in the order printed, each printed one as its printed line gives it (its text made
    // valid UTF-8): an entry is printed when it is the next printed entry that is the same, or a
    // later one (the printed lines of entries that the answer left out lie between). An answer
    // may hold entries that were never printed, anywhere: the library's answer when no memory is
    // left to build one holds only its ERROR "Out of memory".
    std::vector<SessionMessage> unprintedEntries(const std::vector<SessionMessage>& logEntries) const
    {
        std::vector<SessionMessage> unprinted;
        std::size_t next = 0;
        for (const SessionMessage& entry : logEntries) {
            std::size_t found = next;
            while (found < printedEntries_.size() && !sameLogEntry(printedEntries_[found], entry)) {
                ++found;
            }
            if (found == printedEntries_.size()) {
                unprinted.push_back(entry);
            } else {
                next = found + 1;
            }
        }
        return unprinted;
    }

    // Whether the printed entry is the answered one: its text the same, or the same once its
    // bytes that are not valid UTF-8 are replaced as the session log replaces them.
    static bool sameLogEntry(const SessionMessage& printed, const SessionMessage& answered)
    {
        if (printed.severity != answered.severity || printed.module != answered.module ||
            printed.time != answered.time) {
            return false;
        }
        return printed.text == answered.text || jsonText(printed.text) == jsonText(answered.text);
    }

    static std::string jsonText(const std::string& text)
    {
        JsonTextWriter json(-1);
        json.value(text);
        return json.text();
    }

    struct Source {
        EngineOutputParser parser;
        Clock::time_point lastGrowth = Clock::now();
    };

    // Gives the parser each whole line of the text, the first line end searched from the
    // position on; answers where the rest after the last whole line starts.
    static std::size_t takeWholeLines(const std::string& text, std::size_t searchFrom, EngineOutputParser& parser)
    {
        std::size_t lineStart = 0;
        for (std::size_t lineEnd = text.find('\n', searchFrom); lineEnd != std::string::npos;
             lineEnd = text.find('\n', lineStart)) {
            parser.takeLine(text.substr(lineStart, lineEnd - lineStart));
            lineStart = lineEnd + 1;
        }
        return lineStart;
    }

    // The whole lines that the capture gained; true when it gained anything.
    bool readCapture()
    {
        const std::size_t known = partialLine_.size();
        const std::size_t offset = readPrinted_(captureOffset_, partialLine_);
        const bool grew = offset != captureOffset_;
        captureOffset_ = offset;
        partialLine_.erase(0, takeWholeLines(partialLine_, known, printed_.parser));
        return grew;
    }

    bool readRuntimeErrorFile()
    {
        const std::string lines = takeRuntimeLines_();
        takeWholeLines(lines, 0, runtime_.parser);
        return !lines.empty();
    }

    // The complete printed blocks in order, each runtime error file message where its copy is
    // or after them.
    std::vector<SessionMessage> placeCompleteBlocks()
    {
        merger_.addRuntimeBlocks(runtime_.parser.takeCompleteBlocks());
        for (const OutputBlock& block : printed_.parser.takeCompleteBlocks()) {
            if (block.kind == OutputBlock::Kind::logEntry) {
                printedEntries_.push_back(block.messages.front());
            }
            // The message that the copy copies was written in full before it.
            if (CallMessageMerger::mayBeCopy(block) && runtime_.parser.hasOpenBlock()) {
                runtime_.parser.closeOpenBlock();
                merger_.addRuntimeBlocks(runtime_.parser.takeCompleteBlocks());
            }
            merger_.take(block);
        }
        merger_.placeRuntimeBlocks();
        return merger_.takeShownMessages();
    }

    ReadPrinted readPrinted_;
    TakeRuntimeLines takeRuntimeLines_;
    std::size_t captureOffset_ = 0;
    // What the capture holds after its last whole line.
    std::string partialLine_;
    Source printed_;
    Source runtime_;
    CallMessageMerger merger_;
    // The entries of the session log that the call printed, in order.
    std::vector<SessionMessage> printedEntries_;
};

}  // namespace quorrun

#endif
