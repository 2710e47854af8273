// Fixture of the event resolution tests: definitions of fixed, grouped and multi-events, input
// occurrences added in memory, timeline entries and pointing requests built with the reader's
// adders, and views of the resolved lists.
#ifndef EH_RESOLVER_TEST_SUPPORT_H
#define EH_RESOLVER_TEST_SUPPORT_H

#include <cstdio>
#include <string>

#include "CRDataChecker.h"
#include "EHTestSupport.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "InputReader.h"

namespace ehtest {

// PASS is a plain FIXED event (POR labels ACQS and LOSS); ECLIPSE is the parent of the group
// ECLIPSE_AB and ECLIPSE_CD (POR labels UMBS and UMBE); OBS a PTB multi-event of three
// sub-events of 1000 counts each; FLIP and NEAR FIXED events for the pointing flags and the
// inertialise events.
const char *const kResolverDefinitions =
    "10 PASS AOS LOS ACQS LOSS FALSE - 0 FIXED CONTINUOUS INACTIVE\n"
    "11 ECLIPSE ECL_ON ECL_OFF UMBS UMBE TRUE - 0 GLOBAL CONTINUOUS INACTIVE\n"
    "12 ECLIPSE_AB AB_ON AB_OFF UMBS UMBE FALSE AB 4 GLOBAL CONTINUOUS INACTIVE\n"
    "13 ECLIPSE_CD CD_ON CD_OFF UMBS UMBE FALSE CD 4 GLOBAL CONTINUOUS INACTIVE\n"
    "20 OBS OBS_ON OBS_OFF - - TRUE 3 1000 PTB CONTINUOUS INACTIVE\n"
    "30 FLIP FLIP_ON FLIP_OFF FLPS FLPE FALSE - 0 FIXED CONTINUOUS INACTIVE\n"
    "31 NEAR NEAR - NRS - FALSE - 0 FIXED MOMENTARY INACTIVE\n";

// Reference date of the input events and of both lists (absolute seconds).
const double kRefDate = 100000000.0;

class EHResolverTest : public EHTest {
protected:
    void SetUp() override
    {
        EHTest::SetUp();
        IRSetErrorFile(sink());
        IRResetErrorBuffer();
        IRInitialiseSyntaxData();
        EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
        WriteFile(testFolder() + "/events.resolve.def", kResolverDefinitions);
        EHSetDefDirectory(testFolder().c_str());
        EHSetDefFile("events.resolve.def");
        EventHandlerInitDefinitions();
        EHEventRefDate = kRefDate;
        EHEventStartTime = -5000.0;
        EHEventEndTime = 50000.0;
        IRTimelineRefDate = IRPointingRefDate = kRefDate;
        IRTimelineStartTime = IRPointingStartTime = 0.0;
        IRTimelineEndTime = IRPointingEndTime = 10000.0;
    }

    void TearDown() override
    {
        IRReleaseLists();
        IRInitialiseSyntaxData();
        IRCleanupErrorBuffer();
        EHPropagationDelay = 0.0;
        EHPropDelayDefined = 0;
        EHEventRefDate = EHEventStartTime = EHEventEndTime = 0.0;
        quorngResolveEventBasedObs = nullptr;
        CRPTRStricktZEMBLAOutput = 0;
        CRResolveToEventDefined = 0;  // the configuration's cleanup keeps it
        ClearEventRange();
        EHTest::TearDown();
    }

    // The event-based time range of the timeline header, as at load.
    static void ClearEventRange()
    {
        IRStartEventLabel[0] = IREndEventLabel[0] = '\0';
        IRStartEventCount = IREndEventCount = 0;
        IRStartEventDeltaTime = IREndEventDeltaTime = 0.0;
        IRStartEventTimeRef = IREndEventTimeRef = 0;
        IRHasRelativeTimeRange = IRUseRelativeTimeRange = 0;
    }

    static FILE *sink()
    {
        static FILE *file = std::fopen("/dev/null", "w");
        return file;
    }

    // Adds an occurrence (time relative to kRefDate; count 0: none); Complete() sorts them in.
    static void Occur(const char *event, double time, int state, int count = 0)
    {
        AddOccurrence(event, time, state, count);
    }

    static void Complete() { EHCompleteSyntaxData(); }

    // A new event-based action entry (or pointing request) referring to a state label.
    static IRTimelineEntry_t *AddReference(const char *label, int resolveType = IR_RESOLVE_PLAIN, int count = 0,
                                           int isPointing = 0)
    {
        IRTimelineEntry_t *entry = isPointing ? IRAddPointingRequest(IR_TIME_EVENT, IR_REQUEST_POINTING)
                                              : IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);
        *entry->eventEntry = IREventEntry_t{};
        QUORStringCopy(entry->eventEntry->eventLabel, IR_LABEL_LENGTH, label);
        entry->eventEntry->resolveType = resolveType;
        entry->eventEntry->count = count;
        if (isPointing) {
            *entry->pointingDef = IRPointingDef_t{};
        } else {
            *entry->actionDef = IRActionDef_t{};
            QUORStringCopy(entry->actionDef->experiment, IR_LABEL_LENGTH, "EXP");
        }
        return entry;
    }

    // A pointing request at a plain time (relative to kRefDate) with a duration.
    static IRPTRRequest_t *AddRequest(double time, double duration, int mode)
    {
        IRTimelineEntry_t *entry = IRAddPointingRequest(IR_TIME_PLAIN, IR_REQUEST_POINTING);
        *entry->timeEntry = IRTimeEntry_t{};
        *entry->pointingDef = IRPointingDef_t{};
        entry->timeEntry->time = time;
        entry->pointingDef->hasDuration = duration > 0.0;
        entry->pointingDef->duration = duration;
        IRPTRRequest_t *request = &entry->pointingDef->body.ptrRequest;
        request->pointingMode = mode;
        request->absStart = kRefDate + time;
        request->hasDuration = duration > 0.0;
        request->absEnd = kRefDate + time + duration;
        return request;
    }

    // The entries of a list as "time label number delta" (number and delta only when given);
    // "event LABEL" for an entry still event based.
    static Lines Entries(int isPointing = 0)
    {
        Lines lines;
        const int32_t count = isPointing ? IRNrOfPointingRequests : IRNrOfTimelineEntries;
        for (int32_t i = 0; i < count; i++) {
            const IRTimelineEntry_t *entry = isPointing ? IRPointingRequest[i] : IRTimelineEntry[i];
            if (entry->timeType == IR_TIME_EVENT) {
                lines.push_back(std::string("event ") + entry->eventEntry->eventLabel + " " +
                                std::to_string(entry->eventEntry->count));
                continue;
            }
            const IRTimeEntry_t *time = entry->timeEntry;
            std::string text = std::to_string(static_cast<int>(time->time)) + " " + time->eventLabel;
            if (time->hasEventNumber) {
                text += " #" + std::to_string(time->eventNumber);
            }
            if (time->hasEventDelta) {
                text += " d" + std::to_string(static_cast<int>(time->eventDelta));
            }
            lines.push_back(text);
        }
        return lines;
    }

    // Resolves as the session driver does and answers the buffered messages.
    static Lines Resolve()
    {
        EHResolveEvents(1, 0);
        return BufferedMessages();
    }

    // Reads a configuration text and binds its events to the loaded definitions.
    static void Configure(const std::string &text)
    {
        ReadConfig(text);
        ConfigReaderCrossCheck(0, 1);
    }
};

}  // namespace ehtest

#endif
