// The entries a session log collected, as "module severity text" lines, and the texts of an
// answer's log entries.
#ifndef SESSION_LOG_H
#define SESSION_LOG_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ReportHandler.h"

// Takes the entries collected since the last call (the log is emptied).
inline std::vector<std::string> takeLogged(ReportHandler& log)
{
    std::vector<std::string> texts;
    for (const auto& entry : log.getErrorJson()) {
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

#endif
