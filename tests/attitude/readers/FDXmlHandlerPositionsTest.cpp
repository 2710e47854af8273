/*
 * Checks how position elements are read into a PositionDefinition, as a reference, as a landmark
 * with Cartesian coordinates or as a landmark on a surface. The read helper loads the text of a
 * case under its parse type, drops the messages of that step and passes the root node to the
 * handler. The first test asks the stored values back, with lengths in metres and angles in
 * degrees. The second is a table of refused elements and compares the complete message list of
 * each.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefinitionReaderRig.h"

using orvo::FDXmlHandler;
using orvo::PositionDefinition;

namespace {

const FDXmlHandler::ParseType_e EVENT = FDXmlHandler::EVENT_DEFINITIONS;

// X is in kilometres while Y and Z are in metres, so a reader that applied one unit to the whole
// vector would be noticed. The origin that such a landmark needs is left to the caller.
std::string cartesian(const std::string& frame, const std::string& x)
{
    return "<position frame='" + frame + "'><x units='km'>" + x + "</x><y units='m'>2</y><z units='m'>3</z></position>";
}

class FDXmlHandlerPositionsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body with a rig that is not ready.
    void SetUp() override { ASSERT_TRUE(rig.ready); }

    // Uses the text and the parse type of the case and nothing else. Comparing the result and the
    // messages is left to the caller, which is why the first test can pass empty message lists.
    bool read(const ReaderCase& testCase, PositionDefinition& position)
    {
        const XmlNode* node = rig.root(testCase.xml, testCase.parseType);
        // Drops what the load reported and what an earlier read left, so that the messages
        // afterwards come from parsePositionDef.
        rig.clearMessages();
        return rig.handler.parsePositionDef(node, position);
    }

    DefinitionReaderRig<FDXmlHandler> rig;
};

TEST_F(FDXmlHandlerPositionsTest, NamesReferencesAndCoordinatesAreStored)
{
    PositionDefinition named(rig.registry());
    ASSERT_TRUE(read({FIXED, "<orbit name='SITE' ref='mars'/>", true, {}}, named));
    std::string text;
    EXPECT_TRUE(named.getCurrentName(text));
    EXPECT_EQ(text, "SITE");
    EXPECT_TRUE(named.getReferenceName(text));
    // The reference is stored as written, in lower case, and is not replaced by the name of a
    // known object.
    EXPECT_EQ(text, "mars");
    // Follows from the parse type: set for fixed definitions, not set for the user definition
    // below.
    EXPECT_TRUE(named.getIsPredefined());

    // Frame and origin are matched in any case; 1.5 km is 1500 m.
    PositionDefinition landmark(rig.registry());
    ASSERT_TRUE(
        read({USER, "<orbit name='L'>" + cartesian("mars_fixed", "1.5") + "<origin ref='Phobos'/></orbit>", true, {}},
             landmark));
    EXPECT_FALSE(landmark.getIsPredefined());
    int object = -1;
    int frame = -1;
    double xyz[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(landmark.getLandmark(object, frame, xyz));
    // The origin Phobos is stored as the TARGET object, the one origin accepted for Cartesian
    // landmarks.
    EXPECT_EQ(object, AnalyticEnvironment::TARGET);
    EXPECT_EQ(frame, AnalyticEnvironment::MARS_FIXED);
    EXPECT_EQ(xyz[0], 1500.0);
    EXPECT_EQ(xyz[1], 2.0);
    EXPECT_EQ(xyz[2], 3.0);

    // A spherical landmark stands on the named surface; its altitude is 0 unless given.
    rig.addNamed("BALL", rig.sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6));
    // The first pass has no altitude element and expects 0; the second gives 2 km and expects 2000
    // m.
    for (const std::string& altitude : {std::string(), std::string("<altitude units='km'>2</altitude>")}) {
        PositionDefinition spherical(rig.registry());
        ASSERT_TRUE(read({TIMELINE,
                          "<target><position surface='BALL'><lon units='deg'>10</lon><lat units='rad'>0.5</lat>" +
                              altitude + "</position></target>",
                          true,
                          {}},
                         spherical));
        orvo::SurfaceDefinition surface(rig.registry());
        double longitude = 0.0;
        double latitude = 0.0;
        // Starts at -1, so the altitude of 0 must have been written by the getter and cannot be a
        // leftover.
        double height = -1.0;
        ASSERT_TRUE(spherical.getLandmark(surface, longitude, latitude, height));
        EXPECT_EQ(longitude, 10.0);
        // Half a radian is converted to degrees, about 28.65, and the conversion rounds, so this
        // comparison allows a few units in the last place. The longitude was given in degrees and
        // is compared exactly.
        EXPECT_DOUBLE_EQ(latitude, 0.5 * 180.0 / M_PI);
        EXPECT_EQ(height, altitude.empty() ? 0.0 : 2000.0);
    }

    // An empty position element leaves the position undefined; an origin is then ignored.
    PositionDefinition empty(rig.registry());
    ASSERT_TRUE(read({PREDEFINED, "<target><position/><origin ref='SUN'/></target>", true, {}}, empty));
    // The origin beside an empty position is dropped without a message.
    EXPECT_EQ(rig.messages().size(), 0u);
    // Starts as a real type, so the return value is what tells that the position is undefined.
    PositionDefinition::PositionType_e type = PositionDefinition::OBJECT;
    EXPECT_FALSE(empty.getPositionType(type));
}

TEST_F(FDXmlHandlerPositionsTest, EachProblemIsReportedWithItsLineAndTheContextLast)
{
    const std::string fixedContext = handlerInfo("When parsing fixed position definition");
    // Supplies the one accepted origin and closes the element, so the cases that end with it fail
    // over their position alone.
    const std::string landmarkEnd = "<origin ref='PHOBOS'/></orbit>";
    const std::vector<ReaderCase> cases = {
        // Names: mandatory at the top of definitions files, refused in blocks and events.
        {USER,
         "\n<orbit ref='MARS'/>",
         false,
         {tracedError(USER, 2, "Position name mandatory on user definition"),
          handlerInfo("When parsing user defined position definition")}},
        {FIXED,
         "<orbit ref='MARS'/>",
         false,
         {tracedError(FIXED, 1, "Position name mandatory on fixed definition"), fixedContext}},
        {PREDEFINED,
         "<orbit\nname='A' ref='MARS'/>",
         false,
         {tracedError(PREDEFINED, 2, "Position name not allowed in predefined block"),
          handlerInfo("When parsing predefined block position definition")}},
        {TIMELINE,
         "<orbit name='A' ref='MARS'/>",
         false,
         {tracedError(TIMELINE, 1, "Position name not allowed in timeline block"),
          handlerInfo("When parsing timeline block position definition")}},
        {EVENT,
         "<orbit name='A' ref='MARS'/>",
         false,
         {tracedError(EVENT, 1, "Position name not allowed in event definition"),
          handlerInfo("When parsing event position definition")}},
        {FDXmlHandler::ATTITUDE_SCHEDULE,
         "<orbit name='A'/>",
         false,
         {tracedError(FDXmlHandler::ATTITUDE_SCHEDULE, 1, "Missing position element in position definition"),
          handlerInfo("When parsing position definition")}},
        // A reference takes no children; an unreadable reference ends the read at once.
        {FIXED,
         "<orbit name='A'\nref='MARS'><position/></orbit>",
         false,
         {tracedError(FIXED, 2, "No elements allowed when reference given"),
          handlerInfo("Position and origin are not allowed here"), fixedContext}},
        {FIXED,
         "<orbit ref=''><position/></orbit>",
         false,
         {tracedError(FIXED, 1, "Position name mandatory on fixed definition"),
          tracedError(FIXED, 1, "No value defined for attribute ref"), handlerInfo("When parsing string value"),
          fixedContext}},
        {FIXED,
         "<orbit name='A'/>",
         false,
         {tracedError(FIXED, 1, "Missing position element in position definition"), fixedContext}},
        // Cartesian landmarks: the target frame and the target object only, an origin required.
        {FIXED,
         "<orbit name='A'>\n" + cartesian("EME2000", "1") + landmarkEnd,
         false,
         {tracedError(FIXED, 2, "Invalid position frame EME2000"), handlerInfo("Only frame MARS_FIXED allowed here"),
          fixedContext}},
        {FIXED,
         "<orbit name='A'>" + cartesian("MARS_FIXED", "1") + "</orbit>",
         false,
         {tracedError(FIXED, 1, "Missing origin element in position definition"), fixedContext}},
        {FIXED,
         "<orbit name='A'>" + cartesian("MARS_FIXED", "1") + "\n<origin ref='MARS'/></orbit>",
         false,
         {tracedError(FIXED, 2, "Invalid origin reference MARS"),
          handlerInfo("Only origin reference PHOBOS allowed here"), fixedContext}},
        {FIXED,
         "<orbit name='A'><position frame='MARS_FIXED'>\n<x>1</x><z units='m'>x</z></position>" + landmarkEnd,
         false,
         {tracedError(FIXED, 1, "Mandatory element <y> not found in parent element <position>"),
          tracedError(FIXED, 2, "Missing units, required explicitly here"),
          handlerInfo("Expected a unit value of type Distance"), handlerInfo("When parsing real value 1"),
          handlerInfo("When parsing position X-coordinate"), tracedError(FIXED, 2, "Invalid real value x"),
          handlerInfo("When parsing position Z-coordinate"), fixedContext}},
        // Spherical landmarks: no origin, no frame beside the surface.
        {FIXED,
         "<orbit name='A'><position surface='S'><lon units='deg'>1</lon><lat units='deg'>2</lat></position>"
         "<origin ref='PHOBOS'/></orbit>",
         false,
         {handlerInfo("Origin is not allowed here"), fixedContext}},
        {FIXED,
         "<orbit name='A'><position surface='S'\nframe='MARS_FIXED'><lon units='deg'>1</lon>"
         "<lat units='deg'>2</lat></position></orbit>",
         false,
         {tracedError(FIXED, 2, "Unknown attribute \"frame\" found in element <position>"), fixedContext}},
        {FIXED,
         "<orbit name='A'><position surface='S'><lat units='deg'>2</lat><altitude>1</altitude></position></orbit>",
         false,
         {tracedError(FIXED, 1, "Mandatory element <lon> not found in parent element <position>"),
          tracedError(FIXED, 1, "Missing units, required explicitly here"),
          handlerInfo("Expected a unit value of type Distance"), handlerInfo("When parsing real value 1"),
          handlerInfo("When parsing altitude value"), fixedContext}},
    };
    for (const ReaderCase& testCase : cases) {
        // A new definition for each case, so that nothing stored before a refusal reaches the next
        // one.
        PositionDefinition position(rig.registry());
        EXPECT_EQ(read(testCase, position), testCase.succeeds) << testCase.xml;
        // Compared after the read, which fills the messages; order and count matter as well as the
        // texts.
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
    }
}

} // namespace
