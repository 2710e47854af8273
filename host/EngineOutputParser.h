// Reads what the library writes during one call (on standard output and standard error, or in
// the runtime error file), line by line as it comes, into blocks of messages: the printed
// messages of its session log, the engine core's own messages with the file, line and context
// lines that follow them, the instrument simulator's copies of the description reader's
// messages and its notices.
//
// The engine core writes a message of Warning and above as "Module: Severity: text", one below
// Warning as "   Severity: text"; a traced message is followed by "   In file F at line N" (or
// "   In file F"), the include chain ("   Called from line N of file F") and once per
// publication "   (Base directory: D)"; a percent sign of the text is written twice. The
// session log prints "[SEVERITY] <module> time text " (a text with line ends goes on over the
// next lines; the last one ends in the blank). The instrument simulator writes
// "[SEVERITY] - text" notices, and before the description reader's messages
// "Invalid QUOR experiment description reader file" and then one "severity - text" line each.
//
// A block is complete once a line shows that nothing more belongs to it; the block under way
// stays open until then, or until the reader closes it: at the end of the call, or when the
// library has written nothing for a while (except a notice that says that it goes on).
#ifndef QUOR_RUN_ENGINE_OUTPUT_PARSER_H
#define QUOR_RUN_ENGINE_OUTPUT_PARSER_H

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "OutputLineForms.h"
#include "SessionMessage.h"

namespace quorrun {

struct OutputBlock {
    enum class Kind {
        // One message of the engine core and the context lines that follow it (Info messages,
        // include chain, base directory), each a message of its own.
        engineMessages,
        // A message of the session log.
        logEntry,
        // The instrument simulator's copy of a description reader message, with its severity.
        descriptionCopy,
        // A notice of the instrument simulator, or a line in no known form.
        notice,
    };
    Kind kind;
    std::vector<SessionMessage> messages;
    // Where its first line comes among the lines of the call (see EngineOutputParser::takeLine).
    std::size_t position = 0;
};

class EngineOutputParser {
public:
    // The module named for an engine message that comes without one.
    static constexpr const char* UNNAMED_ENGINE_MODULE = "QUOR";
    static constexpr const char* DESCRIPTION_READER_MODULE = "DescriptionReader";
    static constexpr const char* INSTRUMENT_SIMULATOR_MODULE = "ISE";

    // One line, without its line end, at the position among the lines of the call: a block takes
    // the position of its first line. A line that lost a piece (cut) is dropped with the rest of
    // its message: the block under way is complete, and the lines that follow are dropped up to
    // one that starts a message of its own (see startsKnownForm) without an indent.
    void takeLine(const std::string& line, std::size_t position, bool cut = false)
    {
        linePosition_ = position;
        droppingMessage_ = cut || (droppingMessage_ && (line.rfind(INDENT, 0) == 0 || !startsKnownForm(line)));
        if (cut) {
            closeOpenBlock();
        } else if (!droppingMessage_) {
            parseLine(line);
        }
    }

    bool hasOpenBlock() const { return inGroup_ || continuesNotice_ || logTextGoesOn_; }

    // The position of the block under way, which a later line may still extend; npos when there
    // is none.
    std::size_t openBlockPosition() const
    {
        return hasOpenBlock() && !blocks_.empty() ? blocks_.back().position : std::string::npos;
    }

    // The block under way may have lost lines that memory could not take: it is left out.
    void dropOpenBlock()
    {
        if (hasOpenBlock() && !blocks_.empty()) {
            blocks_.pop_back();
        }
        closeOpenBlock();
    }

    // Nothing more belongs to the block under way.
    void closeOpenBlock()
    {
        closeQuietBlock();
        continuesNotice_ = false;
    }

    // The library has written nothing for a while: the block under way is complete, unless it is
    // a notice that says that it goes on (the library writes the rest in its next notice).
    void closeQuietBlock()
    {
        inGroup_ = false;
        logTextGoesOn_ = false;
    }

