// What one call of the library writes, read while the call runs: the lines it prints and those it
// adds to the runtime error file, in the order in which it wrote them (see LibraryOutput), into
// the call's messages, each once (see EngineOutputParser and CallMessageMerger below).
//
// A printed line comes where it starts, a line of the runtime error file where it ends: the
// runtime error file's lines written while a printed line is under way come after it. A message
// begins where its first line comes; the messages go out in that order once complete, and one
// that a later line may still extend holds up those after it. A printed line ends the runtime
// error file's message under way, which the engine writes whole before the library prints
// anything after it. So the order depends only on what the library wrote, not on when quor-run
// looks. A line that lost a piece (memory could not take it) is left out with the rest of its
// message. Bytes of the runtime error file that read as zeros are noted.
#ifndef QUOR_RUN_CALL_OUTPUT_READER_H
#define QUOR_RUN_CALL_OUTPUT_READER_H

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineOutputParser.h"
#include "JsonTextWriter.h"
#include "LibraryOutput.h"
#include "SessionMessage.h"

namespace quorrun {

// The messages of one call, each once, in order, as the blocks of what the call prints and of
// what it adds to the runtime error file come in, in the order the library wrote them. The
// instrument simulator copies engine-core messages into the session log (module "ISE", as a rule
// with severity ERROR whatever the engine's severity) and prints the description reader's
// messages once more after a failed description. The engine writes a message before the library
// copies it: a copy is merged into the engine message of the same text that came before it, which
// keeps its place and its own severity, module, file and line. Only such copies are merged: a
// message that the engine writes again (the same warning at three times of the run) is kept each
// time, as the engine's output holds it.
class CallMessageMerger {
public:
    // Places the messages of the next complete block of what the call wrote, printed or in the
    // runtime error file: an engine message with its context lines; a printed message unless it
    // is the library's copy of an engine message placed before, which takes it. Once the call's
    // messages may have lost one to memory (engineMessageLost), a copy that finds none may be the
    // copy of the lost one: it is left out, so that it never stands in for it.
    void take(const OutputBlock& block, std::vector<SessionMessage>& placed, bool engineMessageLost)
    {
        const SessionMessage& first = block.messages.front();
        switch (block.kind) {
        case OutputBlock::Kind::engineMessages:
            for (const SessionMessage& message : block.messages) {
                engineTexts_.push_back({message.text});
                placed.push_back(message);
            }
            return;
        case OutputBlock::Kind::logEntry:
            if (first.module == EngineOutputParser::INSTRUMENT_SIMULATOR_MODULE &&
                (claim(first.text, &EngineText::copiedToSessionLog) || engineMessageLost)) {
                return;
            }
            break;
        case OutputBlock::Kind::descriptionCopy:
            if (claim(first.text, &EngineText::copiedAsDescription) || engineMessageLost) {
                return;
            }
            break;
        case OutputBlock::Kind::notice:
            break;
        }
        placed.push_back(first);
    }

private:
    // The text of an engine message placed, and whether a copy of each kind took it.
    struct EngineText {
        std::string text;
        bool copiedToSessionLog = false;
        bool copiedAsDescription = false;
    };

    // Merges a copy into the first engine message of its text placed so far that no copy of its
    // kind took yet; false when there is none.
    bool claim(const std::string& text, bool EngineText::*copied)
    {
        for (EngineText& engine : engineTexts_) {
            if (!(engine.*copied) && engine.text == text) {
                engine.*copied = true;
                return true;
            }
        }
        return false;
    }

    std::vector<EngineText> engineTexts_;
};

class CallOutputReader {
public:
    using Clock = std::chrono::steady_clock;

    // A message under way (one that the next line may still extend) is complete once the library
    // has written nothing more for this long; the lines of one message come within far less.
    static constexpr std::chrono::milliseconds QUIET_TIME{1000};

    // What the call wrote since the last time, in order.
    using TakeWrites = std::function<std::vector<LibraryWrite>()>;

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
        if (!printed_.line.empty()) {
            takeWholeLines(printed_, "\n");
        }
        takeHeldRuntimeLines();
        printed_.parser.closeOpenBlock();
        runtime_.parser.closeOpenBlock();
        std::vector<SessionMessage> messages = placeCompleteBlocks();
        for (const SessionMessage& entry : unprintedEntries(logEntries)) {
            merger_.take(OutputBlock{OutputBlock::Kind::logEntry, {entry}}, messages, memoryRanOut_);
        }
        return messages;
    }

