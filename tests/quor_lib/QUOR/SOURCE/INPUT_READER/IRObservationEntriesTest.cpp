/*
 * Feeds single timeline lines to the input reader and checks what OBS_START, OBS_END and ACTIVITY
 * leave behind. A line goes through Process, and its outcome is read from two places: the messages
 * collected by TakeMessages and the global tables, where IRTimelineEntry holds the accepted
 * entries and IRObservationHead the observations still open. These tables outlive a single step,
 * so independent cases within one test release the lists, reset the observations and clear the
 * previous time first. A refused line shows as messages and an unchanged number of entries.
 */
#include "IRObservationEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IREntryTestSupport.h"

namespace {

using Messages = std::vector<IRMessage>;
using Summary = std::vector<std::string>;
using Points = std::vector<std::pair<double, double>>;

class IRObservationEntriesTest : public IREntryTest {
protected:
    // The lines, each at a later time of the file; answers what they reported.
    Messages ProcessLines(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            Process(line.c_str());
        }
        return TakeMessages();
    }

    // The observation part of the one OBS_START that the line leaves, or null.
    IRObservationDef_t* Start(const std::string& observation)
    {
        // The three resets make the calls independent: the line stands at the fixed time
        // +00:10:00, and an observation left open by the previous call would count as concurrent
        // with the new one.
        IRReleaseLists();
        IRResetObservations();
        level_->hasPreviousTime = 0;
        Process(("+00:10:00 EXP OBS_START " + observation).c_str());
        // A refused line leaves no entry and so gives null. The pointer belongs to the timeline
        // list and must not be used after the next call, which releases that list.
        return IRNrOfTimelineEntries == 1 ? IRTimelineEntry[0]->observationDef : nullptr;
    }
};

