/*
 * Feeds event definition texts to the handler and checks the resulting configurations, or the
 * messages when a text is refused. The texts are put together by the eventtext helpers and passed
 * to read(); the results are then looked up in handler.eventConfigs and handler.eventAggregates.
 * Several tests read more than once with the same handler, and the expected counts show that a
 * read does not add to the result of the one before. takeMessages() is called after each faulty
 * text, so that messages can be matched to the text that caused them.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "EventHandlerRig.h"

using orvo::EventHandler;

namespace {

using eventtext::definitions;
using eventtext::event;
using eventtext::vector;

const std::string PHOBOS_SURFACE = eventtext::phobosSurface();

// Tests reach the parsed result through config(), by the position of the event in the text, not by
// name. Refused events take no position.
struct EventDefinitionsTest : EventHandlerRig, ::testing::Test {
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs on a rig
    // that is not ready.
    void SetUp() override { ASSERT_TRUE(ready); }

    // at() throws for a bad index, so a missing event fails the test and does not read outside the
    // list.
    const EventHandler::EventConfig_s& config(int index) const { return handler.eventConfigs.at(index); }

    // The whole text must match, including the severity prefix, but its place among the messages
    // does not matter.
    bool hasMessage(const Texts& messages, const std::string& text) const
    {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
};

// An empty text and a null pointer both count as success with no events, not as a parse error.
TEST_F(EventDefinitionsTest, EmptyTextConfiguresNothing)
{
    EXPECT_TRUE(handler.initialiseEvents(""));
    EXPECT_TRUE(handler.initialiseEvents(nullptr));
    EXPECT_EQ(0, handler.getNrOfConfiguredEvents());
}

TEST_F(EventDefinitionsTest, ParseErrorNamesTheFileAndLine)
{
    // The file name has to be set before reading, because it is stored in each message as the
    // trace. Without it the placeholder checked at the end of this test is used.
    handler.setFileTraceData("events.xml");
    EXPECT_FALSE(read("<eventDefinition>\n<event>\n</eventDefinitions>"));
    // This has to be a fatal check, since the first message is dereferenced right after it. The
    // two messages are the parse error and the context line.
    ASSERT_GE(services.messages->getNrOfBufferedMessages(), 2);
    const auto* first = services.messages->getBufferedMessage(0);
    EXPECT_EQ(0u, first->text.find("EventHandler: Event definitions parse error: ")) << first->text;
    EXPECT_EQ("events.xml", first->fileTrace);
    EXPECT_EQ(3, first->lineTrace);
    EXPECT_EQ("I: EventHandler: When parsing event definitions", takeMessages().back());
    handler.resetFileTraceData();
    EXPECT_EQ("<event definitions>", handler.traceFile());
}

// Covers how periodic values are brought into range, how a unit changes that range, and when a
// threshold counts as set. The first event also shows that the type name may be written in lower
// case.
TEST_F(EventDefinitionsTest, ScalarSettingsAndUnits)
{
    ASSERT_TRUE(read(definitions(
        event("AZ", "target_azimuth",
              "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target><minValue>370</minValue>"
              "<maxValue>-20</maxValue><threshold>0</threshold><timeStep units='sec'>60</timeStep>") +
        event("AZ_RAD", "TARGET_AZIMUTH",
              "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target><outputUnit>rad</outputUnit>"
              "<minValue>7</minValue><maxValue>1</maxValue><threshold>0.5</threshold>") +
        event("AZ_FAR", "TARGET_AZIMUTH",
              "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target><minValue>1e300</minValue>"
              "<maxValue>5</maxValue>"))))
        << ::testing::PrintToString(takeMessages());
    ASSERT_EQ(3, handler.getNrOfConfiguredEvents());
    // Azimuth has a period of 360 degrees, so 370 becomes 370 - 360 = 10 and -20 becomes -20 + 360
    // = 340.
    EXPECT_EQ(10.0, config(0).minValue);
    EXPECT_EQ(340.0, config(0).maxValue);
    // A threshold of zero is accepted but counts as not set; the 0.5 of the second event does set
    // the flag.
    EXPECT_FALSE(config(0).hasThreshold);
    EXPECT_EQ(60.0, config(0).timeStep);
    EXPECT_EQ(1.0, config(0).tableUnitScale);
    EXPECT_EQ(1.0, config(0).outputUnitScale);
    EXPECT_NEAR(M_PI / 180.0, config(1).outputUnitScale, 1e-15);
    // Limits are given in the output unit, so here the period is 2 pi: 7 becomes about 0.717,
    // while the maximum of 1 is already in range.
    EXPECT_NEAR(7.0 - 2.0 * M_PI, config(1).minValue, 1e-12);
    EXPECT_TRUE(config(1).hasThreshold);
    // Subtracting 360 from 1e300 leaves a double unchanged, so reducing the value step by step
    // would never end. The test asks for a result inside the range, not for an exact value.
    EXPECT_TRUE(config(2).minValue >= 0.0 && config(2).minValue < 360.0);
    // The default plane axes pass the alignment check.
    ASSERT_NE(nullptr, config(0).planeX);
    ASSERT_NE(nullptr, config(0).planeY);
}

// The rows are filled by position and the first two members are both strings, so swapping children
// and type would still compile.
struct FaultCase {
    std::string children;
    std::string type;
    std::vector<std::string> expected;
};

// Each row is one event named X with a single kind of fault. The event must be refused, must leave
// nothing configured, and must report the listed messages.
TEST_F(EventDefinitionsTest, FaultyEventsAreRejectedWithTheirMessages)
{
    // Shared by the rows that need a valid target, so that the fault under test is the one
    // reported.
    const std::string target = "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target>";
    const std::string object = "<object ref='MARS'/>";
    // Some rows depend on a calculation or on several faults at once. The Sun angle minimum of -10
    // becomes 350 and so equals the maximum, which could mean an empty range or a full circle. The
    // rectangular field of view lacks its height and has a diameter too many, and both faults must
    // be reported in one read. The illumination threshold is tried on either side of its range,
    // with 150 and -5.
    const std::vector<FaultCase> cases = {
        {object + "<boresight frame='SC'><x>0</x><y>0</y><z>1</z></boresight>", "DISTANCE_TO_OBJECT",
         {"E: EventHandler: Unknown element <boresight> found in parent element <event>", "I: EventHandler: When parsing definition of event X"}},
        {"<minValue>5</minValue>", "SUB_SC_LOCAL_TIME",
         {"E: EventHandler: Incomplete periodic range found",
          "I: EventHandler: Both minimum and maximum shall be defined here"}},
        {object + "<minValue>5</minValue><maxValue>3</maxValue>", "DISTANCE_TO_OBJECT",
         {"E: EventHandler: Maximum value less than minimum value"}},
        {object + "<threshold>-1</threshold>", "DISTANCE_TO_OBJECT",
         {"E: EventHandler: Invalid threshold value found",
          "I: EventHandler: Threshold value shall be positive or zero"}},
        {object + "<timeStep units='sec'>0</timeStep>", "DISTANCE_TO_OBJECT",
         {"E: EventHandler: Zero time step not allowed"}},
        {"<object ref='SC'/>", "DISTANCE_TO_OBJECT", {"E: EventHandler: Spacecraft not allowed as object"}},
        {"<object ref='PHOBOS'/>" + PHOBOS_SURFACE, "OBJECT_OCCULTATION",
         {"E: EventHandler: PHOBOS not allowed as object", "I: EventHandler: Object cannot occult itself"}},
        {"<fovType>circular</fovType><diameter units='deg'>2</diameter><illumThreshold>150</illumThreshold>" + object,
         "FULL_OBJ_IN_FOV", {"E: EventHandler: Illumination threshold should be a value between 0 and 100"}},
        {"<fovType>circular</fovType><diameter units='deg'>2</diameter><illumThreshold>-5</illumThreshold>" + object,
         "FULL_OBJ_IN_FOV", {"E: EventHandler: Illumination threshold should be a value between 0 and 100"}},
        {"<fovType>rectangular</fovType><width units='deg'>2</width><diameter units='deg'>1</diameter>" + object,
         "FULL_OBJ_IN_FOV",
         {"E: EventHandler: Parameter <height> mandatory on FOV type RECTANGULAR",
          "E: EventHandler: Parameter <diameter> not allowed on FOV type RECTANGULAR"}},
        {"<fovType>custom</fovType><fovXPoints units='deg'>1 2 3</fovXPoints>"
         "<fovYPoints units='deg'>1 2 3 4</fovYPoints>" + object,
         "FULL_OBJ_IN_FOV",
         {"E: EventHandler: Inconsistent number of FOV X and Y points",
          "I: EventHandler: Found 3 X-points compared to 4 Y-points"}},
        {"<fovType>circular</fovType><diameter units='deg'>2</diameter>" + object + target, "FULL_OBJ_IN_FOV",
         {"E: EventHandler: Both target and object defined",
          "I: EventHandler: Event type FULL_OBJ_IN_FOV requires a target and object that are mutually exclusive"}},
        {"<fovType>circular</fovType><diameter units='deg'>2</diameter>", "FULL_OBJ_IN_FOV",
         {"E: EventHandler: No target or object defined"}},
        {"<thermalType>ZX</thermalType><minSunAngle units='deg'>-10</minSunAngle><minInclusive>true</minInclusive>"
         "<maxSunAngle units='deg'>350</maxSunAngle><maxInclusive>false</maxInclusive>",
         "THERMAL_CONSTRAINT",
         {"E: EventHandler: Sun angle maximum value equal to minimum value",
          "I: EventHandler: Note: this will result in an ambiguous range"}},
        {"<panelType>+x</panelType>" + vector("panelNormal", "SC", "0 0 1"), "PANEL_ILLUMINATION",
         {"E: EventHandler: Panel normal parameter not allowed"}},
        {"<panelType>normal</panelType>", "PANEL_SAA", {"E: EventHandler: Panel normal parameter not defined"}},
        {"", "FULL_ECLIPSE",
         {"E: EventHandler: No event surface or default surface defined",
          "I: EventHandler: Event type FULL_ECLIPSE requires a surface definition"}},
        {target + vector("boresight", "EME2000", "0 0 1"), "ANGULAR_DISTANCE",
         {"E: EventHandler: Invalid boresight direction definition",
          "I: EventHandler: Boresight shall be defined in the spacecraft frame"}},
        {"", "NO_SUCH_TYPE", {"E: EventHandler: Invalid event type NO_SUCH_TYPE"}},
    };
    for (const FaultCase& c : cases) {
        EXPECT_FALSE(read(definitions(event("X", c.type, c.children)))) << c.type << c.children;
        EXPECT_EQ(0, handler.getNrOfConfiguredEvents()) << c.type << c.children;
        // Collected inside the loop, before the next read, so that a message from one row cannot
        // satisfy another.
        const Texts messages = takeMessages();
        for (const std::string& text : c.expected) {
            // Further messages are allowed; a row lists the ones that matter, in no fixed order.
            EXPECT_TRUE(hasMessage(messages, text)) << text << "\n" << ::testing::PrintToString(messages);
        }
        // The line naming the event closes the list, after the messages that give the cause.
        EXPECT_EQ("I: EventHandler: When parsing definition of event X", messages.back());
    }
}

// The counterpart of the faulty cases: values on the edge of what is allowed. Illumination
// thresholds of 0 and 100 both pass, so the limits are inclusive.
TEST_F(EventDefinitionsTest, GeometricSettingsThatPass)
{
    const std::string object = "<object ref='MARS'/>";
    ASSERT_TRUE(read(definitions(
        event("ANG", "ANGULAR_DISTANCE",
              "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target>" + vector("boresight", "SC", "1 0 0")) +
        event("OPPOSITE", "FULL_OBJ_IN_FOV",
              "<fovType>rectangular</fovType><width units='deg'>2</width><height units='deg'>1</height>" +
                  vector("refAxis", "SC", "0 0 -1") + "<illumThreshold>100</illumThreshold>" + object) +
        event("CIRCLE", "FULL_OBJ_IN_FOV",
              "<fovType>circular</fovType><diameter units='deg'>2</diameter>" + vector("boresight", "SC", "0 -1 0") +
                  "<illumThreshold>0</illumThreshold>" + object) +
        event("THERMAL", "THERMAL_CONSTRAINT",
              "<thermalType>zx</thermalType><minSunAngle units='deg'>-10</minSunAngle><minInclusive>true</minInclusive>"
              "<maxSunAngle units='deg'>20</maxSunAngle><maxInclusive>false</maxInclusive>"))))
        << ::testing::PrintToString(takeMessages());
    ASSERT_EQ(4, handler.getNrOfConfiguredEvents());
    double axis[3];
    // The CIRCLE event gives a boresight of -Y and no reference axis. The axis it ends up with is
    // -Z, at right angles to that boresight, and not the +X that setDefaultRefAxis() supplies.
    ASSERT_TRUE(config(2).refAxis->getDirection(axis));
    EXPECT_NEAR(0.0, axis[0], 1e-12);
    EXPECT_NEAR(0.0, axis[1], 1e-12);
    EXPECT_NEAR(-1.0, axis[2], 1e-12);
    // The minimum of -10 is stored as 350 while the maximum stays 20. A minimum above the maximum
    // is valid here, as the range runs through zero.
    EXPECT_EQ(350.0, config(3).minSunAngle);
    EXPECT_EQ(EventHandler::THERMAL_ZX, config(3).thermalType);
}

// Names are compared without regard to case, so "dist" clashes with "DIST". The first definition
// stays and the later one is refused. read() returns false although two events were configured, so
// a false result does not mean an empty list.
TEST_F(EventDefinitionsTest, DuplicatesInAnyCaseAreRefusedAndReadingGoesOn)
{
    EXPECT_FALSE(read(definitions(event("DIST", "DISTANCE_TO_OBJECT", "<object ref='MARS'/>") +
                                  event("dist", "DISTANCE_TO_OBJECT", "<object ref='MARS'/>") +
                                  event("OTHER", "DISTANCE_TO_OBJECT", "<object ref='EARTH'/>"))));
    ASSERT_EQ(2, handler.getNrOfConfiguredEvents());
    // OTHER takes index 1, which shows that the refused duplicate left no gap.
    EXPECT_EQ("OTHER", config(1).name);
    EXPECT_TRUE(hasMessage(takeMessages(), "E: EventHandler: Event definition name dist already found"));
}

// An aggregate counts as one configured event, while its members are kept apart in
// eventAggregates. Each member is named after the aggregate and its reference, joined by an
// underscore.
TEST_F(EventDefinitionsTest, AggregateDefinesOneMemberPerReference)
{
    const std::string fov = "<fovType>circular</fovType><diameter units='deg'>2</diameter>";
    // The reference list is split at commas and the blank before EARTH is dropped, otherwise the
    // second member's name would contain it.
    ASSERT_TRUE(read(definitions("<eventAggregate name='AGG' type='full_obj_in_fov'>" + fov +
                                 "<object ref='MARS, EARTH'/></eventAggregate>\n")))
        << ::testing::PrintToString(takeMessages());
    ASSERT_EQ(1, handler.getNrOfConfiguredEvents());
    EXPECT_TRUE(config(0).isAggregate);
    ASSERT_EQ(1u, handler.eventAggregates.size());
    // This reference points into the result of the first read, so it must not be used after the
    // next one.
    const auto& members = handler.eventAggregates[0].events;
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ("AGG_MARS", members[0].name);
    EXPECT_EQ("AGG_EARTH", members[1].name);

    // An empty item is a failed member; the others are still read.
    EXPECT_TRUE(read(definitions("<eventAggregate name='AGG' type='FULL_OBJ_IN_FOV'>" + fov +
                                 "<object ref='MARS,,SC'/></eventAggregate>\n")));
    // Of the three items in "MARS,,SC" the empty one and the spacecraft fail, which leaves MARS.
    // The read as a whole still succeeds, unlike a read with a faulty single event.
    ASSERT_EQ(1u, handler.eventAggregates[0].events.size());
    const Texts messages = takeMessages();
    EXPECT_TRUE(hasMessage(messages, "E: EventHandler: Empty reference in aggregate reference list"));
    EXPECT_TRUE(hasMessage(messages, "E: EventHandler: Spacecraft not allowed as object"));

    // A type that is not allowed fails the aggregate itself, not just a member, so this read
    // returns false.
    EXPECT_FALSE(read(definitions("<eventAggregate name='AGG' type='TARGET_AZIMUTH'>" + fov +
                                  "<object ref='MARS'/></eventAggregate>\n")));
    EXPECT_TRUE(hasMessage(takeMessages(), "I: EventHandler: only FULL_OBJ_IN_FOV allowed in eventAggregate"));
}

} // namespace
