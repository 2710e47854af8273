// The entries of a session log, as "module severity text" lines, and the texts of an answer's log
// entries.
#ifndef SESSION_LOG_H
#define SESSION_LOG_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ReportHandler.h"

// The entries of a log array (a log's, or the "log" of an answer) as lines.
inline std::vector<std::string> logLines(const nlohmann::json& entries)
{
    std::vector<std::string> texts;
    for (const auto& entry : entries) {
        texts.push_back(entry["module"].get<std::string>() + " " + entry["severity"].get<std::string>() + " " +
                        entry["text"].get<std::string>());
    }
    return texts;
}

// The texts of the answer's log entries of one severity, in order.
inline std::vector<std::string> answerTexts(const nlohmann::json& answer, const std::string& severity)
{
    std::vector<std::string> texts;
    for (const nlohmann::json& entry : answer["log"]) {
        if (entry["severity"] == severity) {
            texts.push_back(entry["text"]);
        }
    }
    return texts;
}

// Takes the entries collected since the last call (the log is emptied).
inline std::vector<std::string> takeLogged(ReportHandler& log)
{
    return logLines(log.getErrorJson());
}

#endif
