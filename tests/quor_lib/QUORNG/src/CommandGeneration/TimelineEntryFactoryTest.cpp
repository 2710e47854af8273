/*
 * Checks which kind of instance the factory makes, from a timeline entry or from a type with
 * labels, and how described parameter types map to value types. Each test walks through a table of
 * cases. The first two also compare the logged messages, so an unexpected one fails the test.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CGTestSupport.h"
#include "TimelineEntryFactory.h"
#include "TimelineEntryInstance.h"
#include "ValueTypeMaps.h"

using quorng::TimelineEntryFactory;
using quorng::TimelineEntryInstance;

namespace {

using TimelineEntryFactoryTest = CGTimelineTest;

// An action entry counts as an action only when it carries an action call; without one it becomes
// a plain entry, like a comment or a pointing.
TEST_F(TimelineEntryFactoryTest, AnEntryGetsTheInstanceOfItsKind)
{
    struct Case {
        IRRequestType_t requestType;
        bool withActionCall;
        TimelineInstanceType_e expected;
    } cases[] = {
        {IR_REQUEST_OBSERVATION, false, TIMELINE_INSTANCE_OBSERVATION},
        {IR_REQUEST_ACTIVITY, false, TIMELINE_INSTANCE_ACTIVITY},
        {IR_REQUEST_ACTION, true, TIMELINE_INSTANCE_ACTION},
        {IR_REQUEST_ACTION, false, TIMELINE_INSTANCE_ENTRY},
        {IR_REQUEST_COMMENT, false, TIMELINE_INSTANCE_ENTRY},
        {IR_REQUEST_POINTING, false, TIMELINE_INSTANCE_ENTRY},
    };
    for (const Case& c : cases) {
        IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, c.requestType, 12.0);
        if (c.withActionCall) {
            entry->actionDef->hasActionCall = 1;
            entry->actionDef->actionCall = IRNewRecord<IRActionCall_t>();
            IRAppendToList(&entry->actionDef->actionCall->parameter, &entry->actionDef->actionCall->nrOfParameters,
                           CGNewCall("P", "1"));
        }
        std::unique_ptr<TimelineEntryInstance> instance(TimelineEntryFactory::createTimelineInstance(entry));
        ASSERT_NE(instance, nullptr) << c.requestType;
        EXPECT_EQ(instance->getInstanceType(), c.expected) << c.requestType;
        // The instance holds an entry of its own, which is why the given one can be freed at the
        // end of the pass while instance and clone still exist.
        EXPECT_NE(instance->getTimelineInstance(), entry);
        // The entry's 12 s count from the reference date, whereas the execution time is absolute.
        EXPECT_EQ(instance->getExecutionTime(), REFERENCE_DATE + 12.0);
        EXPECT_EQ(instance->getNrOfInstanceParameters(), c.withActionCall ? 1 : 0);
        std::unique_ptr<TimelineEntryInstance> clone(instance->clone());
        EXPECT_EQ(clone->getInstanceType(), c.expected);
        IRFreeTimelineEntry(entry);
    }
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TimelineEntryFactoryTest, ByLabelsUnknownTypesGiveNullAndRefusalsAreLoggedAsErrors)
{
    // The test defines no observation, activity or action, so looking up the labels fails with one
    // message; a plain entry and the unlisted type 7 give null without any.
    struct Case {
        TimelineInstanceType_e type;
        std::vector<IRMessage> messages;
    } cases[] = {
        {TIMELINE_INSTANCE_OBSERVATION, {{QUOR_ERROR, 0, "Could not find observation OBS in experiment EXP"}}},
        {TIMELINE_INSTANCE_ACTIVITY, {{QUOR_ERROR, 0, "Could not find activity OBS in experiment EXP"}}},
        {TIMELINE_INSTANCE_ACTION, {{QUOR_ERROR, 0, "Error creating new action, action could not be found : OBS"}}},
        {TIMELINE_INSTANCE_ENTRY, {}},
        {static_cast<TimelineInstanceType_e>(7), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimelineEntryFactory::createTimelineInstance(c.type, "EXP", "OBS"), nullptr) << c.type;
        // Each comparison expects the messages of its own call alone, so taking them has to leave
        // the log empty for the next case.
        EXPECT_EQ(TakeMessages(), c.messages) << c.type;
    }
}

TEST_F(TimelineEntryFactoryTest, DescribedTypesMapToValueTypes)
{
    // The cast values, 10 here and 5 below, have no name in the tables and fall back to untyped,
    // as a type that is not given does.
    const std::pair<DRRawType_t, DRValueType_t> raw[] = {
        {DR_RAW_NOT_GIVEN, DR_VALUE_UNTYPED}, {DR_RAW_BOOL, DR_VALUE_BOOLEAN},     {DR_RAW_ENUM, DR_VALUE_ENUMERATION},
        {DR_RAW_UINT, DR_VALUE_UNSIGNED},     {DR_RAW_INT, DR_VALUE_INTEGER},      {DR_RAW_REAL, DR_VALUE_REAL},
        {DR_RAW_OCTET, DR_VALUE_OCTET_STRING}, {DR_RAW_STRING, DR_VALUE_STRING},   {DR_RAW_DATE, DR_VALUE_DATE},
        {DR_RAW_TIME, DR_VALUE_TIME},         {static_cast<DRRawType_t>(10), DR_VALUE_UNTYPED},
    };
    for (const auto& [rawType, valueType] : raw) {
        EXPECT_EQ(quorng::rawType2ValueType(rawType), valueType) << rawType;
    }
    // Engineering text becomes DR_VALUE_TEXT, whereas a raw string becomes DR_VALUE_STRING.
    const std::pair<DREngType_t, DRValueType_t> engineering[] = {
        {DR_ENG_NOT_GIVEN, DR_VALUE_UNTYPED}, {DR_ENG_UINT, DR_VALUE_UNSIGNED}, {DR_ENG_INT, DR_VALUE_INTEGER},
        {DR_ENG_REAL, DR_VALUE_REAL},         {DR_ENG_TEXT, DR_VALUE_TEXT},     {static_cast<DREngType_t>(5), DR_VALUE_UNTYPED},
    };
    for (const auto& [engType, valueType] : engineering) {
        EXPECT_EQ(quorng::engType2ValueType(engType), valueType) << engType;
    }
}

}  // namespace
