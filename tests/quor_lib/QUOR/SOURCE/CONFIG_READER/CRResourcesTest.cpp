/*
 * Tests how resource definitions are read from configuration text and from data files, and which
 * value applies at a given moment. Values are either dated or bound to the state of an event. A
 * test reads its text, compares the messages, and then moves the current time or an event state
 * and calls the update before asking for a value, since the current value is set by the update.
 * Definitions, current time and update flags are globals, so the fixture resets the reader before
 * each test and clears up afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRResources.h"
#include "CRTestSupport.h"
#include "EventHandler.h"
#include "QUORTimeUtils.h"

namespace {

using crtest::Date;
using crtest::Messages;
using Lines = std::vector<std::string>;

class CRResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { crtest::ResetReader(); }

    void TearDown() override
    {
        ConfigReaderCleanup();
        // StepTo sets this global, and a date left behind would be the current time of the next
        // test.
        CRCurrentDateTime = 0.0;
    }

    // Writes a resource file to the test's folder and reads a configuration text.
    static void ReadWithFile(const std::string &config, const std::string &fileName, const std::string &fileText)
    {
        // The file must exist before the configuration is read, because reading a resource line
        // also reads its data file. The configuration gives the bare file name, which is found in
        // the test's folder.
        crtest::WriteFile(testFolder() + "/" + fileName, fileText);
        crtest::ReadText(config);
    }

    // The date has to be set before the update, which picks the records for the current time.
    static void StepTo(const char *date)
    {
        CRCurrentDateTime = Date(date);
        CRUpdateResources();
    }

    // Current value of a resource without item, as a real (or -1 for "no value").
    static double RealValue(int resource, int *changed = nullptr)
    {
        CRSettingValue_t value = {};
        // A failed lookup gives -2, apart from the -1 of a resource that exists without a value.
        // Neither can be mistaken for a real value in these tests, where negative values are
        // refused on reading.
        if (!CRGetResourceValue(resource, nullptr, &value, changed)) {
            return -2.0;
        }
        return value.valueType == CR_VALUE_NONE ? -1.0 : value.realValue;
    }
};

// The default 0.5 kW is stored as 500 with scale 1000, in the resource's own unit, Watts. The
// second line is refused as a whole, so its 600 does not replace the first value.
TEST_F(CRResourcesTest, DefaultIsConvertedToTheResourceUnitAndAResourceWithoutItemsIsDefinedOnce)
{
    crtest::ReadText("Resource: TOTAL_POWER 0.5 [kW]\n"
                     "Resource: TOTAL_POWER 600\n");
    EXPECT_EQ(Messages(), Lines{"Error: Resource TOTAL_POWER already found"});
    ASSERT_EQ(CRNrOfResources, 1);
    const CRResource_t *power = CRResource[0];
    EXPECT_EQ(power->itemType, CR_RES_ITEM_NONE);
    EXPECT_EQ(power->defaultValue.valueType, CR_VALUE_REAL);
    EXPECT_DOUBLE_EQ(power->defaultValue.realValue, 500.0);
    EXPECT_EQ(power->scaled, 1);
    EXPECT_DOUBLE_EQ(power->scale, 1000.0);
    int changed = -1;
    EXPECT_DOUBLE_EQ(RealValue(TOTAL_POWER, &changed), 500.0);
    EXPECT_EQ(changed, 0);
}

// Two definitions clash only if resource, item type and all labels agree, and labels are compared
// without regard to case, so exp_a repeats EXP_A and st1 repeats ST1. EXP_A as an experiment and
// EXP_A with mode M1 are different items. Of the seven lines five remain, in the order read.
TEST_F(CRResourcesTest, PerItemResourcesAreKeptPerDistinctItem)
{
    crtest::ReadText("Resource: DOWNLINK_RATE EXP_A 100\n"
                     "Resource: DOWNLINK_RATE EXP_B 200\n"
                     "Resource: DOWNLINK_RATE exp_a 300\n"
                     "Resource: DOWNLINK_RATE MODE EXP_A M1 400\n"
                     "Resource: DOWNLINK_RATE MODE EXP_A M2 500\n"
                     "Resource: ACQUISITION_RATE MS EXP_A MOD ST1 600\n"
                     "Resource: ACQUISITION_RATE MS EXP_A MOD st1 700\n");
    EXPECT_EQ(Messages(), (Lines{"Error: Resource DOWNLINK_RATE with same items already found",
                                 "Error: Resource ACQUISITION_RATE with same items already found"}));
    ASSERT_EQ(CRNrOfResources, 5);
    EXPECT_EQ(CRResource[0]->itemType, CR_RES_ITEM_EXP);
    EXPECT_STREQ(CRResource[1]->experiment, "EXP_B");
    EXPECT_EQ(CRResource[2]->itemType, CR_RES_ITEM_MODE);
    EXPECT_STREQ(CRResource[3]->secondLabel, "M2");
    EXPECT_EQ(CRResource[4]->itemType, CR_RES_ITEM_MS);
    EXPECT_STREQ(CRResource[4]->thirdLabel, "ST1");
}

// One configuration line with the full list of messages it must cause, in order.
struct RefusedLine {
    const char *line;
    Lines messages;
};

// Adds the parameter to the fixture above, so each refused line runs as a test of its own with a
// freshly reset reader.
class CRRefusedResourceTest : public CRResourcesTest, public ::testing::WithParamInterface<RefusedLine> {};

TEST_P(CRRefusedResourceTest, LineIsReportedAndDropped)
{
    crtest::ReadText(std::string(GetParam().line) + "\n");
    EXPECT_EQ(Messages(), GetParam().messages);
    EXPECT_EQ(CRNrOfResources, 0);
}

// Here Lines is only the name prefix of the generated tests, not the type alias. The cases cover
// missing items, a missing value, quoted text where a label is needed, a column out of range, an
// event without property, surplus items, and values with a wrong sign, unit or number type.
// DOWNLINK_RATE needs an item before its value while TOTAL_POWER takes none, so EV PROP after
// TOTAL_POWER is read as event and property, and the value is what is missing.
INSTANTIATE_TEST_SUITE_P(
    Lines, CRRefusedResourceTest,
    ::testing::Values(
        RefusedLine{"Resource: DOWNLINK_RATE", {"Error: Not enough items defined for resource DOWNLINK_RATE"}},
        RefusedLine{"Resource: DOWNLINK_RATE MODE EXP1",
                    {"Error: Not enough items defined for resource DOWNLINK_RATE"}},
        RefusedLine{"Resource: SSMM_DUMP_RATE MS EXP1 MOD",
                    {"Error: Not enough items defined for resource SSMM_DUMP_RATE"}},
        RefusedLine{"Resource: TOTAL_POWER",
                    {"Error: Invalid definition of resource TOTAL_POWER",
                     "Info: Missing default value or resource values"}},
        RefusedLine{"Resource: DOWNLINK_RATE EXP1",
                    {"Error: Invalid definition of resource DOWNLINK_RATE",
                     "Info: Missing default value or resource values"}},
        RefusedLine{"Resource: TOTAL_POWER EV PROP",
                    {"Error: Invalid definition of resource TOTAL_POWER",
                     "Info: Missing default value or resource values"}},
        RefusedLine{"Resource: DOWNLINK_RATE MODE EXP1 \"M1\" 5",
                    {"Error: Invalid (non-label) item M1", "Info: Invalid item defined for resource DOWNLINK_RATE"}},
        RefusedLine{"Resource: TOTAL_POWER \"power.dat\" 100",
                    {"Error: Invalid data column 100", "Info: For resource TOTAL_POWER with data file power.dat"}},
        RefusedLine{"Resource: TOTAL_POWER \"power.dat\" 0",
                    {"Error: Invalid data column 0", "Info: For resource TOTAL_POWER with data file power.dat"}},
        RefusedLine{"Resource: TOTAL_POWER 5 EV",
                    {"Error: Resource TOTAL_POWER with event EV is missing a property"}},
        RefusedLine{"Resource: TOTAL_POWER EV PROP EXTRA",
                    {"Error: Too many items defined for resource TOTAL_POWER"}},
        RefusedLine{"Resource: TOTAL_POWER -5", {"Error: Real value -5 not allowed to be negative"}},
        RefusedLine{"Resource: TOTAL_POWER 5 [bits/sec]",
                    {"Error: Unknown or incompatible unit bits/sec", "Info: Value 5 shall have unit Watts"}},
        RefusedLine{"Resource: MAX_MTL_SIZE 2.5", {"Error: Invalid unsigned integer value 2.5"}}));

// A number without unit in the file takes the unit of the default, so 0.1 means 0.1 kW or 100
// Watts. A number with its own unit is converted by that unit instead, so 300 [Watts] stays 300.
TEST_F(CRResourcesTest, DatedValuesApplyFromTheirDateAndAreScaledLikeTheDefault)
{
    ReadWithFile("Resource: TOTAL_POWER 0.5 [kW] \"power.dat\"\n", "power.dat",
                 "2030-001T00:00:00Z  0.1\n"
                 "2030-005T00:00:00Z  0.2\n"
                 "2030-009T00:00:00Z  300 [Watts]\n"
                 "2030-015T00:00:00Z  -\n");
    ASSERT_EQ(Messages(), Lines{});
    ASSERT_EQ(CRNrOfResources, 1);
    ASSERT_EQ(CRResource[0]->nrOfValues, 4);
    // No column is given on the resource line, so the first one after the date is used.
    EXPECT_EQ(CRResource[0]->column, 1);
    // This reset keeps the definitions and their dated values, as the steps below still find them.
    ConfigReaderReset();

    int changed = -1;
    StepTo("2029-365T00:00:00Z");
    EXPECT_DOUBLE_EQ(RealValue(TOTAL_POWER, &changed), 500.0);  // the default before the first date
    // A record applies from its exact date on. The step also passes over the record of day 1, so
    // the value goes straight from 500 to 200.
    StepTo("2030-005T00:00:00Z");
    EXPECT_DOUBLE_EQ(RealValue(TOTAL_POWER, &changed), 200.0);
    EXPECT_EQ(changed, 1);
    CRCurrentDateTime = Date("2030-006T00:00:00Z");
    // Day 6 still falls under the record of day 5, so the step reports no change and the changed
    // flag drops back to 0. Day 12 falls under the record of day 9, so the next step returns 1.
    EXPECT_EQ(ConfigReaderTimeStep(), 0);
    EXPECT_DOUBLE_EQ(RealValue(TOTAL_POWER, &changed), 200.0);
    EXPECT_EQ(changed, 0);
    CRCurrentDateTime = Date("2030-012T00:00:00Z");
    EXPECT_EQ(ConfigReaderTimeStep(), 1);
    EXPECT_DOUBLE_EQ(RealValue(TOTAL_POWER, &changed), 300.0);
    EXPECT_EQ(changed, 1);
    StepTo("2030-020T00:00:00Z");
    // An explicit "-" takes the value away; the default of 500 does not come back.
    EXPECT_DOUBLE_EQ(RealValue(TOTAL_POWER, &changed), -1.0);  // "-": no value from day 15 on

    // A new run starts again from the first record.
    CRResetResources();
    // The time goes back from day 20 to day 2 here, which works because the reset lets the search
    // start at the first record again.
    StepTo("2030-002T00:00:00Z");
    EXPECT_DOUBLE_EQ(RealValue(TOTAL_POWER, &changed), 100.0);
    EXPECT_EQ(changed, 1);
}

// Column 2 selects 10 and 20 rather than 1 and 2. Without a default there is no answer before the
// first date, and the last record holds for any later date. The time is passed in, so neither the
// current time nor an update is needed.
TEST_F(CRResourcesTest, ValueAtTimeOfDatedValues)
{
    ReadWithFile("Resource: ACQUISITION_RATE EXP1 \"rates.dat\" 2\n", "rates.dat",
                 "2030-001T00:00:00Z  1  10\n"
                 "2030-005T00:00:00Z  2  20\n");
    ASSERT_EQ(Messages(), Lines{});
    int experiment = 0;
    // The label EXP1 is not linked to a record by reading alone, so the test sets the link itself.
    // A local variable will do, as its address is what identifies the item.
    CRResource[0]->itemRecord = &experiment;
    CRSettingValue_t value = {};
    EXPECT_EQ(CRGetResourceValueAtTime(ACQUISITION_RATE, &experiment, &value, Date("2029-365T00:00:00Z")), 0);
    ASSERT_EQ(CRGetResourceValueAtTime(ACQUISITION_RATE, &experiment, &value, Date("2030-001T00:00:00Z")), 1);
    EXPECT_DOUBLE_EQ(value.realValue, 10.0);
    ASSERT_EQ(CRGetResourceValueAtTime(ACQUISITION_RATE, &experiment, &value, Date("2030-100T00:00:00Z")), 1);
    EXPECT_DOUBLE_EQ(value.realValue, 20.0);
}

TEST_F(CRResourcesTest, ItemRecordSelectsTheDefinition)
{
    crtest::ReadText("Resource: DOWNLINK_RATE EXP_A 100\n");
    int experimentA = 0;
    int experimentB = 0;
    CRResource[0]->itemRecord = &experimentA;
    CRSettingValue_t value = {};
    // Each of these lookups misses on one point: another item's record, no record for a resource
    // that has an item, and the right record with another resource.
    EXPECT_EQ(CRGetResourceValue(DOWNLINK_RATE, &experimentB, &value, nullptr), 0);
    EXPECT_EQ(CRGetResourceValue(DOWNLINK_RATE, nullptr, &value, nullptr), 0);
    EXPECT_EQ(CRGetResourceValue(ACQUISITION_RATE, &experimentA, &value, nullptr), 0);
    ASSERT_EQ(CRGetResourceValue(DOWNLINK_RATE, &experimentA, &value, nullptr), 1);
    EXPECT_DOUBLE_EQ(value.realValue, 100.0);
    // The default of 100 is not used for a lookup at a time, which looks at dated values only.
    EXPECT_EQ(CRGetResourceValueAtTime(DOWNLINK_RATE, &experimentA, &value, 0.0), 0);  // no dated values
}

TEST_F(CRResourcesTest, ResourceFileLinesAreCheckedOneByOne)
{
    ReadWithFile("Resource: TOTAL_POWER \"power.dat\"\n", "power.dat",
                 "2030-005T00:00:00Z  1\n"
                 "2030-004T00:00:00Z  2\n"
                 "2030-006T00:00:00Z\n"
                 "\"2030-007T00:00:00Z\"  3\n"
                 "2030-008T00:00:00Z [s] 3\n"
                 "EV.ON  4\n"
                 "EV_ON  5\n"
                 "2030-009T00:00:00Z  \"6\"\n"
                 "2030-010T00:00:00Z  7\n");
    const char *format = "Info: Resource line format: <date|identifier> <value [unit]> ...";
    EXPECT_EQ(Messages(), (Lines{"Error: Resource date 2030-004T00:00:00Z before previous date",
                                 "Info: Resource dates must be consecutive", format,
                                 "Error: Not enough items on resource line", "Info: Expected at least 2 data items",
                                 "Error: Invalid (non-label) item 2030-007T00:00:00Z", format,
                                 "Error: No unit allowed for item 2030-008T00:00:00Z", format,
                                 "Error: Invalid date or event value EV.ON", format,
                                 "Error: Incompatible resource event entry EV_ON",
                                 "Info: Date and event entries can not be merged", format,
                                 "Error: Invalid (non-label) item 6", format}));
    ASSERT_EQ(CRNrOfResources, 1);
    EXPECT_EQ(CRResource[0]->nrOfValues, 2);
}

// The reverse case: the first line makes this a file of events, so the date is refused. EV_OFF
// takes the next free place, and the list has no hole where the refused line was.
TEST_F(CRResourcesTest, AFileOfEventsRefusesDates)
{
    ReadWithFile("Resource: TOTAL_POWER \"power.dat\"\n", "power.dat",
                 "EV_ON   100\n"
                 "2030-009T00:00:00Z  6\n"
                 "EV_OFF  50\n");
    EXPECT_EQ(Messages(), (Lines{"Error: Incompatible resource date entry 2030-009T00:00:00Z",
                                 "Info: Date and event entries can not be merged",
                                 "Info: Resource line format: <date|identifier> <value [unit]> ..."}));
    ASSERT_EQ(CRResource[0]->nrOfValues, 2);
    EXPECT_EQ(CRResource[0]->values[1]->kind, CR_RES_VALUE_BY_EVENT);
    EXPECT_STREQ(CRResource[0]->values[1]->event, "EV_OFF");
}

// Each record names a state of the event, and the record whose number equals the event's current
// state gives the value: 100 in state 1 and 50 in state 0.
TEST_F(CRResourcesTest, EventValuesFollowTheStateOfTheirEvent)
{
    ReadWithFile("Resource: DOWNLINK_RATE EXP1 \"rates.dat\"\n", "rates.dat",
                 "EV_ON   100\n"
                 "EV_OFF  50\n");
    ASSERT_EQ(Messages(), Lines{});
    int experiment = 0;
    EHStateItem_s event = {};
    CRResource_t *rate = CRResource[0];
    rate->itemRecord = &experiment;
    // Both records point to the same event and differ only in state number, so exactly one of them
    // applies in each step below.
    rate->values[0]->stateItem = &event;
    rate->values[0]->stateNumber = 1;
    rate->values[1]->stateItem = &event;
    rate->values[1]->stateNumber = 0;
    CRResetResources();

    // Inputs of one update, followed by what must come out: the value, its changed flag, and
    // whether the data rates are marked as updated.
    struct Step {
        int state;
        int stateChanged;
        double value;
        int changed;
        int rateUpdated;
    };
    const Step steps[] = {
        {0, 0, 50.0, 0, 1},   // first step: changed as the event, but a value appeared
        {0, 0, 50.0, 0, 0},
        {1, 1, 100.0, 1, 1},  // another record in use
        {1, 0, 100.0, 0, 0},
    };
    for (const Step &step : steps) {
        event.state = step.state;
        event.changed = step.stateChanged;
        // Cleared by the test before each update, so that a 1 can only come from this step.
        CRDataRateResUpdated = 0;
        CRUpdateResources();
        CRSettingValue_t value = {};
        int changed = -1;
        ASSERT_EQ(CRGetResourceValue(DOWNLINK_RATE, &experiment, &value, &changed), 1);
        EXPECT_DOUBLE_EQ(value.realValue, step.value);
        EXPECT_EQ(changed, step.changed);
        EXPECT_EQ(CRDataRateResUpdated, step.rateUpdated);
    }
    // Values by event have no value at a date: the answer is a failure, not an unwritten success.
    CRSettingValue_t untouched = {7, 7, 7, 7, 7.0};
    EXPECT_EQ(CRGetResourceValueAtTime(DOWNLINK_RATE, &experiment, &untouched, 0.0), 0);
    EXPECT_EQ(untouched.valueType, 7);
}

// Resetting the event-based resources empties their value lists but keeps the definitions, so
// CRResource[0] can still be read afterwards. The dated values of the other resource must survive.
TEST_F(CRResourcesTest, ResetOfEventResourcesFreesOnlyTheirValues)
{
    // The helper writes only one file, so the second one needed by this configuration is written
    // here, before the text is read.
    crtest::WriteFile(testFolder() + "/events.dat", "EV_ON 1\n");
    ReadWithFile("Resource: TOTAL_POWER \"events.dat\" 1 EV PROP\n"
                 "Resource: MAX_MTL_SIZE \"dates.dat\"\n",
                 "dates.dat", "2030-001T00:00:00Z 4\n");
    ASSERT_EQ(Messages(), Lines{});
    ASSERT_EQ(CRNrOfResources, 2);
    EXPECT_EQ(CRResource[0]->eventBased, 1);
    EXPECT_STREQ(CRResource[0]->property, "PROP");
    ConfigReaderResetEventResources();
    EXPECT_EQ(CRResource[0]->nrOfValues, 0);
    EXPECT_EQ(CRResource[0]->values, nullptr);
    EXPECT_EQ(CRResource[1]->nrOfValues, 1);
    EXPECT_EQ(CRResource[1]->values[0]->value.uintValue, 4u);
}

}  // namespace
