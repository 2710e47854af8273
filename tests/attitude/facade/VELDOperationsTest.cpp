// The facade's timeline, block, event, schedule and message operations on the fixtures.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeProfileList.h"
#include "BlockDefinition.h"
#include "BlockReference.h"
#include "DirectionDefinition.h"
#include "FacadeRig.h"
#include "PointingBlock.h"

namespace {

using Texts = FacadeRig::Texts;

// The timeline is loaded together with the definitions and predefined blocks before each test, so
// tests that cut, reload or clear it do not affect one another.
struct VELDOperationsTest : FacadeRig, ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(veld->initialise(definitions.c_str(), nullptr, predefined.c_str(), timeline.c_str(), false))
            << ::testing::PrintToString(messages());
    }

    // The definition comes from this facade, so names and references used in it belong to the
    // facade under test.
    orvo::BlockDefinition newBlock() const { return orvo::BlockDefinition(veld->getNewBlockDefinition()); }

    // A block bound to the facade: boresight +Z pointing inertially at +X.
    orvo::BlockDefinition inertialBlock() const
    {
        // This function without arguments hides the two-argument one of FacadeRig inside the
        // fixture. Unlike that one, it makes no HGA request.
        orvo::BlockDefinition block = newBlock();
        orvo::DirectionDefinition boresight(veld->getNewDirectionDefinition());
        const double z[3] = {0.0, 0.0, 1.0};
        boresight.setCoordinates(z, AnalyticEnvironment::SC_FRAME);
        orvo::DirectionDefinition target(veld->getNewDirectionDefinition());
        const double x[3] = {1.0, 0.0, 0.0};
        target.setCoordinates(x, AnalyticEnvironment::EME2000);
        EXPECT_TRUE(block.setBoresight(boresight, false));
        EXPECT_TRUE(block.setInertialPointing(target));
        EXPECT_TRUE(block.setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, true));
        return block;
    }
};

// The order in the text gives the indices used in the tests: DIST is 0 and RATE is 1.
const std::string EVENTS = "<eventDefinition><event name='DIST' type='DISTANCE_TO_OBJECT'><object ref='MARS'/></event>"
                           "<event name='RATE' type='TOTAL_BODY_RATE'/></eventDefinition>";

} // namespace

TEST_F(VELDOperationsTest, TimelineEntriesAreReachedByIndex)
{
    EXPECT_FALSE(veld->isTimelineEmpty());
    // An index outside the timeline gives a null pointer and one error. The second error replaces
    // the first, as the comparisons with a single message show.
    EXPECT_EQ(veld->getTimelineBlock(-1), nullptr);
    EXPECT_EQ(messages(), Texts{"E: Timeline block index -1 out of range"});
    EXPECT_EQ(veld->getTimelineBlock(3), nullptr);
    EXPECT_EQ(messages(), Texts{"E: Timeline block index 3 out of range"});
    ASSERT_NE(veld->getTimelineBlock(0), nullptr);
    // The successful lookup just before has cleared the error of index 3, so the status is back to
    // 0.
    EXPECT_EQ(veld->getMessageStatus(), 0);

    // Cutting the range drops the entries outside it and keeps the others.
    veld->setTimelineTimeRange(3600.0, 7200.0);
    EXPECT_EQ(veld->getNrOfTimelineBlocks(), 2);

    // (t0, 0) is read as no range: the timeline's own range is taken.
    ASSERT_TRUE(veld->loadTimeline(3000.0, 0.0, timeline.c_str(), false, false))
        << ::testing::PrintToString(messages());
    double start = 0.0;
    double end = 0.0;
    // The reload also undoes the cut to 7200. The range starts at 3600 and not at the 3000 passed
    // in, and it ends at 10800.
    ASSERT_TRUE(veld->getTimelineTimeRange(start, end));
    EXPECT_EQ(start, 3600.0);
    EXPECT_EQ(end, 10800.0);

    // The elements are left open, so parsing fails. The last message names the step that failed,
    // after those of the parser.
    const std::string broken = "<prm><body>";
    EXPECT_FALSE(veld->loadTimeline(broken.c_str(), false));
    EXPECT_EQ(messages().back(), "I: During timeline blocks parsing");

    veld->timelinecleanup();
    EXPECT_TRUE(veld->isTimelineEmpty());
}

