// What quor-run keeps of a session: every message of the library's answers and of its session
// log, in order, with the counts of errors, warnings and conflicts, and the session log file
// that holds them all.
#ifndef QUOR_RUN_SESSION_RECORD_H
#define QUOR_RUN_SESSION_RECORD_H

#include <cctype>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace quorrun {

// How one call of the library ended.
enum class PhaseOutcome { ok, completedWithErrors, failed };

inline const char* phaseOutcomeText(PhaseOutcome outcome)
{
    switch (outcome) {
    case PhaseOutcome::ok:
        return "ok";
    case PhaseOutcome::completedWithErrors:
        return "completed with errors";
    case PhaseOutcome::failed:
        break;
    }
    return "failed";
}

class SessionRecord {
public:
    // Takes the messages of an answer of the library; a missing or malformed answer counts as a
    // failure.
    PhaseOutcome takeAnswer(const char* answerText)
    {
        const nlohmann::json answer = nlohmann::json::parse(answerText != nullptr ? answerText : "", nullptr, false);
        if (!answer.is_object()) {
            ++hostErrors_;
            return PhaseOutcome::failed;
        }
        const int errorsBefore = errors();
        const auto log = answer.find("log");
        if (log != answer.end()) {
            takeMessages(*log);
        }
        if (!answer.value("isSuccessfull", false)) {
            return PhaseOutcome::failed;
        }
        return errors() > errorsBefore ? PhaseOutcome::completedWithErrors : PhaseOutcome::ok;
    }

    // Takes the messages that no answer took, from the file the library's session log was just
    // written to; false when that file cannot be read.
    bool takeLogFile(const std::string& path)
    {
        std::ifstream file(path);
        const nlohmann::json log = nlohmann::json::parse(file, nullptr, false);
        if (!log.is_array()) {
            return false;
        }
        takeMessages(log);
        return true;
    }

    // Writes every message of the session to the file, as the library writes its session log
    // (a JSON array indented by 4, then a line end); false when the file cannot be written.
    bool writeLogFile(const std::string& path) const
    {
        std::ofstream file(path, std::ios::out | std::ios::trunc);
        file << messages_.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        file.close();
        return !file.fail();
    }

    // A failure of quor-run itself (a report folder or a log file that cannot be written).
    void countHostError() { ++hostErrors_; }

    int errors() const { return messageErrors_ + hostErrors_; }
    int warnings() const { return warnings_; }
    int conflicts() const { return conflicts_; }
    bool hasErrors() const { return errors() > 0; }

private:
    // The library's count of conflicts, logged at the end of a run that found any.
    static int conflictsIn(const std::string& text)
    {
        static const std::string CONFLICTS_SUFFIX = " conflicts detected during execution";
        if (text.size() <= CONFLICTS_SUFFIX.size() ||
            text.compare(text.size() - CONFLICTS_SUFFIX.size(), CONFLICTS_SUFFIX.size(), CONFLICTS_SUFFIX) != 0) {
            return 0;
        }
        const std::string count = text.substr(0, text.size() - CONFLICTS_SUFFIX.size());
        for (const char digit : count) {
            if (!std::isdigit(static_cast<unsigned char>(digit))) {
                return 0;
            }
        }
        return count.size() < 10 ? std::stoi(count) : 0;
    }

    void takeMessages(const nlohmann::json& log)
    {
        if (!log.is_array()) {
            return;
        }
        for (const nlohmann::json& entry : log) {
            messages_.push_back(entry);
            if (!entry.is_object()) {
                continue;
            }
            const std::string severity = entry.value("severity", "");
            if (severity == "ERROR" || severity == "FATAL") {
                ++messageErrors_;
            } else if (severity == "WARNING") {
                ++warnings_;
            } else if (severity == "INFO") {
                conflicts_ += conflictsIn(entry.value("text", ""));
            }
        }
    }

    nlohmann::json messages_ = nlohmann::json::array();
    int messageErrors_ = 0;
    int hostErrors_ = 0;
    int warnings_ = 0;
    int conflicts_ = 0;
};

}  // namespace quorrun

#endif
