// What one call of the library writes, read while the call runs: the lines it prints (from the
// capture, see OutputCapture) and those it adds to the runtime error file (see RuntimeErrorFile),
// into the call's messages, each once and in the order the library wrote them (see
// EngineOutputParser and CallMessageMerger).
//
// The lines of both come in the order written (see CallWrites): the runtime error file's lines of
// each group before the printed line that starts at the group's place in the capture or after
// it. A message begins where its first line comes; the messages go out in that order once
// complete, and one that a later line may still extend holds up those after it. A printed line
// ends the runtime error file's message under way, which the engine writes whole before the
// library prints anything after it. So the order depends only on what the library wrote, not on
// when quor-run looks.
#ifndef QUOR_RUN_CALL_OUTPUT_READER_H
#define QUOR_RUN_CALL_OUTPUT_READER_H

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CallMessageMerger.h"
#include "CallWrites.h"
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

    // What the call wrote since the offset of the capture, in order.
    using TakeWrites = std::function<CallWrites(std::size_t captureOffset)>;

    explicit CallOutputReader(TakeWrites takeWrites) : takeWrites_(std::move(takeWrites)) {}

    // The messages that the call added since the last look.
    std::vector<SessionMessage> newMessages(Clock::time_point now)
    {
        readWrites(now);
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
        readWrites(Clock::now());
        if (!unreadPrinted_.empty()) {
            takePrintedLine(unreadPrinted_);
            unreadStart_ += unreadPrinted_.size();
            unreadPrinted_.clear();
        }
        takeRuntimeLinesBefore(std::string::npos);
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
        // The complete blocks not placed yet, in order.
        std::deque<OutputBlock> blocks;
    };

    // Takes what the call wrote since the last time and gives its whole lines to the parsers in
    // the order written.
    void readWrites(Clock::time_point now)
    {
        CallWrites writes = takeWrites_(unreadStart_ + unreadPrinted_.size());
        printed_.lastGrowth = writes.printed.empty() ? printed_.lastGrowth : now;
        runtime_.lastGrowth = writes.runtime.empty() ? runtime_.lastGrowth : now;
        for (RuntimeLines& lines : writes.runtime) {
            runtimeLines_.push_back(std::move(lines));
        }
        unreadPrinted_ += writes.printed;
        const auto takeLine = [this](const std::string& line, std::size_t start) {
            takeRuntimeLinesBefore(unreadStart_ + start);
            takePrintedLine(line);
        };
        const std::size_t rest = forEachWholeLine(unreadPrinted_, takeLine);
        unreadPrinted_.erase(0, rest);
        unreadStart_ += rest;
        takeRuntimeLinesBefore(unreadStart_);
    }

    // Hands each whole line of the text, without its line end, to takeLine with the offset where
    // it starts; answers where the rest after the last whole line starts.
    template <typename TakeLine>
    static std::size_t forEachWholeLine(const std::string& text, TakeLine takeLine)
    {
        std::size_t lineStart = 0;
        for (std::size_t lineEnd = text.find('\n'); lineEnd != std::string::npos;
             lineEnd = text.find('\n', lineStart)) {
            takeLine(text.substr(lineStart, lineEnd - lineStart), lineStart);
            lineStart = lineEnd + 1;
        }
        return lineStart;
    }

    // The runtime error file's lines written before the printed line that starts at the offset.
    void takeRuntimeLinesBefore(std::size_t captureOffset)
    {
        while (!runtimeLines_.empty() && runtimeLines_.front().capturePosition <= captureOffset) {
            forEachWholeLine(runtimeLines_.front().lines, [this](const std::string& line, std::size_t) {
                runtime_.parser.takeLine(line, linesTaken_++);
            });
            runtimeLines_.pop_front();
        }
    }

    void takePrintedLine(const std::string& line)
    {
        runtime_.parser.closeOpenBlock();
        printed_.parser.takeLine(line, linesTaken_++);
    }

    // The complete blocks of both sources in the order of their first lines, up to the first
    // block under way.
    std::vector<SessionMessage> placeCompleteBlocks()
    {
        for (Source* source : {&printed_, &runtime_}) {
            for (OutputBlock& block : source->parser.takeCompleteBlocks()) {
                source->blocks.push_back(std::move(block));
            }
        }
        const std::size_t firstOpen =
            std::min(printed_.parser.openBlockPosition(), runtime_.parser.openBlockPosition());
        for (;;) {
            Source* next = nullptr;
            for (Source* source : {&printed_, &runtime_}) {
                if (!source->blocks.empty() && source->blocks.front().position < firstOpen &&
                    (next == nullptr || source->blocks.front().position < next->blocks.front().position)) {
                    next = source;
                }
            }
            if (next == nullptr) {
                break;
            }
            const OutputBlock& block = next->blocks.front();
            if (next == &printed_ && block.kind == OutputBlock::Kind::logEntry) {
                printedEntries_.push_back(block.messages.front());
            }
            merger_.take(block);
            next->blocks.pop_front();
        }
        return merger_.takeShownMessages();
    }

    TakeWrites takeWrites_;
    // What the capture holds after its last whole line taken, and where that starts.
    std::string unreadPrinted_;
    std::size_t unreadStart_ = 0;
    // The runtime error file's lines not given to the parser yet, in order.
    std::deque<RuntimeLines> runtimeLines_;
    // How many lines of both sources the parsers took.
    std::size_t linesTaken_ = 0;
    Source printed_;
    Source runtime_;
    CallMessageMerger merger_;
    // The entries of the session log that the call printed, in order.
    std::vector<SessionMessage> printedEntries_;
};

}  // namespace quorrun

#endif
