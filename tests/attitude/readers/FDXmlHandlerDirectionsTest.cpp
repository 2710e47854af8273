/*
 * Checks how direction elements are read into a DirectionDefinition: which kind is chosen from
 * children, attributes and operator, what is stored, and which messages appear in which order. The
 * read helper loads the XML, drops the messages of that step and hands the root node to the
 * handler; the tests then query the definition or compare the messages. One rig serves a whole
 * test, so state kept by the handler carries over from one read to the next, which the nesting
 * test relies on. The last test is a table of refused elements with the complete message list for
 * each.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefinitionReaderRig.h"
#include "DirectionDefinition.h"

using orvo::DirectionDefinition;
using orvo::FDXmlHandler;

namespace {

// The result holds no line break, so an error in one of its children is reported at the line where
// the caller placed the element.
std::string vectorIn(const std::string& element, const std::string& frame, const std::string& x, const std::string& y,
                     const std::string& z)
{
    return "<" + element + " frame='" + frame + "'><x>" + x + "</x><y>" + y + "</y><z>" + z + "</z></" + element + ">";
}

// The rotation of X about Z by 90 degrees.
const std::string ROTATION_GROUP = vectorIn("axis", "EME2000", "1", "0", "0") +
                                   vectorIn("rotationAxis", "EME2000", "0", "0", "1") +
                                   "<rotationAngle units='deg'>90</rotationAngle>";

class FDXmlHandlerDirectionsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body, so no direction is read with a
    // rig that is not ready.
    void SetUp() override { ASSERT_TRUE(rig.ready); }

    bool read(FDXmlHandler::ParseType_e parseType, const std::string& xml, DirectionDefinition& direction)
    {
        // The handler gets the node without a parse type, so the type given to this load is what
        // selects the rules for fixed, user or timeline input.
        const XmlNode* node = rig.root(xml, parseType);
        // Clearing after the load and before the read leaves just the reader's own messages to
        // compare, and also drops those of an earlier read in the same test.
        rig.clearMessages();
        return rig.handler.parseDirectionDef(node, direction);
    }

    // The static direction in the inertial frame of a direction read from the text.
    void expectDirection(FDXmlHandler::ParseType_e parseType, const std::string& xml, double x, double y, double z)
    {
        // The fatal checks below return from this helper alone; the calling test goes on with its
        // next direction.
        DirectionDefinition direction(rig.registry());
        ASSERT_TRUE(read(parseType, xml, direction)) << xml;
        // A read can succeed and still leave messages, so success and silence are checked
        // separately.
        EXPECT_EQ(rig.messages().size(), 0u) << xml;
        double vector[3] = {0.0, 0.0, 0.0};
        ASSERT_TRUE(direction.getDirection(vector)) << xml;
        // The tolerance is needed for the rotated directions: the cosine of 90 degrees, computed
        // in floating point from a rounded angle, is not exactly 0.
        EXPECT_NEAR(vector[0], x, 1e-12) << xml;
        EXPECT_NEAR(vector[1], y, 1e-12) << xml;
        EXPECT_NEAR(vector[2], z, 1e-12) << xml;
    }

    // Shared by the reads of one test. Gtest builds a new fixture for each test, so no handler
    // state passes between tests.
    DefinitionReaderRig<FDXmlHandler> rig;
};

TEST_F(FDXmlHandlerDirectionsTest, EachKindIsStoredThroughItsSetter)
{
    DirectionDefinition cartesian(rig.registry());
    // The frame is written in lower case and the vector has length 2, to show that frame names
    // match in any case and that the stored vector is scaled.
    ASSERT_TRUE(read(FIXED, "<dirVector name='Z' frame='eme2000'><x>0</x><y>0</y><z>2</z></dirVector>", cartesian));
    EXPECT_TRUE(cartesian.getIsPredefined());
    // The kind and the frame start with values that differ from the expected ones, so a getter
    // that left them untouched would be noticed.
    DirectionDefinition::CoordinatesType_e coordinatesType = DirectionDefinition::UNDEFINED_COORDINATES;
    int frame = -1;
    double vector[3] = {0.0, 0.0, 0.0};
    double latitude = 0.0;
    double longitude = 0.0;
    ASSERT_TRUE(cartesian.getCoordinates(coordinatesType, frame, vector, latitude, longitude));
    EXPECT_EQ(coordinatesType, DirectionDefinition::CARTESIAN);
    EXPECT_EQ(frame, AnalyticEnvironment::EME2000);
    EXPECT_EQ(vector[0], 0.0);
    EXPECT_EQ(vector[1], 0.0);
    // Divided by its length 2, the vector (0, 0, 2) becomes (0, 0, 1), which is exact in floating
    // point.
    EXPECT_EQ(vector[2], 1.0);

    DirectionDefinition spherical(rig.registry());
    ASSERT_TRUE(read(USER,
                     "<dirVector name='S' frame='MARS_FIXED'><lon units='deg'>30</lon>"
                     "<lat units='arcMin'>-60</lat></dirVector>",
                     spherical));
    EXPECT_FALSE(spherical.getIsPredefined());
    ASSERT_TRUE(spherical.getCoordinates(coordinatesType, frame, vector, latitude, longitude));
    EXPECT_EQ(coordinatesType, DirectionDefinition::SPHERICAL);
    EXPECT_EQ(frame, AnalyticEnvironment::MARS_FIXED);
    EXPECT_EQ(longitude, 30.0);
    // Angles come back in degrees whatever unit they were given in: -60 arc minutes divided by 60
    // are -1 degree.
    EXPECT_EQ(latitude, -1.0);

    // The derivative of an origin-target direction is a fixed definition's privilege.
    DirectionDefinition velocity(rig.registry());
    // The operator is capitalised here and in lower or upper case further down; its case makes no
    // difference.
    ASSERT_TRUE(read(FIXED,
                     "<dirVector name='V' operator='Derivative'><origin ref='MARS'/><target ref='SC'/></dirVector>",
                     velocity));
    orvo::PositionDefinition origin(rig.registry());
    orvo::PositionDefinition target(rig.registry());
    bool derivative = false;
    ASSERT_TRUE(velocity.getOriginTarget(origin, target, derivative));
    EXPECT_TRUE(derivative);
    int object = -1;
    // The end points come back as position definitions, so the object behind the target has to be
    // asked for in a second step.
    ASSERT_TRUE(target.getObject(object));
    EXPECT_EQ(object, AnalyticEnvironment::SC);

    // "Rotate" in any case; without the keyword a complete rotation group is built as well,
    // and a cross product replaces it.
    expectDirection(FIXED, "<dirVector name='R' ref='Rotate'>" + ROTATION_GROUP + "</dirVector>", 0.0, 1.0, 0.0);
    // Turning X by 90 degrees about Z gives Y, the same result as with the keyword.
    expectDirection(USER, "<dirVector name='N'>" + ROTATION_GROUP + "</dirVector>", 0.0, 1.0, 0.0);
    // Y cross Z is X, and the length 3 of the second vector does not show because the result has
    // length 1. The rotation group alone would have given Y, so the result tells which kind was
    // kept.
    expectDirection(FIXED,
                    "<dirVector name='C' operator='cross'>" + vectorIn("dirVector", "EME2000", "0", "1", "0") +
                        vectorIn("dirVector", "EME2000", "0", "0", "3") + ROTATION_GROUP + "</dirVector>",
                    1.0, 0.0, 0.0);
    EXPECT_EQ(rig.messages().size(), 0u);
}

TEST_F(FDXmlHandlerDirectionsTest, NestedReadsRestoreTheNestingAndTimelineReferencesStoreNothing)
{
    // Nested names are refused inside definitions; the outer one adds its own context.
    DirectionDefinition rotated(rig.registry());
    EXPECT_FALSE(read(FIXED,
                      "<dirVector name='R' ref='rotate'>\n<axis name='A' frame='EME2000'><x>1</x><y>0</y><z>0</z>"
                      "</axis>" +
                          vectorIn("rotationAxis", "EME2000", "0", "0", "1") +
                          "<rotationAngle units='deg'>90</rotationAngle></dirVector>",
                      rotated));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{tracedError(FIXED, 2, "Direction name not allowed inside definition"),
                                        handlerInfo("When parsing fixed direction definition"),
                                        handlerInfo("When parsing direction axis element"),
                                        handlerInfo("When parsing fixed direction definition")}));

    // The flag is back as it was: a top-level direction needs its name again.
    DirectionDefinition unnamed(rig.registry());
    // The read before this one failed inside a nested direction. Had that error path left the
    // nesting flag set, the missing name would be accepted here, as it is for the nested vectors
    // of the cross product above.
    EXPECT_FALSE(read(FIXED, vectorIn("dirVector", "EME2000", "1", "0", "0"), unnamed));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{tracedError(FIXED, 1, "Direction name mandatory on fixed definition"),
                                        handlerInfo("When parsing fixed direction definition")}));

    // In a timeline block the kind's rule comes first, also for a nested position.
    DirectionDefinition nestedPosition(rig.registry());
    EXPECT_FALSE(
        read(TIMELINE, "<boresight>\n<origin name='P' ref='MARS'/><target ref='SC'/></boresight>", nestedPosition));
    // The origin is read as a position, so its context speaks of a position definition; the origin
    // element and the direction around it follow.
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{tracedError(TIMELINE, 2, "Position name not allowed in timeline block"),
                                        handlerInfo("When parsing timeline block position definition"),
                                        handlerInfo("When parsing direction origin element"),
                                        handlerInfo("When parsing timeline block direction definition")}));

    // A reference in a timeline block reads its children and tests their values...
    DirectionDefinition zero(rig.registry());
    // In a user definition children beside a reference are refused outright, as the table in the
    // next test shows. Here they are read, so a vector of zero length still fails the element.
    EXPECT_FALSE(read(TIMELINE, "<boresight ref='B'><x>0</x><y>0</y><z>0</z></boresight>", zero));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{tracedError(TIMELINE, 1, "Cartesian coordinates cannot be zero length vector"),
                                        handlerInfo("When parsing timeline block direction definition")}));
    // ...but, without a frame, stores no coordinates: the direction stays undefined.
    DirectionDefinition reference(rig.registry());
    ASSERT_TRUE(read(TIMELINE, "<boresight ref='B'><x>1</x><y>0</y><z>0</z></boresight>", reference));
    std::string name;
    EXPECT_TRUE(reference.getReferenceName(name));
    EXPECT_EQ(name, "B");
    // Once the reference name is gone, what the element itself stored is all that is left to
    // answer the next query.
    reference.resetReferenceName();
    // Starts as a real kind, so the return value and not this variable tells that the direction is
    // undefined.
    DirectionDefinition::DirectionType_e type = DirectionDefinition::COORDINATES;
    EXPECT_FALSE(reference.getDirectionType(type));
}

TEST_F(FDXmlHandlerDirectionsTest, EveryCheckGivesItsErrorAndInfoInOrder)
{
    // The context closes the message list of a refused element, after the errors and infos of its
    // checks. A nested direction adds the same text once more, further up in the list.
    const std::string fixedContext = handlerInfo("When parsing fixed direction definition");
    const std::string userContext = handlerInfo("When parsing user defined direction definition");
    // A complete and valid vector, so the cases that use it fail over what is put around it: a
    // reference, an unknown frame or an operator.
    const std::string xyz = "<x>1</x><y>0</y><z>0</z>";
    // Comes again before each misplaced group, at the line of the reference, with an Info after it
    // that names the group. A derivative operator beside an origin adds its Info to that group
    // without a further Error.
    const std::string rotatedError = "Invalid parameters for rotated direction vector";
    // Misplaced groups are reported before the values are read: in the case with the Z-coordinate
    // y, this Error precedes the one for the invalid real value.
    const std::string cartesianError = "Invalid parameters for cartesian coordinates";
    const std::string originTargetError = "Invalid parameters for origin and target";
    const std::vector<ReaderCase> cases = {
        // References: no frame, no operator (an Info alone, traced), no children.
        {FIXED,
         "<dirVector name='D' ref='B'\nframe='EME2000'\noperator='cross'/>",
         false,
         {tracedError(FIXED, 2, "No frame allowed when reference given"),
          "I <fixed definitions>:3 FDXmlHandler: No operator allowed when reference given", fixedContext}},
        {USER,
         "<dirVector name='D'\nref='B'>" + xyz + "</dirVector>",
         false,
         {tracedError(USER, 2, "No elements allowed when reference given 1"), userContext}},
        // Rotated: each misplaced group with the kind's Error at the reference, then what is
        // missing.
        {FIXED,
         "<dirVector name='D'\nref='ROTATE'\nframe='EME2000' operator='derivative'>\n<lon units='deg'>1</lon>"
         "<origin ref='MARS'/>\n<dirVector ref='X'/><axis ref='X'/></dirVector>",
         false,
         {tracedError(FIXED, 3, "No frame allowed on rotated direction vector"), tracedError(FIXED, 2, rotatedError),
          handlerInfo("Coordinates parameters not allowed here"), tracedError(FIXED, 2, rotatedError),
          handlerInfo("Origin and target parameters not allowed here"),
          handlerInfo("Derivative operator not allowed here"), tracedError(FIXED, 2, rotatedError),
          handlerInfo("Cross product direction vector parameters not allowed here"),
          tracedError(FIXED, 2, "Missing parameter for rotated direction vector"),
          handlerInfo("Rotation axis parameter is mandatory here"),
          tracedError(FIXED, 2, "Missing parameter for rotated direction vector"),
          handlerInfo("Rotation angle parameter is mandatory here"), fixedContext}},
        // Cartesian: a frame is needed and must be known; all three coordinates.
        {FIXED,
         "<dirVector name='D'><x>1</x>\n<y>0</y></dirVector>",
         false,
         {tracedError(FIXED, 1, "Frame mandatory on cartesian coordinates"),
          tracedError(FIXED, 1, "Missing parameter for cartesian coordinates"),
          handlerInfo("Z-coordinate parameter is mandatory here"), fixedContext}},
        {FIXED,
         "<dirVector name='D'\nframe=\n'FOO'>" + xyz + "</dirVector>",
         false,
         {tracedError(FIXED, 3, "Invalid coordinates frame FOO"), fixedContext}},
        {FIXED,
         "<dirVector name='D' frame='EME2000' operator='derivative'>" + xyz + "</dirVector>",
         false,
         {tracedError(FIXED, 1, cartesianError), handlerInfo("Derivative operator not allowed here"), fixedContext}},
        {FIXED,
         "<dirVector name='D' frame='EME2000'><x>1</x><y>0</y><z>y</z>" + ROTATION_GROUP + "</dirVector>",
         false,
         {tracedError(FIXED, 1, cartesianError), handlerInfo("Rotated direction vector parameters not allowed here"),
          tracedError(FIXED, 1, "Invalid real value y"), handlerInfo("When parsing direction Z-coordinate"),
          fixedContext}},
        {FIXED,
         "<dirVector name='D' frame='EME2000'><x>0</x><y>0</y><z>0</z></dirVector>",
         false,
         {tracedError(FIXED, 1, "Cartesian coordinates cannot be zero length vector"), fixedContext}},
        // Spherical.
        {FIXED,
         "<dirVector name='D'><lon units='deg'>1</lon><target ref='MARS'/></dirVector>",
         false,
         {tracedError(FIXED, 1, "Frame mandatory on spherical coordinates"),
          tracedError(FIXED, 1, "Invalid parameters for spherical coordinates"),
          handlerInfo("Origin and target parameters not allowed here"),
          tracedError(FIXED, 1, "Missing parameter for spherical coordinates"),
          handlerInfo("Latitude parameter is mandatory here"), fixedContext}},
        // Origin and target.
        {FIXED,
         "<dirVector name='D'\nframe='EME2000' operator='cross'><origin ref='MARS'/></dirVector>",
         false,
         {tracedError(FIXED, 2, "No frame allowed on origin and target"), tracedError(FIXED, 1, originTargetError),
          handlerInfo("Cross product operator not allowed here"),
          tracedError(FIXED, 1, "Missing parameter for origin and target"),
          handlerInfo("Target parameter is mandatory here"), fixedContext}},
        // Operators: refused in user definitions and timeline blocks, unknown ones refused.
        {USER,
         "<dirVector name='D'\noperator='derivative'><origin ref='MARS'/><target ref='SC'/></dirVector>",
         false,
         {tracedError(USER, 2, "Derivative operator not allowed"),
          handlerInfo("Not allowed in user definitions or timeline blocks"), userContext}},
        {TIMELINE,
         "<boresight operator='CROSS'>" + vectorIn("dirVector", "SC", "1", "0", "0") +
             vectorIn("dirVector", "SC", "0", "1", "0") + "</boresight>",
         false,
         {tracedError(TIMELINE, 1, "Cross product operator not allowed"),
          handlerInfo("Not allowed in user definitions or timeline blocks"),
          handlerInfo("When parsing timeline block direction definition")}},
        {FIXED,
         "<dirVector name='D' operator='dot'><origin ref='MARS'/><target ref='SC'/></dirVector>",
         false,
         {tracedError(FIXED, 1, "Invalid operator dot"), fixedContext}},
        // Cross products: two vectors exactly; of three, the first two are read.
        {FIXED,
         "<dirVector name='D'>" + vectorIn("dirVector", "EME2000", "1", "0", "0") + "</dirVector>",
         false,
         {tracedError(FIXED, 1, "Missing parameter(s) for cross product direction vector"),
          handlerInfo("Two direction vector parameters are mandatory here"), fixedContext}},
        {FIXED,
         "<dirVector name='D'>\n" + vectorIn("dirVector", "EME2000", "1", "0", "0") +
             vectorIn("dirVector", "BAD", "0", "1", "0") + vectorIn("dirVector", "WORSE", "0", "0", "1") +
             "</dirVector>",
         false,
         {tracedError(FIXED, 1, "Maximum two direction vector elements allowed as parameters"),
          tracedError(FIXED, 2, "Invalid coordinates frame BAD"), fixedContext,
          handlerInfo("When parsing second direction vector element"), fixedContext}},
    };
    for (const ReaderCase& testCase : cases) {
        // A new definition for each case keeps values stored by a refused element out of the next
        // one; the rig is shared, and read clears its messages.
        DirectionDefinition direction(rig.registry());
        EXPECT_EQ(read(testCase.parseType, testCase.xml, direction), testCase.succeeds) << testCase.xml;
        // Has to follow the read above, which fills the messages. The whole list is compared, so
        // an extra, missing or reordered message fails the case.
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
    }
}

} // namespace
