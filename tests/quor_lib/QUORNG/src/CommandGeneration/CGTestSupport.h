// Shared set-up of the command-generation timeline tests: a timeline reference date with its
// bounds, the event reference date, and entries, parameter calls and definitions built in
// memory with the input reader's allocator.
#ifndef CG_TEST_SUPPORT_H
#define CG_TEST_SUPPORT_H

#include <cstring>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "EventHandler.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"
#include "TimelineEntryDefinition.h"
#include "TimelineEntryInstance.h"

// Timeline reference date 1000 s, bounds 0 to 500 s after it; event reference date 5000 s.
class CGTimelineTest : public IRTest {
protected:
    static constexpr double REFERENCE_DATE = 1000.0;
    static constexpr double EVENT_REFERENCE_DATE = 5000.0;

    void SetUp() override
    {
        IRTest::SetUp();
        IRTimelineRefDate = REFERENCE_DATE;
        IRTimelineStartTime = 0.0;
        IRTimelineEndTime = 500.0;
        EHEventRefDate = EVENT_REFERENCE_DATE;
    }

    void TearDown() override
    {
        EHEventRefDate = 0.0;
        IRTest::TearDown();
    }
};

// A new entry outside the engine core's list, with the time or event part of its time kind (a
// time part also for a tagged entry) and an empty kind part.
inline IRTimelineEntry_t* CGNewEntry(int32_t timeType, IRRequestType_t requestType, double time = 0.0)
{
    IRTimelineEntry_t* entry = IRAddTimelineEntry(timeType, requestType);
    IRNrOfTimelineEntries--;  // the list forgets it again; the caller owns it
    if (timeType == IR_TIME_TAGGED) {
        entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
    }
    if (entry->timeEntry != nullptr) {
        entry->timeEntry->time = time;
    }
    return entry;
}

// A call with a value whose text is valueText, or without a value for null.
inline DRParameterCall_t* CGNewCall(const char* name, const char* valueText)
{
    DRParameterCall_t* call = IRNewRecord<DRParameterCall_t>();
    QUORStringCopy(call->name, sizeof(call->name), name);
    if (valueText != nullptr) {
        call->hasValue = 1;
        call->value = IRNewRecord<DRParamValue_t>();
        QUORStringCopy(call->value->text, sizeof(call->value->text), valueText);
    }
    return call;
}

// The calls as name=value texts, "-" for a call without a value.
inline std::vector<std::string> CGCallTexts(DRParameterCall_t* const* calls, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++) {
        texts.push_back(std::string(calls[i]->name) + "=" + (calls[i]->hasValue ? calls[i]->value->text : "-"));
    }
    return texts;
}

inline std::vector<std::string> ParameterTexts(quorng::TimelineEntryInstance& instance)
{
    return CGCallTexts(instance.getInstanceParameters(), instance.getNrOfInstanceParameters());
}

// Gives the definition parameters named by names, each valued "default <name>".
inline void CGSetParameters(quorng::TimelineEntryDefinition& definition, const std::vector<std::string>& names)
{
    DRParameterCall_t** calls = nullptr;
    int32_t count = 0;
    for (const std::string& name : names) {
        IRAppendToList(&calls, &count, CGNewCall(name.c_str(), ("default " + name).c_str()));
    }
    definition.setParameters(calls, count);
}

// Gives the definition the entries as its own timeline.
inline void CGSetTimeline(quorng::TimelineEntryDefinition& definition, const std::vector<IRTimelineEntry_t*>& entries)
{
    IRTimelineEntry_t** list = nullptr;
    int32_t count = 0;
    for (IRTimelineEntry_t* entry : entries) {
        IRAppendToList(&list, &count, entry);
    }
    definition.setTimelineEntries(count, list);
}

#endif
