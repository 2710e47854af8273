// Set-up of the entry grammar tests: an included timeline file dated 1 January 2025 with the
// window of that day, cross-checking off unless a test describes experiments, and a short text
// for each entry so that tables can state what a line produced.
#ifndef IR_ENTRY_TEST_SUPPORT_H
#define IR_ENTRY_TEST_SUPPORT_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "IRDescriptionTestSupport.h"

// "<time> <kind>": the time as "t=<seconds>", "tag<0|1> t=<seconds>" or "<event>[#count]
// d=<delta>"; the kind as "<experiment> <mode or *> <action or ->", "comment", "include <file>",
// "obs <id>", "obs_end <id>", "activity <id>" or "ptr".
inline std::string IREntrySummary(const IRTimelineEntry_t* entry)
{
    char time[160];
    if (entry->timeType == IR_TIME_EVENT) {
        const IREventEntry_t* event = entry->eventEntry;
        snprintf(time, sizeof(time), "%s%s d=%g", event->eventLabel,
                 event->resolveType == IR_RESOLVE_COUNTED ? ("#" + std::to_string(event->count)).c_str() : "",
                 event->hasDelta ? event->delta : 0.0);
    } else if (entry->timeType == IR_TIME_TAGGED) {
        snprintf(time, sizeof(time), "tag%d t=%g", entry->tag, entry->timeEntry->time);
    } else {
        snprintf(time, sizeof(time), "t=%g", entry->timeEntry->time);
    }
    std::string kind;
    switch (entry->requestType) {
    case IR_REQUEST_ACTION: {
        const IRActionDef_t* action = entry->actionDef;
        kind = std::string(action->experiment) + " " + (action->hasMode ? action->mode : "*") + " " +
               (action->hasActionCall ? action->actionCall->action : "-");
        break;
    }
    case IR_REQUEST_COMMENT:
        kind = "comment";
        break;
    case IR_REQUEST_INCLUDE:
        kind = std::string("include ") + entry->includeDef->fileName;
        break;
    case IR_REQUEST_OBSERVATION:
        kind = std::string(entry->observationDef->isEnd ? "obs_end " : "obs ") + entry->observationDef->obsId;
        break;
    case IR_REQUEST_ACTIVITY:
        kind = std::string("activity ") + entry->activityDef->activity;
        break;
    default:
        kind = "ptr";
        break;
    }
    return std::string(time) + " " + kind;
}

// The (delta time, value) pairs of a profile.
inline std::vector<std::pair<double, double>> IRProfilePoints(DRProfileValue_t* const* values, int32_t count)
{
    std::vector<std::pair<double, double>> points;
    for (int32_t i = 0; i < count; i++) {
        points.emplace_back(values[i]->deltaTime, values[i]->value);
    }
    return points;
}

inline std::vector<std::string> IRTimelineSummary()
{
    std::vector<std::string> summary;
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        summary.push_back(IREntrySummary(IRTimelineEntry[i]));
    }
    return summary;
}

// An included timeline file (so that leaving its header checks nothing) dated 1 January 2025
// with the window of that day; the timeline and pointing inputs share its reference date.
inline IRFileLevel_t* IROpenDatedFile()
{
    IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_ITL, 1, 0.0, 0, nullptr, 0, 0, nullptr);
    IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_ITL, 1, 0.0, 0, nullptr, 0, 0, nullptr);
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    level->hasRefDate = 1;
    level->refDate = IRTestTime("1-Jan-2025");
    level->hasStartTime = 1;
    level->startTime = 0.0;
    level->hasEndTime = 1;
    level->endTime = 86400.0;
    IRTimelineRefDate = level->refDate;
    IRPointingRefDate = level->refDate;
    return level;
}

// The settings, switches and hooks that the entry tests change, as at load.
inline void IRRestoreEntrySettings()
{
    CRSkipIncludeFileParser = 0;
    CRResolveRepeatActions = 0;
    CRTelemetryCheck = {0, "", 0};
    for (int setting : {RESOLVE_REPEAT_SEQS, PROF_ALLOW_NEG_TIME, PTR_IN_ITL_IGNORED, GET_EVENT_EXEC_TIME}) {
        CRSetting[setting].value.boolValue = 0;
    }
    quorngStoreEventBasedObs = nullptr;
    IRResetInputChoices();
}

// Entry lines without descriptions: cross-checking is off.
class IREntryTest : public IRTest {
protected:
    void SetUp() override
    {
        IRTest::SetUp();
        IRSetCrossChecking(0);
        level_ = IROpenDatedFile();
    }

    void TearDown() override
    {
        IRRestoreEntrySettings();
        IRTest::TearDown();
    }

    IRFileLevel_t* level_ = nullptr;
};

// Entry lines checked against descriptions (and with the units of the description tests).
class IRDescribedEntryTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        level_ = IROpenDatedFile();
    }

    void TearDown() override
    {
        IRRestoreEntrySettings();
        IRDescriptionTest::TearDown();
    }

    IRFileLevel_t* level_ = nullptr;
};

#endif