    // Whether the runtime error file held bytes that read as zeros: it was emptied while the
    // library wrote it, which wrote on at its own offset past the new end (what quor-run had not
    // read is lost); whether memory ran out for what the call wrote (what it could not take is
    // lost), here or where a look or the last one threw std::bad_alloc (noteMemoryRanOut).
    bool foundEmptiedPart() const { return emptiedPartFound_; }
    bool memoryRanOut() const { return memoryRanOut_; }
    void noteMemoryRanOut() { memoryRanOut_ = true; }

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
        // The line under way, without its end, and whether it lost a piece.
        std::string line;
        bool lineCut = false;
    };

    // Takes what the call wrote since the last time and gives its whole lines to the parsers in
    // the order written; after prints lost, the line under way is cut and the block under way left
    // out.
    void readWrites(Clock::time_point now)
    {
        for (const LibraryWrite& write : takeWrites_()) {
            Source& source = write.toRuntimeErrorFile ? runtime_ : printed_;
            source.lastGrowth = now;
            source.lineCut = source.lineCut || write.afterLoss;
            memoryRanOut_ = memoryRanOut_ || write.afterLoss;
            if (write.afterLoss) {
                source.parser.dropOpenBlock();
            }
            takeWholeLines(source, write.text);
        }
    }

    // Hands each whole line of the source's line under way and the text after it to the source's
    // parser, without its end; what follows the last line end stays under way. What is under way
    // is taken out first, so that no line is handed on twice: memory that runs out loses the rest
    // of the text and the block under way, and the line under way is cut.
    void takeWholeLines(Source& source, const std::string& text)
    {
        const bool underWayCut = std::exchange(source.lineCut, true);
        try {
            const std::string lines = std::exchange(source.line, std::string()) + text;
            std::size_t lineStart = 0;
            for (std::size_t lineEnd; (lineEnd = lines.find('\n', lineStart)) != std::string::npos;) {
                std::string line = lines.substr(lineStart, lineEnd - lineStart);
                const bool cut = lineStart == 0 && underWayCut;
                lineStart = lineEnd + 1;
                &source == &printed_ ? takePrintedLine(line, cut) : takeRuntimeLine(std::move(line), cut);
            }
            source.line = lines.substr(lineStart);
            source.lineCut = underWayCut && lineStart == 0;
        } catch (const std::bad_alloc&) {
            memoryRanOut_ = true;
            source.parser.dropOpenBlock();
        }
    }

    // A line of the runtime error file; those written while a printed line is under way (or after
    // lines that wait) wait for it. What comes before bytes that read as zeros is no part of the
    // engine's line, which starts after them.
    void takeRuntimeLine(std::string line, bool cut)
    {
        const std::size_t zeros = line.rfind('\0');
        emptiedPartFound_ = emptiedPartFound_ || zeros != std::string::npos;
        line.erase(0, zeros == std::string::npos ? 0 : zeros + 1);
        cut = cut && zeros == std::string::npos;
        if (printed_.line.empty() && heldRuntimeLines_.empty()) {
            runtime_.parser.takeLine(line, linesTaken_++, cut);
        } else {
            heldRuntimeLines_.emplace_back(std::move(line), cut);
        }
    }

    // A printed line, followed by the runtime error file's lines that waited for it.
    void takePrintedLine(const std::string& line, bool cut)
    {
        runtime_.parser.closeOpenBlock();
        printed_.parser.takeLine(line, linesTaken_++, cut);
        takeHeldRuntimeLines();
    }

    // Taken out first, so that none is handed on twice whatever throws.
    void takeHeldRuntimeLines()
    {
        for (const auto& [line, cut] : std::exchange(heldRuntimeLines_, {})) {
            runtime_.parser.takeLine(line, linesTaken_++, cut);
        }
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
        std::vector<SessionMessage> messages;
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
            merger_.take(block, messages, memoryRanOut_);
            next->blocks.pop_front();
        }
        return messages;
    }

    TakeWrites takeWrites_;
    // The runtime error file's whole lines that wait for the printed line under way, each with
    // whether it is cut.
    std::vector<std::pair<std::string, bool>> heldRuntimeLines_;
    bool emptiedPartFound_ = false;
    bool memoryRanOut_ = false;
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
