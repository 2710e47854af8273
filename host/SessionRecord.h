// What quor-run keeps of a session: every message, once, in order (see LibraryMessages), with
// the counts of the summary line, and the session log file that holds them all. The messages are
// kept as plain records, whose release never allocates, so that a record can always be released,
// also when no memory is left (quor-run then says so and goes on to its summary).
#ifndef QUOR_RUN_SESSION_RECORD_H
#define QUOR_RUN_SESSION_RECORD_H

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "JsonTextWriter.h"
#include "ParsedJson.h"
#include "SessionMessage.h"

namespace quorrun {

// A count with its noun, which agrees with the number: "1 report file", "2 report files".
inline std::string countedText(int count, const std::string& singular, const std::string& plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// What one call of the library answered, read from its JSON text into plain records: whether the
// text is a JSON object at all, whether it says that the call succeeded, and the entries of the
// session log that it handed out.
struct CallAnswer {
    bool readable = false;
    bool success = false;
    std::vector<SessionMessage> log;

    // The answer of a call from its text (null: none).
    static CallAnswer read(const char* text)
    {
        CallAnswer answer;
        if (text == nullptr) {
            return answer;
        }
        const ParsedJson parsed(text);
        const quorng::JsonValue& document = parsed.root();
        if (!parsed.valid() || !document.IsObject()) {
            return answer;
        }
        answer.readable = true;
        const auto success = document.FindMember("isSuccessfull");
        answer.success = success != document.MemberEnd() && success->value.IsBool() && success->value.GetBool();
        const auto log = document.FindMember("log");
        if (log != document.MemberEnd() && log->value.IsArray()) {
            // An entry of the library's session log, as the answer hands it out.
            for (const quorng::JsonValue& entry : log->value.GetArray()) {
                answer.log.emplace_back(jsonTextMember(entry, "severity"), jsonTextMember(entry, "module"),
                                        jsonTextMember(entry, "text"), jsonTextMember(entry, "time"));
            }
        }
        return answer;
    }
};

// How one call of the library ended.
enum class PhaseOutcome { ok, completedWithErrors, completedWithReportFilesNotCreated, failed };

inline const char* phaseOutcomeText(PhaseOutcome outcome)
{
    static constexpr const char* texts[] = {"ok", "completed with errors", "completed with report files not created",
                                            "failed"};
    return texts[static_cast<int>(outcome)];
}

class SessionRecord {
public:
    // The message as the record keeps and quor-run prints it (see writeKeptText).
    static SessionMessage keptForm(SessionMessage message)
    {
        std::string text;
        writeKeptText(std::back_inserter(text), message.text);
        message.text = std::move(text);
        return message;
    }

    // Writes the text as the record keeps and quor-run prints it through the output iterator,
    // without allocating: the path of a report file (or of the runtime error file) that the library
    // could not create or write whole without its "." parts and doubled slashes (the library joins
    // "OUTPUT/./" and "/modes.out").
    template <typename Out>
    static Out writeKeptText(Out out, std::string_view text)
    {
        for (const std::string_view lead :
             {REPORT_FILE_NOT_CREATED, REPORT_FILE_NOT_WRITTEN, RUNTIME_FILE_NOT_WRITTEN}) {
            if (text.substr(0, lead.size()) == lead) {
                // The rest up to the last ": " of a text that gives a reason, the whole rest otherwise.
                const std::string_view rest = text.substr(lead.size());
                const std::size_t reasonStart = std::min(rest.rfind(": "), rest.size());
                out = std::copy(lead.begin(), lead.end(), out);
                out = writePlainPath(out, rest.substr(0, reasonStart));
                return std::copy(rest.begin() + reasonStart, rest.end(), out);
            }
        }
        return std::copy(text.begin(), text.end(), out);
    }

    // Keeps one message of the session in its kept form and counts it; memory that runs out keeps
    // and counts nothing.
    void keep(const SessionMessage& kept)
    {
        keepCounted(kept);
        count(kept.view());
    }

    // Keeps a message in its kept form that was counted when it was shown.
    void keepCounted(const SessionMessage& kept) { log_.push_back(kept); }

    // Counts a message shown; allocates nothing.
    void count(const MessageView& message)
    {
        ++shown_;
        if (message.severity == "ERROR" || message.severity == "FATAL") {
            ++messageErrors_;
        } else if (message.severity == "WARNING") {
            ++warnings_;
        }
        // The library's count of conflicts, logged at the end of a run that found any.
        const int conflicts = leadingCount(message.text, " conflicts detected during execution");
        conflicts_ += message.severity == "INFO" && conflicts > 0 ? conflicts : 0;
        // The executor's count of the entries that a run left when it completed.
        const int notExecuted = leadingCount(message.text, " timeline entries not executed at completion");
        entriesNotExecuted_ += message.module == "TimelineExecutor" && notExecuted > 0 ? notExecuted : 0;
        engineMessagesNotShown_ += message.verbatim ? messagesNotShown(message.text) : 0;
        if (message.text.substr(0, REPORT_FILE_NOT_CREATED.size()) == REPORT_FILE_NOT_CREATED) {
            ++reportFilesNotCreated_;
        }
    }

    // What the record has counted up to now, for the outcome of the call that follows.
    struct Counts {
        int errors;
        int reportFilesNotCreated;
    };
    Counts counts() const { return {errors(), reportFilesNotCreated_}; }

    // The outcome of a call from its answer, its messages taken before: failure when the answer
    // is missing, malformed or says so; completed with errors when the call's messages held an
    // ERROR or FATAL one, or else with report files not created when they said so.
    PhaseOutcome phaseOutcome(const CallAnswer& answer, const Counts& before)
    {
        if (!answer.readable) {
            ++hostErrors_;
            return PhaseOutcome::failed;
        }
        if (!answer.success) {
            ++failedCalls_;
            return PhaseOutcome::failed;
        }
        if (errors() > before.errors) {
            return PhaseOutcome::completedWithErrors;
        }
        return reportFilesNotCreated_ > before.reportFilesNotCreated ? PhaseOutcome::completedWithReportFilesNotCreated
                                                                    : PhaseOutcome::ok;
    }

    // Writes the text of the session log file, every message of the session as the library
    // writes its session log (a JSON array indented by 4, then a line end), through the write in
    // pieces of about LOG_PIECE_SIZE bytes, so that no copy of the whole log is made.
    template <typename Write>
    void writeLogFile(Write write) const
    {
        JsonTextWriter json(4);
        json.beginArray();
        for (const SessionMessage& message : log_) {
            message.writeLogEntry(json);
            if (json.text().size() >= LOG_PIECE_SIZE) {
                write(json.text());
                json.clearText();
            }
        }
        json.endArray();
        write(json.text() + "\n");
    }

    // A failure of quor-run itself (an argument, a folder or a log file that cannot be used).
    void countHostError() { ++hostErrors_; }

    // quor-run ran out of memory: one failure of its own, however often it ran out.
    void countOutOfMemory()
    {
        if (!outOfMemory_) {
            outOfMemory_ = true;
            ++hostErrors_;
        }
    }

    std::size_t messageCount() const { return log_.size(); }
    // How many of the messages shown the record does not keep: memory could not keep them.
    int messagesNotLogged() const { return shown_ - static_cast<int>(log_.size()); }
    int errors() const { return messageErrors_ + hostErrors_; }
    // Errors, a call that failed, or results lost: quor-run's exit status is 1.
    bool failed() const { return errors() > 0 || failedCalls_ > 0 || reportFilesNotCreated_ > 0; }

    // How many report files the library answers as not written whole.
    void setReportFilesNotWrittenWhole(int count) { reportFilesNotWrittenWhole_ = count; }

    // The last line of quor-run; the counts of entries not executed, of report files not created or
    // not written whole and of messages not logged only when there are any.
    std::string summaryLine(const std::string& reportFiles) const
    {
        std::string line = "Summary: " + countedText(errors(), "error", "errors") + ", " +
                           countedText(warnings_, "warning", "warnings") + ", " +
                           countedText(conflicts_, "conflict", "conflicts");
        const auto addCount = [&line](int count, const char* singular, const char* plural, const char* what) {
            line += count > 0 ? ", " + countedText(count, singular, plural) + what : "";
        };
        addCount(entriesNotExecuted_, "timeline entry", "timeline entries", " not executed");
        addCount(engineMessagesNotShown_, "engine message", "engine messages", " not shown");
        addCount(reportFilesNotCreated_, "report file", "report files", " not created");
        addCount(reportFilesNotWrittenWhole_, "report file", "report files", " not written whole");
        addCount(messagesNotLogged(), "message", "messages", " not logged");
        return line + "; " + reportFiles;
    }

private:
    static constexpr std::size_t LOG_PIECE_SIZE = 64 * 1024;

    // The library's texts about a file of the run that it could not create or write whole, each
    // followed by the path and ": <reason>".
    static constexpr std::string_view REPORT_FILE_NOT_CREATED = "Cannot create report file ";
    static constexpr std::string_view REPORT_FILE_NOT_WRITTEN = "Cannot write report file ";
    static constexpr std::string_view RUNTIME_FILE_NOT_WRITTEN = "Cannot write runtime error file ";

    // Writes the path without its empty and "." parts.
    template <typename Out>
    static Out writePlainPath(Out out, std::string_view path)
    {
        bool first = true;
        if (path.substr(0, 1) == "/") {
            *out++ = '/';
        }
        for (std::size_t partStart = 0; partStart <= path.size();) {
            const std::size_t partEnd = std::min(path.find('/', partStart), path.size());
            const std::string_view part = path.substr(partStart, partEnd - partStart);
            if (!part.empty() && part != ".") {
                if (!first) {
                    *out++ = '/';
                }
                out = std::copy(part.begin(), part.end(), out);
                first = false;
            }
            partStart = partEnd + 1;
        }
        return out;
    }

    // The number that leads the text when the rest of the text is the suffix; -1 otherwise.
    // Allocates nothing, as the counting of a message kept.
    static int leadingCount(std::string_view text, std::string_view suffix)
    {
        if (text.size() <= suffix.size() || text.substr(text.size() - suffix.size()) != suffix) {
            return -1;
        }
        const std::string_view count = text.substr(0, text.size() - suffix.size());
        const auto isDigit = [](char digit) { return std::isdigit(static_cast<unsigned char>(digit)) != 0; };
        if (count.size() >= 10 || !std::all_of(count.begin(), count.end(), isDigit)) {
            return -1;
        }
        int value = 0;
        for (const char digit : count) {
            value = value * 10 + (digit - '0');
        }
        return value;
    }

    // How many messages a reader of the engine core left out, by its line "Only displaying <shown>
    // of <reported> error messages" (it keeps a fixed number of them); 0 for any other line.
    static int messagesNotShown(std::string_view line)
    {
        constexpr std::string_view lead = "Only displaying ";
        constexpr std::string_view of = " of ";
        if (line.substr(0, lead.size()) != lead) {
            return 0;
        }
        const std::size_t ofAt = line.find(of, lead.size());
        if (ofAt == std::string_view::npos) {
            return 0;
        }
        const int shown = leadingCount(line.substr(lead.size(), ofAt - lead.size()), "");
        const int reported = leadingCount(line.substr(ofAt + of.size()), " error messages");
        return shown >= 0 && reported > shown ? reported - shown : 0;
    }

    std::vector<SessionMessage> log_;
    int shown_ = 0;
    int messageErrors_ = 0;
    int hostErrors_ = 0;
    int warnings_ = 0;
    int conflicts_ = 0;
    int entriesNotExecuted_ = 0;
    int reportFilesNotCreated_ = 0;
    int engineMessagesNotShown_ = 0;
    int failedCalls_ = 0;
    int reportFilesNotWrittenWhole_ = 0;
    bool outOfMemory_ = false;
};

}  // namespace quorrun

#endif
