// The entries a session log collected, as "module severity text" lines.
#ifndef SESSION_LOG_H
#define SESSION_LOG_H

#include <string>
#include <vector>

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

#endif