    // The blocks completed since the last time, in order.
    std::vector<OutputBlock> takeCompleteBlocks()
    {
        const std::size_t complete = blocks_.size() - (hasOpenBlock() && !blocks_.empty() ? 1 : 0);
        std::vector<OutputBlock> taken(std::make_move_iterator(blocks_.begin()),
                                       std::make_move_iterator(blocks_.begin() + static_cast<long>(complete)));
        blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<long>(complete));
        return taken;
    }

private:
    // One whole line at the position set.
    void parseLine(const std::string& line)
    {
        if (logTextGoesOn_ && !startsKnownForm(line)) {
            continueLogText(line);
            return;
        }
        logTextGoesOn_ = false;
        const bool noticeGoesOn = continuesNotice_;
        const bool afterDescriptionCopy = inDescriptionCopies_;
        continuesNotice_ = false;
        inDescriptionCopies_ = false;
        if (line.empty()) {
            return;
        }
        if (line.rfind(INDENT, 0) == 0) {
            takeIndented(line.substr(std::char_traits<char>::length(INDENT)), line);
            return;
        }
        inGroup_ = false;
        if (!takeLogLine(line) && !takeEngineHeader(line) && !takeNotice(line, noticeGoesOn)) {
            takeOtherLine(line, afterDescriptionCopy);
        }
    }

    // Constant texts have no destructor: the parser may run while the process ends (see
    // CallFollower).
    static constexpr std::string_view DESCRIPTION_NOTICE = "Invalid QUOR experiment description reader file";

    // The session log's severity for one of the engine core's severity words.
    static std::string sessionSeverity(const std::string& engineSeverity)
    {
        return engineSeverity == "Fatal"     ? "FATAL"
               : engineSeverity == "Error"   ? "ERROR"
               : engineSeverity == "Warning" ? "WARNING"
                                             : "INFO";
    }

    // The session log's severity for an engine core severity number.
    static std::string sessionSeverity(int engineSeverity)
    {
        static const char* const names[] = {"INFO", "INFO", "INFO", "WARNING", "ERROR", "FATAL"};
        return names[std::clamp(engineSeverity, 0, 5)];
    }