TEST_F(VELDOperationsTest, BlocksAreFoundByNameIndexAndText)
{
    orvo::BlockDefinition block = newBlock();
    // Other tests write this name as MNT_FIXED; the lookup is expected to ignore case.
    EXPECT_TRUE(veld->getBlockByName("mnt_fixed", block));
    // Timeline blocks carry no names that can be looked up; a null name reads as empty.
    for (const char* name : {"OBS", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(veld->getBlockByName(name, block));
        EXPECT_EQ(messages(), Texts{"I: Imposible to return a valid block definition"});
    }
    EXPECT_TRUE(veld->getBlockByIndex(0, block));
    // An index past the end fails with the same message as an unknown name, so callers cannot tell
    // the two apart by text.
    EXPECT_FALSE(veld->getBlockByIndex(99, block));
    EXPECT_EQ(messages(), Texts{"I: Imposible to return a valid block definition"});

    const std::string text = "<block ref='OBS'><attitude ref='inertial'><boresight ref='SC_Z'/>"
                             "<target frame='EME2000'><x>0</x><y>1</y><z>0</z></target></attitude></block>";
    // The last argument asks for the earlier messages to be dropped first.
    EXPECT_TRUE(veld->getBlockFromDefinition(text.c_str(), block, true)) << ::testing::PrintToString(messages());
    EXPECT_FALSE(veld->getBlockFromDefinition(nullptr, block, true));
    EXPECT_EQ(messages().back(), "I: Imposible to return a valid block definition");
    // Without a reset the messages of the call before stay.
    const int count = veld->getNrOfMessages();
    // Empty text fails like null text, but with the reset off the new messages are added to the
    // old ones, so the count has to grow.
    EXPECT_FALSE(veld->getBlockFromDefinition("", block, false));
    EXPECT_GT(veld->getNrOfMessages(), count);
}

TEST_F(VELDOperationsTest, BlocksAreComparedAndDescribed)
{
    // A reference to a normal slew stands for no block definition. Both the comparison and the
    // block information fail on it.
    orvo::BlockReference slew(orvo::BlockReference::NORMAL_SLEW);
    orvo::BlockReference byName("MNT_FIXED");
    bool equal = true;
    EXPECT_FALSE(veld->checkIfBlocksAreEqual(slew, byName, equal));
    const Texts failed = messages();
    // Must hold before the last two messages are picked out below, since going back two from the
    // end needs that many elements. The outermost step is reported last.
    ASSERT_GE(failed.size(), 2u);
    EXPECT_EQ(Texts(failed.end() - 2, failed.end()),
              (Texts{"I: When resolving first block reference", "I: When checking if blocks are equal"}));

    ASSERT_TRUE(veld->checkIfBlocksAreEqual(byName, byName, equal)) << ::testing::PrintToString(messages());
    EXPECT_TRUE(equal);

    orvo::AttitudeDefinitions::BlockInfo_s info;
    ASSERT_TRUE(veld->getBlockInfo(byName, info)) << ::testing::PrintToString(messages());
    EXPECT_TRUE(info.isMaintenanceBlock);
    EXPECT_FALSE(info.isCapture);

    orvo::BlockDefinition captured = inertialBlock();
    orvo::BlockDefinition capture = newBlock();
    // The capture time of 42 given here is what the block information must return.
    ASSERT_TRUE(capture.setCapturePointing(42.0, nullptr, false));
    ASSERT_TRUE(capture.setCaptureBlockDef(&captured, nullptr));
    orvo::BlockReference byDefinition(&capture);
    // Set by hand to a wrong value, so that the false expected below proves the call overwrites
    // the field instead of leaving an old answer in a reused structure.
    info.isMaintenanceBlock = true;
    ASSERT_TRUE(veld->getBlockInfo(byDefinition, info)) << ::testing::PrintToString(messages());
    EXPECT_TRUE(info.isCapture);
    EXPECT_EQ(info.captureTime, 42.0);
    EXPECT_FALSE(info.isMaintenanceBlock);
    EXPECT_FALSE(info.isComposite);
    EXPECT_FALSE(info.hasPhaseAngleRef);

    EXPECT_FALSE(veld->getBlockInfo(slew, info));
    EXPECT_EQ(messages().back(), "I: When getting block information");
}

TEST_F(VELDOperationsTest, EventsAreForwardedWithTheirChecks)
{
    ASSERT_TRUE(veld->initialiseEvents(EVENTS.c_str())) << ::testing::PrintToString(messages());
    int index = -1;
    ASSERT_TRUE(veld->getEventIndex("RATE", index));
    EXPECT_EQ(index, 1);
    // A null name is handled as an empty one, which is why the message ends right after "event ".
    EXPECT_FALSE(veld->getEventIndex(nullptr, index));
    EXPECT_EQ(messages(), Texts{"E: EventHandler: Cannot get index for event "});

    // One buffer for every facade: the second name replaces the first.
    const char* first = veld->getEventName(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "DIST");
    FacadeRig other;
    ASSERT_TRUE(other.veld->initialiseEvents(EVENTS.c_str()));
    const char* second = other.veld->getEventName(1);
    // Compares the addresses, not the texts. The pointer got from the first facade now reads RATE,
    // so a caller who needs a name for longer has to copy it before the next call on whichever
    // facade.
    EXPECT_EQ(second, first);
    EXPECT_STREQ(first, "RATE");
    EXPECT_EQ(veld->getEventName(5), nullptr);

    EXPECT_TRUE(veld->getEventNeedsAttitude(1));
    EXPECT_TRUE(veld->getEventIsParametric(1));

    // Initialising the block handler clears the events.
    ASSERT_TRUE(initialiseDefinitions());
    // Events therefore have to be initialised after the block definitions, never before them.
    EXPECT_FALSE(veld->getEventIndex("RATE", index));

    // Without a parameter table both computing and initialising events are refused, and the last
    // message says which of the two was tried.
    FacadeRig unconfigured(false);
    orvo::AttitudeProfileList profiles;
    std::vector<orvo::EventDefinitions::EventData_s> windows;
    EXPECT_FALSE(unconfigured.veld->computeEvents({0}, profiles, 0.0, 0.0, windows));
    EXPECT_EQ(unconfigured.messages().back(), "I: Impossible to compute events with invalid configuration");
    EXPECT_FALSE(unconfigured.veld->initialiseEvents(EVENTS.c_str()));
    EXPECT_EQ(unconfigured.messages().back(), "I: Impossible to initialise the module with invalid configuration");
}

TEST_F(VELDOperationsTest, ScheduleIsForwarded)
{
    // A null schedule is accepted, but nothing counts as loaded afterwards.
    EXPECT_TRUE(veld->initialiseSchedule(nullptr));
    EXPECT_FALSE(veld->getScheduleIsLoaded());
    const std::string schedule = fileContents(dataPath("facade/data/schedule_duplicate_priority.xml"));
    // Set before the schedule is read, so that the messages from reading it carry this name.
    veld->setScheduleFileTraceData("schedule.xml");
    EXPECT_FALSE(veld->initialiseSchedule(schedule.c_str()));
    EXPECT_EQ(veld->getMessageStatus(), orvo::MessageDefinitions::MS_ERROR);
    EXPECT_STREQ(veld->getMessageText(0),
                 "AttitudeSchedule: Observations with duplicate scheduling priority found");
    EXPECT_EQ(veld->getMessage(0)->fileTrace, "schedule.xml");
    // Duplicate priorities make the call return false, yet the schedule stays loaded with its
    // errors flagged, and its time range and blocks can still be read. The return value alone does
    // not tell whether there is a schedule.
    EXPECT_TRUE(veld->getScheduleIsLoaded());
    EXPECT_TRUE(veld->getScheduleHasErrors());
    double start = 0.0;
    double end = 0.0;
    EXPECT_TRUE(veld->getScheduleTimeRange(start, end));
    EXPECT_EQ(veld->getAttitudeBlockVector().size(), 1u);
}

TEST_F(VELDOperationsTest, MessagesAreReadWithoutReset)
{
    orvo::BlockDefinition block = newBlock();
    EXPECT_FALSE(veld->getBlockByName("NONE", block));
    // The second pass would find nothing if one of these getters cleared the messages.
    for (int pass = 0; pass < 2; pass++) {
        EXPECT_EQ(veld->getMessageStatus(), orvo::MessageDefinitions::MS_INFO);
        EXPECT_EQ(veld->getTotalNrOfMessages(), 1);
        EXPECT_EQ(veld->getNrOfMessages(), 1);
        EXPECT_STREQ(veld->getMessageText(0), "Imposible to return a valid block definition");
        // With one message, index 0 is the only valid one; both 1 and -1 give null instead of
        // reading outside the list.
        EXPECT_EQ(veld->getMessage(1), nullptr);
        EXPECT_EQ(veld->getMessage(-1), nullptr);
        EXPECT_EQ(veld->getMessageText(1), nullptr);
        EXPECT_EQ(veld->getMessageList().size(), 1u);
    }
    // A resetting operation that reports nothing leaves status and counts at 0.
    EXPECT_FALSE(veld->isTimelineEmpty());
    EXPECT_EQ(veld->getMessageStatus(), 0);
    EXPECT_EQ(veld->getTotalNrOfMessages(), 0);
    EXPECT_TRUE(veld->getMessageList().empty());
}

TEST_F(VELDOperationsTest, BulkEventsServeRelativeBlockTimes)
{
    // A dialect that reads event-relative block times, on the predefined blocks read before.
    ASSERT_TRUE(veld->setMissionSpecific(orvo::ConfigDefinitions::MISSION_TERN));
    std::string state = "AOS";
    std::string quorState = "AOS_QUOR";
    // The events are inserted between the start and stop calls. The last argument numbers the
    // occurrences of AOS, and the timeline text below picks one by that count.
    ASSERT_TRUE(veld->startBulkEventInsertion());
    ASSERT_TRUE(veld->insertExtEventInstace(3600.0, state, quorState, 1));
    ASSERT_TRUE(veld->insertExtEventInstace(7200.0, state, quorState, 2));
    ASSERT_TRUE(veld->stopBulkEventInsertion());
    const std::string relative =
        "<prm><header><ICDversion>1.6</ICDversion></header><body><segment name='MTP_001'>"
        "<metadata><include href='FDDF.xml'/></metadata><data><timeline frame='SC'><block ref='MNT_FIXED'>"
        "<startTime ref='fromEvent'><event>AOS</event><count>2</count>"
        "<eventDelta units='dhms'>00:10:00</eventDelta></startTime>"
        "<endTime>2000-01-01T15:00:00</endTime></block></timeline></data></segment></body></prm>";
    ASSERT_TRUE(veld->loadTimeline(relative.c_str(), false)) << ::testing::PrintToString(messages());
    double start = 0.0;
    double end = 0.0;
    ASSERT_TRUE(veld->getTimelineTimeRange(start, end));
    // The second AOS is at 7200 and the offset of 00:10:00 adds 600 s, which gives 7800.
    EXPECT_EQ(start, 7800.0);
    // The end is absolute: 15:00 on 2000-01-01 is three hours, or 10800 s, after time zero at
    // 12:00 that day.
    EXPECT_EQ(end, 10800.0);

    // Without the events the time cannot be resolved.
    EXPECT_TRUE(veld->cleanExtEvents());
    // The same text loaded a moment ago, so the removed events are the sole reason for the
    // failure.
    EXPECT_FALSE(veld->loadTimeline(relative.c_str(), false));
    EXPECT_EQ(messages().back(), "I: During timeline blocks parsing");
}

// A checked timeline is initialised with full profiles and gives its attitude at a time inside
// it; outside the timeline the update fails.
TEST_F(VELDOperationsTest, InitialisedTimelineGivesTheAttitudeInside)
{
    // The order is check, initialise, then update. The first argument of the initialisation asks
    // for the full profiles that the flag below reports.
    ASSERT_TRUE(veld->checkTimeline(false)) << ::testing::PrintToString(messages());
    ASSERT_TRUE(veld->initTimeline(true, nullptr, false)) << ::testing::PrintToString(messages());
    bool full = false;
    EXPECT_TRUE(veld->getTimelineIsInitialised(full));
    EXPECT_TRUE(full);
    orvo::TimelineDefinitions::AttitudeData_s data{};
    // The time 5400 lies inside the timeline, which runs from 3600 to 10800; 100000 further down
    // lies well after its end.
    ASSERT_TRUE(veld->updateTimeline(5400.0, orvo::TimelineDefinitions::CT_NO_CHECKS, data))
        << ::testing::PrintToString(messages());
    double norm = 0.0;
    for (double component : data.quaternion) {
        norm += component * component;
    }
    // The squared components of an attitude quaternion add up to 1, so this checks that a proper
    // rotation was written without fixing its direction.
    EXPECT_NEAR(norm, 1.0, 1e-12);
    EXPECT_FALSE(veld->updateTimeline(100000.0, orvo::TimelineDefinitions::CT_NO_CHECKS, data));
}
