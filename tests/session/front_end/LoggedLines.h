// The entries a session log collected, as (severity, text) pairs of one module.
#ifndef LOGGED_LINES_H
#define LOGGED_LINES_H

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ReportHandler.h"

using LogLines = std::vector<std::pair<std::string, std::string>>;

// Takes the entries collected since the last call (the log is emptied); each must come from
// the module and carry no time unless timed is set.
inline LogLines takeLogLines(ReportHandler& log, const std::string& module, bool timed = false)
{
    LogLines lines;
    for (const auto& entry : log.getErrorJson()) {
        EXPECT_EQ(entry["module"], module) << entry["text"];
        if (!timed) {
            EXPECT_EQ(entry["time"], "") << entry["text"];
        }
        lines.emplace_back(entry["severity"], entry["text"]);
    }
    return lines;
}

// The (severity, text) pairs of the module's entries collected since the last call, whatever
// their times; the entries of other modules are left out (the log is emptied).
inline LogLines takeModuleLines(ReportHandler& log, const std::string& module)
{
    LogLines lines;
    for (const auto& entry : log.getErrorJson()) {
        if (entry["module"] == module) {
            lines.emplace_back(entry["severity"], entry["text"]);
        }
    }
    return lines;
}

#endif