TEST_F(IRObservationEntriesTest, ConcurrentObservations)
{
    // In the cases with messages the last line is the refused one. Two observations of one
    // experiment collide when both have no module or both have the same one, with upper and lower
    // case treated alike: exp matches EXP and a matches A. A module against no module is accepted
    // for O1 and O2, but O1 started twice collides even then. An OBS_END in between frees O1 for
    // another start.
    const struct {
        std::vector<std::string> lines;
        Messages messages;
    } cases[] = {
        {{"+00:01:00 EXP OBS_START O1", "+00:02:00 EXP OBS_START O1(OBS_MODULE=A)"},
         {IRError("Concurrent execution of observation O1")}},
        {{"+00:01:00 EXP OBS_START O1(OBS_MODULE=A)", "+00:02:00 EXP OBS_START O2",
          "+00:03:00 OTHER OBS_START O3"},
         {}},
        {{"+00:01:00 EXP OBS_START O1", "+00:02:00 exp OBS_START O2"},
         {IRError("Concurrent observations for experiment exp"), IRInfo("For OBS O2 and OBS O1")}},
        {{"+00:01:00 EXP OBS_START O1(OBS_MODULE=A)", "+00:02:00 EXP OBS_START O1(OBS_MODULE=a)"},
         {IRError("Concurrent observations for exp EXP module a"), IRInfo("For observation O1")}},
        {{"+00:01:00 EXP OBS_START O1", "+00:02:00 EXP OBS_END O1", "+00:03:00 EXP OBS_START O1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        IRReleaseLists();
        IRResetObservations();
        level_->hasPreviousTime = 0;
        EXPECT_EQ(ProcessLines(c.lines), c.messages);
        // A case with messages loses one line: two lines with a collision leave 2 - 1 = 1 entry,
        // while three lines without one leave 3.
        EXPECT_EQ(IRNrOfTimelineEntries, static_cast<int32_t>(c.lines.size() - (c.messages.empty() ? 0 : 1)));
    }
}

TEST_F(IRObservationEntriesTest, EndClosesTheStartWithItsDuration)
{
    EXPECT_TRUE(ProcessLines({"+00:01:00 EXP OBS_START O1", "+00:02:00 EXP OBS_START O2(OBS_MODULE=A)",
                              "+00:05:00 EXP OBS_END O1"})
                    .empty());
    const IRObservationDef_t* start = IRTimelineEntry[0]->observationDef;
    EXPECT_DOUBLE_EQ(start->startTime, 60.0);
    // From +00:01:00 to +00:05:00 is 300 - 60 = 240 seconds, written into the start entry once the
    // end has arrived.
    EXPECT_DOUBLE_EQ(start->duration, 240.0);
    EXPECT_EQ(start->endDef, IRTimelineEntry[2]->observationDef);
    EXPECT_EQ(IRTimelineEntry[2]->observationDef->isEnd, 1);
    ASSERT_NE(IRObservationHead, nullptr);
    // Closing O1 takes it out of the list of open observations although it was opened before O2,
    // which is left as the single element.
    EXPECT_EQ(IRObservationHead->entry, IRTimelineEntry[1]);
    EXPECT_EQ(IRObservationHead->next, nullptr);
    // O1 is already closed, so a second end finds no start. The other four are refused for their
    // form: a parameter list, no name, an extra item and a quoted name.
    EXPECT_EQ(ProcessLines({"+00:06:00 EXP OBS_END O1", "+00:06:00 EXP OBS_END O2(P=1)", "+00:06:00 EXP OBS_END",
                            "+00:06:00 EXP OBS_END O2 x", "+00:06:00 EXP OBS_END \"O2\""}),
              (Messages{IRError("No matching OBS_START defined for OBS O1"), IRError("No parameters allowed on OBS_END"),
                        IRError("No observation found on OBS_END"), IRError("Excess items found after observation O2"),
                        IRError("Invalid observation identifier O2")}));
    EXPECT_EQ(IRNrOfTimelineEntries, 3);
}

// Written by StoreObservation, a plain function without access to a fixture object, so the results
// are kept at namespace level.
IRTimelineEntry_t* storedStart = nullptr;
IRTimelineEntry_t* storedEnd = nullptr;

void StoreObservation(IRTimelineEntry_t* start, IRTimelineEntry_t* end)
{
    storedStart = start;
    storedEnd = end;
}

// A start or end that is not a plain time gives duration 0 and goes to the hook; a tagged
// OBS_END counts as plain.
TEST_F(IRObservationEntriesTest, EventBasedObservationsGoToTheHook)
{
    quorngStoreEventBasedObs = StoreObservation;
    EXPECT_TRUE(ProcessLines({"AOS(COUNT=1) EXP OBS_START O1", "+00:05:00 EXP OBS_END O1"}).empty());
    EXPECT_EQ(storedStart, IRTimelineEntry[0]);
    EXPECT_EQ(storedEnd, IRTimelineEntry[1]);
    EXPECT_DOUBLE_EQ(IRTimelineEntry[0]->observationDef->duration, 0.0);
    // Cleared so that the next pair, with plain times at both ends, can prove that the hook is not
    // called.
    storedStart = nullptr;
    EXPECT_TRUE(ProcessLines({"+00:06:00 EXP OBS_START O2", "+00:08:00 EXP OBS_END O2"}).empty());
    EXPECT_EQ(storedStart, nullptr);
    EXPECT_DOUBLE_EQ(IRTimelineEntry[2]->observationDef->duration, 120.0);
}

TEST_F(IRObservationEntriesTest, ParametersAndProfiles)
{
    const IRObservationDef_t* o =
        Start("O1(OBS_MODULE=M PRIME=TRUE RIDER=false PTR_SNIPPET_ID=S1 POWER_PROFILE=00:00:00 5 END -00:00:10 3 "
              "DATA_VOLUME_ENVELOPE=00:00:00 100 END 0 FLOW_DATA_RATE=F 00:00:00 8 FLOW_DATA_VOLUME=G AVERAGE "
              "00:00:00 4 END 0 X=1)");
    EXPECT_EQ(TakeMessages(), Messages{});
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->obsId, "O1");
    EXPECT_STREQ(o->module, "M");
    EXPECT_EQ(o->isPrime, 1);
    EXPECT_EQ(o->isRider, 0);
    EXPECT_STREQ(o->ptrSnippetId, "S1");
    // After END a delta counts from the end of the observation and is stored one lower, so -10
    // becomes -11. A zero delta at the end thus becomes -1 and stays apart from the 0 of the
    // start. In the data volume below, END 0 names no delta: the 0 is the value, and its delta is
    // that -1.
    EXPECT_EQ(IRProfilePoints(o->powerValues, o->nrOfPowerValues), (Points{{0.0, 5.0}, {-11.0, 3.0}}));
    EXPECT_EQ(IRProfilePoints(o->dataVolumeValues, o->nrOfDataVolumes), (Points{{0.0, 100.0}, {-1.0, 0.0}}));
    ASSERT_EQ(o->nrOfFlowDataRates, 1);
    EXPECT_EQ(IRProfilePoints(o->flowDataRate[0]->values, o->flowDataRate[0]->nrOfValues), (Points{{0.0, 8.0}}));
    ASSERT_EQ(o->nrOfFlowDataVolumes, 1);
    EXPECT_EQ(o->flowDataVolume[0]->isAverage, 1);
    // Keywords with a field of their own are not counted here; X has none and is kept as a general
    // parameter.
    ASSERT_EQ(o->nrOfParameters, 1);
    EXPECT_STREQ(o->parameter[0]->name, "X");
}

TEST_F(IRObservationEntriesTest, RefusedParameters)
{
    // The messages listed are those before the closing one that names the parameter. Some
    // conflicts appear in both orders: an average data volume and a data rate exclude each other
    // whichever comes first.
    const struct {
        const char* observation;
        Messages messages;
    } cases[] = {
        {"O1(POWER_PROFILE=00:00:00 5 END -00:00:10 3 -00:00:05 4)",
         {IRError("Expected another end time based delta time")}},
        {"O1(POWER_PROFILE=00:00:00 5 END +00:00:10 3)",
         {IRError("Invalid power profile delta time +00:00:10"), IRInfo("Delta time values should not be after end")}},
        {"O1(POWER_PROFILE=00:00:00 5 END END -00:00:10 3)", {IRError("End time reference tag already found")}},
        {"O1(POWER_PROFILE=00:00:00 5 END)",
         {IRError("Incomplete power profile resource value"), IRInfo("No delta time found after the end time tag")}},
        {"O1(DATA_RATE_PROFILE=00:00:00 5 END 0 END 6)", {IRError("Invalid data rate profile zero delta time")}},
        {"O1(DATA_RATE_PROFILE=00:00:00 5 DATA_VOLUME_PROFILE=AVERAGE 00:00:00 1)",
         {IRError("Average data volume profile not allowed"), IRInfo("Data rate profile already available")}},
        {"O1(DATA_VOLUME_PROFILE=AVERAGE 00:00:00 1 DATA_RATE_PROFILE=00:00:00 5)",
         {IRError("Data date profile not allowed"), IRInfo("Average data volume profile already available")}},
        {"O1(DATA_VOLUME_PROFILE=AVERAGE 00:00:00 1 END 2)",
         {IRError("Non-zero data volume not allowed at end time"),
          IRInfo("In average data volume converted to data rate")}},
        {"O1(DATA_VOLUME_PROFILE=AVERAGE 00:00:00 1 AVERAGE)", {IRError("Average data volume tag already found")}},
        {"O1(PRIME=YES)", {IRError("Invalid value YES (expected <TRUE|FALSE>)")}},
        {"O1(OBS_MODULE=M-1)", {IRError("Invalid observation module identifier M-1")}},
        {"O1(FLOW_DATA_RATE=F)", {IRError("No values defined for profile of flow F")}},
        {"O1(FLOW_DATA_VOLUME=F AVERAGE 00:00:00 1 FLOW_DATA_RATE=F 00:00:00 2)",
         {IRError("DR profile for flow F already defined"), IRInfo("In average data volume converted to data rate")}},
        {"O1(FLOW_DATA_RATE=F 00:00:00 2 FLOW_DATA_VOLUME=F AVERAGE 00:00:00 1)",
         {IRError("DV profile for flow F already defined"), IRInfo("In average data volume converted to data rate")}},
        {"O1(P-1=2)", {IRError("Invalid identifier P-1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.observation);
        EXPECT_EQ(Start(c.observation), nullptr);
        Messages messages = TakeMessages();
        ASSERT_FALSE(messages.empty());
        // rfind with position 0 tests for a prefix. This last message is checked here once and
        // then removed, so the table need not repeat it; back() needs the assertion that the list
        // is not empty.
        EXPECT_EQ(messages.back().text.rfind("In parameter ", 0), 0u);
        messages.pop_back();
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(IRObservationHead, nullptr);
    }
}

TEST_F(IRObservationEntriesTest, StartLineErrors)
{
    EXPECT_EQ(ProcessLines({"+00:01:00 EXP OBS_START", "+00:01:00 EXP OBS_START \"O1\"",
                            "+00:01:00 EXP OBS_START O1 x"}),
              (Messages{IRError("No observation found on OBS_START"), IRError("Invalid observation identifier O1"),
                        IRError("Excess items found after observation O1")}));
    // SOC is accepted as the experiment of an observation and sets a flag on it, whereas an
    // activity for SOC is refused.
    EXPECT_EQ(ProcessLines({"+00:02:00 SOC OBS_START O1"}), Messages{});
    ASSERT_EQ(IRNrOfTimelineEntries, 1);
    EXPECT_EQ(IRTimelineEntry[0]->observationDef->isSOC, 1);
    EXPECT_EQ(level_->nrOfInfoMessages, 0);
}

TEST_F(IRObservationEntriesTest, Activities)
{
    EXPECT_TRUE(ProcessLines({"+00:01:00 EXP ACTIVITY ACT_1(P=1 Q)"}).empty());
    ASSERT_EQ(IRNrOfTimelineEntries, 1);
    const IRActivityDef_t* activity = IRTimelineEntry[0]->activityDef;
    EXPECT_STREQ(activity->experiment, "EXP");
    EXPECT_STREQ(activity->activity, "ACT_1");
    ASSERT_EQ(activity->nrOfParameters, 2);
    EXPECT_STREQ(activity->parameter[1]->name, "Q");
    EXPECT_EQ(ProcessLines({"+00:02:00 SOC ACTIVITY A", "+00:02:00 EXP ACTIVITY", "+00:02:00 EXP ACTIVITY \"A\"",
                            "+00:02:00 EXP ACTIVITY A(P-1)", "+00:02:00 EXP ACTIVITY A B"}),
              (Messages{IRError("Invalid SOC experiment for activity entry"), IRError("No activity found on ACTIVITY tag"),
                        IRError("Invalid activity identifier A"), IRError("Invalid identifier P-1"),
                        IRError("Excess items found after activity A")}));
    EXPECT_EQ(IRNrOfTimelineEntries, 1);
}

}  // namespace
