// Helpers of the event handler tests: a fixture that captures the printed messages and returns
// the module (and the description and configuration it reads) to its state at load, in-memory
// definitions and occurrences, and configuration texts for related, derived and output events.
#ifndef EH_TEST_SUPPORT_H
#define EH_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CRErrorHandler.h"
#include "CapturedStream.h"
#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DescriptionReader.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "TestFolder.h"

namespace ehtest {

using Lines = std::vector<std::string>;

inline std::string DataDir()
{
    return std::string(QUOR_TEST_DATA_DIR) + "/quor_lib/QUOR/SOURCE/EVENT_HANDLER/data";
}

inline void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string DateText(double date)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, text, date);
    return text;
}

inline std::string TimeText(double time)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, text, time);
    return text;
}

// The header of an input event file: its reference date (absolute) and a window from start to
// a hundred days after the reference date.
inline std::string EventFileHeader(double refDate, double start = 0.0)
{
    return "Ref_date: " + DateText(refDate) + "\nStart_time: " + TimeText(start) + "\nEnd_time: 100_00:00:00\n";
}

// Lets the module read an input event file of the header and the lines from the scratch
// directory.
inline void UseEventFile(double refDate, double start = 0.0, const std::string &lines = "")
{
    WriteFile(testFolder() + "/input_events.evf", EventFileHeader(refDate, start) + lines);
    EventHandlerSetBaseDir(testFolder().c_str());
    EventHandlerSetInFileName("input_events.evf");
}

// One event definition in few words; labels "" stand for none.
struct Def {
    int id;
    const char *name;
    const char *activeLabel;
    const char *inactiveLabel;
    int eventType = EH_EVENT_FIXED;
    int stateType = EH_STATE_CONTINUOUS;
    const char *porActiveLabel = "";
    const char *porInactiveLabel = "";
    int hasSubEvents = 0;
    const char *subEventKey = "";
    int subEventOffset = 0;
    int defaultState = 0;
};

inline EHEventDef_t *InsertDef(const Def &def)
{
    EHEventDef_t *definition = EHCreateEventDef();
    definition->eventId = def.id;
    QUORStringCopy(definition->eventName, EH_LABEL_LENGTH, def.name);
    QUORStringCopy(definition->activeLabel, EH_LABEL_LENGTH, def.activeLabel);
    QUORStringCopy(definition->inactiveLabel, EH_LABEL_LENGTH, def.inactiveLabel);
    QUORStringCopy(definition->porActiveLabel, EH_LABEL_LENGTH, def.porActiveLabel);
    QUORStringCopy(definition->porInactiveLabel, EH_LABEL_LENGTH, def.porInactiveLabel);
    definition->eventType = def.eventType;
    definition->stateType = def.stateType;
    definition->hasSubEvents = def.hasSubEvents;
    QUORStringCopy(definition->subEventKey, EH_LABEL_LENGTH, def.subEventKey);
    definition->subEventOffset = def.subEventOffset;
    definition->defaultState = def.defaultState;
    EHInsertEventDef(definition);
    return definition;
}

// The state record of an event name (its first one).
inline EHStateItem_s *State(const char *eventName)
{
    int nrOfStates = 0;
    return EHGetFirstStateOfDef(EHGetEventDefIndexByLabel(eventName), &nrOfStates);
}

// Appends an input occurrence; count 0 means no count; time -1 makes an initial value.
inline EHEventItem_t *AddOccurrence(const char *eventName, double time, int state, int count = 0)
{
    EHStateItem_s *stateItem = State(eventName);
    const int offset = stateItem->eventDef->subEventOffset;
    EHEventItem_t *event = EHAddInputEvent(stateItem, stateItem->isMulti ? count / offset - 1 : 0);
    event->isTimed = time >= 0.0;
    event->time = time >= 0.0 ? time : 0.0;
    event->state = state;
    event->hasCount = count != 0;
    event->count = count;
    return event;
}

// Reads a configuration text (its messages are thrown away).
inline void ReadConfig(const std::string &text)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    WriteFile(testFolder() + "/eh_test.cfg", text);
    CRSetErrorFile(sink);
    ConfigReaderSetBaseDir(testFolder().c_str());
    ConfigReaderSetFileName("eh_test.cfg");
    ConfigReaderInitialise();
}

// Occurrences as "time event state count" texts ("init" for an initial value).
inline Lines EventTexts(EHEventItem_t *const *list, int count)
{
    Lines lines;
    for (int i = 0; i < count; i++) {
        const EHEventItem_t *event = list[i];
        std::string text = std::string(event->isTimed ? std::to_string(static_cast<int>(event->time)) : "init") + " " +
                           event->stateItem->eventDef->eventName + " " + std::to_string(event->state);
        if (event->hasCount) {
            text += " " + std::to_string(event->count);
        }
        lines.push_back(text);
    }
    return lines;
}

inline Lines OutputEvents()
{
    return EventTexts(EHOutputEventList, EHNrOfOutputEvents);
}

inline Lines InputEvents()
{
    return EventTexts(EHInputEventList, EHNrOfInputEvents);
}

// The buffered messages as "Severity: text", followed by " @ " and the file trace for a
// message that has one.
inline Lines BufferedMessages()
{
    Lines lines;
    for (int i = 0; i < EHNrOfErrorMessages; i++) {
        const QUORErrorMessage_t &message = EHErrorMessage[i];
        std::string text = std::string(QUOR_SEVERITY_TEXT[message.severity]) + ": " + message.text;
        if (message.traceKind != QUOR_TRACE_NONE) {
            text += std::string(" @ ") + message.fileTrace;
        }
        lines.push_back(text);
    }
    return lines;
}

// Every test starts and ends with the module, the description and the configuration at load;
// the printed messages are kept.
class EHTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EHSetErrorFile(stream_.file());
        DRInitialiseRecords();
    }

    void TearDown() override
    {
        CleanupModule();
        EHCleanupErrorBuffer();
        ConfigReaderCleanup();
        CRCleanupErrorBuffer();
        DRFreeDescriptionRecords();
        QUORNG_PluginAPI = nullptr;
        QUORNG_DeactivationPtr = nullptr;
        quorngGenerateExternalEventDefs = nullptr;
        quorngGenerateExternalEvents = nullptr;
        quorngCheckEvents = nullptr;
        CRComputeDerivedEvents = 0;
        CRComputePointingEvents = 0;
        CRPointingEventDefined = 0;
    }

    Lines Printed() const { return stream_.lines(); }

    // Returns the module to its state at load without writing an output event file.
    static void CleanupModule()
    {
        EHFixedEventTarget = EHGlobalEventTarget = EHPTBEventTarget = EHQUOREventTarget = 0;
        EventHandlerCleanup();
    }

    CapturedStream stream_;
};

}  // namespace ehtest

#endif
