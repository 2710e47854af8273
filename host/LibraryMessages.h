// The library's messages as the library hands them to quor-run while its calls run (SessionHost.h):
// each is printed on standard output and kept in the session record once, as it comes, in the
// order in which the library wrote it, in the layout of the library's session log. The library
// prints none of them itself: it hands over what it would print on standard output or error, and
// writes the runtime error file as ever, which quor-run never reads. What a plug-in prints itself
// passes on quor-run's standard output and error as it comes, unread. The library also tells
// which outputs the session opens: each folder of its report files, held to tell where it is
// (RunFolders), and each file of the output timeline, to find it at the end of the run.
#ifndef QUOR_RUN_LIBRARY_MESSAGES_H
#define QUOR_RUN_LIBRARY_MESSAGES_H

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Interruption.h"
#include "JsonTextWriter.h"
#include "QuorRunStreams.h"
#include "RunFolders.h"
#include "SessionHost.h"
#include "SessionMessage.h"
#include "SessionRecord.h"
#include "UnkeptMessages.h"

namespace quorrun {

// quor-run ran out of memory: counted in the record and said once.
inline void noteOutOfMemory(SessionRecord& record)
{
    QuorRunStreams::flushCStreams();
    const Interruption::Hold hold;
    record.countOutOfMemory();
    QuorRunStreams::printOutOfMemory();
}

// The messages of one call, each shown once. The instrument simulator copies engine-core messages
// into the session log and prints the description reader's messages once more after a failed
// description: the library marks such copies, and a copy merges into the engine message of the
// same text that came before it in the call, which keeps its place and its own severity, module,
// file and line. A message that the engine writes again (the same warning at three times of the
// run) is kept each time, as the engine wrote it. Once memory ran out to copy a message of the
// call (which is shown all the same, but never comes here), a copy that finds none may be the copy
// of that one: it is left out, so that no message comes twice.
class CallMessageMerger {
public:
    // Whether the message is shown: all but the copies that merge.
    bool shows(const WrittenMessage& message, const std::vector<SessionMessage>& messages, bool uncopiedMessage)
    {
        if (message.form == MessageForm::engine) {
            for (const SessionMessage& shown : messages) {
                engineTexts_.push_back({shown.text});
            }
            return true;
        }
        if (message.form == MessageForm::descriptionCopy) {
            return !claim(message.text, &EngineText::copiedAsDescription) && !uncopiedMessage;
        }
        return !message.copy || (!claim(message.text, &EngineText::copiedToSessionLog) && !uncopiedMessage);
    }

private:
    // The text of an engine message shown, and whether a copy of each kind took it.
    struct EngineText {
        std::string text;
        bool copiedToSessionLog = false;
        bool copiedAsDescription = false;
    };

    // Merges a copy into the first engine message of its text shown so far that no copy of its
    // kind took yet; false when there is none.
    bool claim(std::string_view text, bool EngineText::*copied)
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

class LibraryMessages : public SessionHost {
public:
    // From now on the library hands quor-run its messages in place of printing them.
    LibraryMessages(SessionRecord& record, RunFolders& folders) : record_(record), folders_(folders)
    {
        setSessionHost(this, PrintedMessages::handedOver);
    }
    ~LibraryMessages() override { setSessionHost(nullptr, PrintedMessages::printed); }

    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // A call of the library starts: its copies merge into its own messages.
    void startCall()
    {
        merger_ = CallMessageMerger();
        loggedEntries_.clear();
        uncopiedMessage_ = false;
    }

    // The call has ended: the messages that memory left unkept are kept, if memory allows now, and
    // the entries of its answer's log that the library did not hand over (its answer when no
    // memory is left to build one holds the ERROR "Out of memory" alone) are shown as the others.
    // Once memory ran out for a message of the call, which quor-run said and showed all the same,
    // an entry that it cannot find may be that message: none is shown then, so that none comes
    // twice.
    void finishCall(const std::vector<SessionMessage>& answered)
    {
        try {
            unkept_.keepIn(record_);
            if (uncopiedMessage_) {
                return;
            }
            for (const SessionMessage& entry : unhandedEntries(answered)) {
                showAndKeep({entry});
            }
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(record_);
        }
    }

    // Shows and keeps the message; where memory runs out to copy it, it is shown all the same from
    // the library's own text (see showUncopied).
    void messageWritten(const WrittenMessage& message) noexcept override
    {
        linesShown_ = 0;
        try {
            const std::vector<SessionMessage> messages = shownMessages(message);
            if (message.form == MessageForm::sessionLog) {
                loggedEntries_.push_back(messages.front());
            }
            if (merger_.shows(message, messages, uncopiedMessage_)) {
                showAndKeep(messages);
            }
        } catch (const std::bad_alloc&) {
            showUncopied(message, std::exchange(uncopiedMessage_, true));
            noteOutOfMemory(record_);
        }
    }

    // A report file's folder is held (a signal ends quor-run there); an output file of the output timeline noted.
    void outputOpened(SessionOutputFile::Role role, std::string_view path) noexcept override
    {
        try {
            if (role == SessionOutputFile::Role::outputFile) {
                openedOutputs_.emplace_back(path, FileIdentity::ofPath(std::string(path), false));
            } else if (role == SessionOutputFile::Role::reportFile) {
                Interruption::pauseForTests(Interruption::TOLD_OF_A_REPORT_FILE);
                const Interruption::Hold hold;
                folders_.noteReportFile(std::string(path));
            }
        } catch (const std::exception&) {
            // No memory (or no working directory) left: the end of the run names the report folder
            // as named, and lists the output file without looking for it.
        }
    }