    // The text as the engine gave it, before it wrote each percent sign twice.
    static std::string withSinglePercentSigns(const std::string& text)
    {
        std::string single;
        for (std::size_t i = 0; i < text.size(); ++i) {
            single.push_back(text[i]);
            if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
                ++i;
            }
        }
        return single;
    }

    // The description reader's copies after their notice (the first on the notice's line, or
    // whatever the library printed next), or a line in no known form.
    void takeOtherLine(const std::string& line, bool afterDescriptionCopy)
    {
        std::size_t restStart = 0;
        while (line.compare(restStart, DESCRIPTION_NOTICE.size(), DESCRIPTION_NOTICE) == 0) {
            addBlock(OutputBlock::Kind::notice, SessionMessage::verbatimLine(std::string(DESCRIPTION_NOTICE)));
            restStart += DESCRIPTION_NOTICE.size();
            afterDescriptionCopy = true;
        }
        const std::string rest = line.substr(restStart);
        if (afterDescriptionCopy && (rest.empty() || takeDescriptionCopy(rest))) {
            inDescriptionCopies_ = true;
        } else if (restStart > 0) {
            parseLine(rest);
        } else {
            addBlock(OutputBlock::Kind::notice, SessionMessage::verbatimLine(line));
        }
    }

    // A printed message of the session log; a text with line ends goes on in the next lines.
    bool takeLogLine(const std::string& line)
    {
        SessionMessage message;
        if (!OutputLineForms::sessionLogLine(line, message.severity, message.module, message.time, message.text)) {
            return false;
        }
        addBlock(OutputBlock::Kind::logEntry, message);
        continueLogText("");
        return true;
    }

    // Whether the line starts a message of its own: a printed message of the session log, an
    // engine message or a notice, which ends a text of the session log that seemed to go on.
    static bool startsKnownForm(const std::string& line)
    {
        SessionMessage message;
        std::string module;
        WordAndText parts;
        return OutputLineForms::sessionLogLine(line, message.severity, message.module, message.time, message.text) ||
               OutputLineForms::engineHeader(line, module, parts) || OutputLineForms::notice(line, parts) ||
               (line.rfind(INDENT, 0) == 0 &&
                OutputLineForms::engineSeverityLine(line.substr(std::char_traits<char>::length(INDENT)), parts));
    }

    // The session log ends each message with a blank and a line end.
    void continueLogText(const std::string& line)
    {
        std::string& text = blocks_.back().messages.back().text;
        if (logTextGoesOn_) {
            text += "\n" + line;
        }
        logTextGoesOn_ = text.empty() || text.back() != ' ';
        if (!logTextGoesOn_) {
            text.pop_back();
        }
    }

    bool takeEngineHeader(const std::string& line)
    {
        std::string module;
        WordAndText severityAndText;
        if (!OutputLineForms::engineHeader(line, module, severityAndText)) {
            return false;
        }
        const std::string severity = sessionSeverity(severityAndText.word);
        addBlock(OutputBlock::Kind::engineMessages,
                 SessionMessage(severity, module, withSinglePercentSigns(severityAndText.text)));
        lastEngineModule_ = module;
        inGroup_ = true;
        return true;
    }

    // "[SEVERITY] - text"; a text that ends in ", " goes on in the next notice of that severity.
    bool takeNotice(const std::string& line, bool noticeGoesOn)
    {
        WordAndText notice;
        if (!OutputLineForms::notice(line, notice)) {
            return false;
        }
        if (noticeGoesOn && blocks_.back().messages.back().severity == notice.word) {
            blocks_.back().messages.back().text += notice.text;
        } else {
            addBlock(OutputBlock::Kind::notice, SessionMessage(notice.word, INSTRUMENT_SIMULATOR_MODULE, notice.text));
        }
        const std::string& text = blocks_.back().messages.back().text;
        continuesNotice_ = text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0;
        return true;
    }

    bool takeDescriptionCopy(const std::string& line)
    {
        int severity = 0;
        std::string text;
        if (!OutputLineForms::descriptionCopy(line, severity, text)) {
            return false;
        }
        addBlock(OutputBlock::Kind::descriptionCopy,
                 SessionMessage(sessionSeverity(severity), DESCRIPTION_READER_MODULE, text));
        return true;
    }

    // A line led by three blanks: a message below Warning, or a trace or context line of the
    // message before it.
    void takeIndented(const std::string& text, const std::string& line)
    {
        WordAndText severityAndText;
        if (OutputLineForms::engineSeverityLine(text, severityAndText)) {
            const SessionMessage message(sessionSeverity(severityAndText.word), lastEngineModule_,
                                         withSinglePercentSigns(severityAndText.text));
            if (inGroup_) {
                blocks_.back().messages.push_back(message);
            } else {
                addBlock(OutputBlock::Kind::engineMessages, message);
                inGroup_ = true;
            }
            return;
        }
        if (!inGroup_) {
            addBlock(OutputBlock::Kind::notice, SessionMessage::verbatimLine(line));
            return;
        }
        SessionMessage& last = blocks_.back().messages.back();
        if (!last.file.empty() || !OutputLineForms::fileTrace(text, last.file, last.line)) {
            blocks_.back().messages.push_back(SessionMessage("INFO", lastEngineModule_, text));
        }
    }

    void addBlock(OutputBlock::Kind kind, const SessionMessage& message)
    {
        blocks_.push_back(OutputBlock{kind, {message}, linePosition_});
    }

    static constexpr const char* INDENT = "   ";

    std::vector<OutputBlock> blocks_;
    std::size_t linePosition_ = 0;
    std::string lastEngineModule_ = UNNAMED_ENGINE_MODULE;
    bool inGroup_ = false;
    bool inDescriptionCopies_ = false;
    bool continuesNotice_ = false;
    bool logTextGoesOn_ = false;
    bool droppingMessage_ = false;
};

}  // namespace quorrun

#endif