    // The file that the session opened last at the path as an output file, as it was then; none where it opened none.
    FileIdentity openedOutput(const std::string& path) const
    {
        const auto opened = std::find_if(openedOutputs_.rbegin(), openedOutputs_.rend(),
                                         [&path](const auto& output) { return output.first == path; });
        return opened == openedOutputs_.rend() ? FileIdentity{} : opened->second;
    }

private:
    // How many messages quor-run shows for one that the library wrote: a message of the engine core
    // is followed by each of its context lines.
    static std::size_t lineCount(const WrittenMessage& message)
    {
        return message.form == MessageForm::engine ? 1 + message.contextLines : 1;
    }

    // The line-th of them: a context line is a message of its module of its own, and a line in no
    // known form is printed as it came and kept as INFO without a module.
    static MessageView lineView(const WrittenMessage& message, std::size_t line)
    {
        if (line > 0) {
            return {"INFO", message.module, message.context[line - 1], "", "", 0, false};
        }
        switch (message.form) {
        case MessageForm::line:
            return {"INFO", "", message.text, "", "", 0, true};
        case MessageForm::sessionLog:
            return {message.severity, message.module, message.text, message.time, "", 0, false};
        case MessageForm::engine:
            return {message.severity, message.module, message.text, "", message.file, message.line, false};
        default:
            return {message.severity, message.module, message.text, "", "", 0, false};
        }
    }

    static std::vector<SessionMessage> shownMessages(const WrittenMessage& message)
    {
        std::vector<SessionMessage> messages;
        for (std::size_t line = 0; line < lineCount(message); ++line) {
            messages.push_back(SessionMessage::of(lineView(message, line)));
        }
        return messages;
    }

    // Keeps and prints each message (after those that memory left unkept), or, when memory runs
    // out for it, neither, after what the process left in the C streams; one that standard output
    // did not take once a signal had come is counted for the notice. A printed line is a point
    // where the test build may pause.
    void showAndKeep(const std::vector<SessionMessage>& messages)
    {
        for (const SessionMessage& message : messages) {
            const SessionMessage kept = SessionRecord::keptForm(message);
            const std::string line = kept.printedLine() + "\n";
            QuorRunStreams::flushCStreams();
            {
                const Interruption::Hold hold;
                unkept_.keepIn(record_);
                record_.keep(kept);
                if (QuorRunStreams::writeOutput(line) == QuorRunStreams::Output::notPrinted) {
                    Interruption::countNotPrinted();
                }
            }
            ++linesShown_;
            Interruption::pauseForTests(std::string_view(line).substr(0, line.size() - 1));
        }
    }

    // Memory ran out to copy the message: the lines of it not shown yet are shown all the same,
    // each made from the library's own text without allocating, as showAndKeep shows them, counted,
    // and held until memory allows to keep them (see UnkeptMessages); a copy that the library marks
    // is left out where the merger leaves it out (see CallMessageMerger), as for a message of the
    // call that memory left uncopied before.
    void showUncopied(const WrittenMessage& message, bool uncopiedBefore) noexcept
    {
        if (!merger_.shows(message, {}, uncopiedBefore)) {
            return;
        }
        for (std::size_t line = linesShown_; line < lineCount(message); ++line) {
            const MessageView shown = lineView(message, line);
            QuorRunStreams::flushCStreams();
            const Interruption::Hold hold;
            record_.count(shown);
            unkept_.hold(shown);
            QuorRunStreams::OutputLine printed;
            auto end = writePrintedLine(printed.appender(), shown, [](auto out, std::string_view text) {
                return SessionRecord::writeKeptText(out, text);
            });
            *end++ = '\n';
            if (printed.finish() == QuorRunStreams::Output::notPrinted) {
                Interruption::countNotPrinted();
            }
        }
    }

    // The entries of the answer's log that the library did not hand over in the call. The answer
    // holds the entries in the order handed over, each as the library handed it over (its text
    // made valid UTF-8): an entry was handed over when it is the next handed-over entry that is
    // the same, or a later one (the entries that the answer left out lie between).
    std::vector<SessionMessage> unhandedEntries(const std::vector<SessionMessage>& answered) const
    {
        std::vector<SessionMessage> unhanded;
        std::size_t next = 0;
        for (const SessionMessage& entry : answered) {
            std::size_t found = next;
            while (found < loggedEntries_.size() && !sameLogEntry(loggedEntries_[found], entry)) {
                ++found;
            }
            if (found == loggedEntries_.size()) {
                unhanded.push_back(entry);
            } else {
                next = found + 1;
            }
        }
        return unhanded;
    }

    // Whether the handed-over entry is the answered one: its text the same, or the same once its
    // bytes that are not valid UTF-8 are replaced as the session log replaces them.
    static bool sameLogEntry(const SessionMessage& handed, const SessionMessage& answered)
    {
        if (handed.severity != answered.severity || handed.module != answered.module ||
            handed.time != answered.time) {
            return false;
        }
        return handed.text == answered.text || jsonText(handed.text) == jsonText(answered.text);
    }

    static std::string jsonText(const std::string& text)
    {
        JsonTextWriter json(-1);
        json.value(text);
        return json.text();
    }

    SessionRecord& record_;
    // The messages shown that memory left unkept.
    UnkeptMessages unkept_;
    // How many lines of the message that the library hands over were shown so far.
    std::size_t linesShown_ = 0;
    CallMessageMerger merger_;
    // The entries of the session log that the library handed over in the call, in order.
    std::vector<SessionMessage> loggedEntries_;
    // Whether memory ran out to copy a message of the call.
    bool uncopiedMessage_ = false;
    // The output files that the session opened, with the file that each path led to then.
    std::vector<std::pair<std::string, FileIdentity>> openedOutputs_;
    RunFolders& folders_;
};

}  // namespace quorrun

#endif
