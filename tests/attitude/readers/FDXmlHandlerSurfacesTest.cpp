/*
 * Reads surface definitions from XML with FDXmlHandler::parseSurfaceDef and checks what ends up in
 * the SurfaceDefinition or, for faulty input, which messages come out. Ellipsoid puts the XML
 * together from parts that a test can swap, and the fixture's read() loads it, clears the log and
 * calls the handler. The first test follows good input through to semi-axes, frame, origin and
 * attitude matrix; the second runs a table of faults. The expected line numbers rest on the layout
 * of one child a line.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefinitionReaderRig.h"
#include "SurfaceDefinition.h"

using orvo::FDXmlHandler;
using orvo::SurfaceDefinition;

namespace {

// Builds one axis element on a single line. The closing line break keeps the next child on its own
// line, which the line numbers in the expected messages depend on. The entries of xyz are indexed
// directly, so it must hold at least three.
std::string axis(const std::string& letter, const std::vector<std::string>& xyz,
                 const std::string& frame = "MARS_FIXED")
{
    return "<axis" + letter + " frame='" + frame + "'><x>" + xyz[0] + "</x><y>" + xyz[1] + "</y><z>" + xyz[2] +
           "</z></axis" + letter + ">\n";
}

// A full ellipsoid, one child a line from line 2 on (origin 2, a 3, b 4, c 5, axisA 6, axisB 7,
// axisC 8); each part can be replaced.
struct Ellipsoid {
    std::string head = "<surface name='E' frame='MARS_FIXED'>\n";
    std::string origin = "<origin ref='MARS'/>\n";
    // Given in km while b and c are in m, so the stored semi-axes 500, 600 and 700 show that each
    // value is converted by its own unit.
    std::string a = "<a units='km'>0.5</a>\n";
    std::string b = "<b units='m'>600</b>\n";
    std::string c = "<c units='m'>700</c>\n";
    std::string axisA = axis("A", {"1", "0", "0"});
    // The lengths 2 here and 5 for axis C are deliberate input: only the direction of an axis
    // counts, and the attitude matrix holds unit vectors.
    std::string axisB = axis("B", {"0", "2", "0"});
    std::string axisC = axis("C", {"0", "0", "5"});

    // The parts are joined in a fixed order. A part set to an empty string disappears together
    // with its line, so the children after it move up by one.
    std::string xml() const { return head + origin + a + b + c + axisA + axisB + axisC + "</surface>"; }
};

class FDXmlHandlerSurfacesTest : public ::testing::Test {
protected:
    // gtest skips the test body when an ASSERT in SetUp fails, so no test goes on with a rig that
    // is not ready.
    void SetUp() override { ASSERT_TRUE(rig.ready); }

    // The log is cleared after the XML has been loaded and before it is parsed, so rig.messages()
    // afterwards holds only what parseSurfaceDef reported for this one text.
    bool read(FDXmlHandler::ParseType_e parseType, const std::string& xml, SurfaceDefinition& surface)
    {
        const XmlNode* node = rig.root(xml, parseType);
        rig.clearMessages();
        return rig.handler.parseSurfaceDef(node, surface);
    }

    // The attitude matrix of an ellipsoid read with those axes.
    void expectAttitude(const Ellipsoid& ellipsoid, const double (*expected)[3], double tolerance)
    {
        SurfaceDefinition surface(rig.registry());
        // The collected messages are printed if the read fails. An ASSERT leaves only this helper,
        // so the calling test still goes on with its next check.
        ASSERT_TRUE(read(FIXED, ellipsoid.xml(), surface)) << ::testing::PrintToString(rig.messages());
        double attitude[3][3];
        ASSERT_TRUE(surface.getEllipsoidAttitude(attitude));
        for (int row = 0; row < 3; row++) {
            for (int column = 0; column < 3; column++) {
                // EXPECT_NEAR accepts a difference equal to the tolerance, so 0.0 asks for exact
                // equality. The trailing digits name the cell, for example 02 for row 0, column 2.
                EXPECT_NEAR(attitude[row][column], expected[row][column], tolerance) << row << column;
            }
        }
    }

    DefinitionReaderRig<FDXmlHandler> rig;
};

TEST_F(FDXmlHandlerSurfacesTest, AFullEllipsoidStoresItsPartsWithTheAxesAsColumns)
{
    const Ellipsoid ellipsoid;
    SurfaceDefinition surface(rig.registry());
    ASSERT_TRUE(read(FIXED, ellipsoid.xml(), surface));
    // A surface given by its own parts counts as predefined; the one given by reference further
    // down does not.
    EXPECT_TRUE(surface.getIsPredefined());
    double semiAxis[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(surface.getSemiAxis(semiAxis));
    EXPECT_EQ(semiAxis[0], 500.0);
    EXPECT_EQ(semiAxis[1], 600.0);
    EXPECT_EQ(semiAxis[2], 700.0);
    int frame = -1;
    ASSERT_TRUE(surface.getFrame(frame));
    EXPECT_EQ(frame, AnalyticEnvironment::MARS_FIXED);
    orvo::PositionDefinition origin(rig.registry());
    ASSERT_TRUE(surface.getOrigin(origin));
    int object = -1;
    ASSERT_TRUE(origin.getObject(object));
    EXPECT_EQ(object, AnalyticEnvironment::MARS);
    // The axes were read with lengths 1, 2 and 5. Scaled to length 1 they give exactly the
    // identity, hence the zero tolerance.
    const double identity[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    expectAttitude(ellipsoid, identity, 0.0);

    // Turned by 30 degrees about Z: row i holds (A[i], B[i], C[i]).
    Ellipsoid turned;
    turned.axisA = axis("A", {"0.8660254037844386", "0.5", "0"});
    // This vector has length 2, as 1 + 3 = 4. Scaled it becomes (-0.5, 0.866, 0), the second
    // column of the matrix expected below.
    turned.axisB = axis("B", {"-1", "1.7320508075688772", "0"});
    turned.axisC = axis("C", {"0", "0", "1"});
    const double turnedAttitude[3][3] = {
        {std::sqrt(3.0) / 2.0, -0.5, 0.0}, {0.5, std::sqrt(3.0) / 2.0, 0.0}, {0.0, 0.0, 1.0}};
    // Square roots and divisions round differently here than in the reader, so the match is only
    // asked for to within 1e-15.
    expectAttitude(turned, turnedAttitude, 1e-15);

    // Orthonormal axes whose cosine to A x B rounds two steps below one: the angle between
    // them is far below the margin, however close the cosine comes to one.
    Ellipsoid oblique;
    oblique.axisA = axis("A", {"0.16617423601139358", "-0.39499591849098337", "-0.90352883056463329"});
    oblique.axisB = axis("B", {"-0.94961188128154272", "-0.31103294516675151", "-0.038675340332381292"});
    oblique.axisC = axis("C", {"-0.2657506316360484", "0.86442855771680793", "-0.4267784792942122"});
    const double obliqueAttitude[3][3] = {{0.16617423601139358, -0.94961188128154272, -0.2657506316360484},
                                          {-0.39499591849098337, -0.31103294516675151, 0.86442855771680793},
                                          {-0.90352883056463329, -0.038675340332381292, -0.4267784792942122}};
    expectAttitude(oblique, obliqueAttitude, 1e-15);

    SurfaceDefinition reference(rig.registry());
    // With a ref attribute the surface needs neither frame nor parts. The name R is required
    // because the text is read as a user definition.
    ASSERT_TRUE(read(USER, "<surface name='R' ref='E'/>", reference));
    std::string name;
    EXPECT_TRUE(reference.getReferenceName(name));
    EXPECT_EQ(name, "E");
    EXPECT_FALSE(reference.getIsPredefined());
    // Since read() clears the log each time, this covers the reference only. The ellipsoids above
    // are covered by their results.
    EXPECT_EQ(rig.messages().size(), 0u);
}

// The axis cases can be followed by hand. The default A = (1, 0, 0) and B = (0, 2, 0) have a cross
// product along +Z. B = (1, 1, 0) has a dot product of 1 with A and is refused. C = (0, 0, -1)
// points against the cross product, which makes the system left-handed. C = (0, 1, 1) lies 45
// degrees from it, so the side is right but C is not orthogonal to B.
TEST_F(FDXmlHandlerSurfacesTest, EachProblemIsReportedAndTheAxesCheckedInOrder)
{
    // Messages run from the fault outwards, so this line closes the list of every case read as
    // FIXED.
    const std::string context = handlerInfo("When parsing fixed surface definition");
    // Takes a pointer to a member, so one function can replace any single part of an otherwise
    // valid ellipsoid. The new text has to end in a line break to keep the later children on their
    // lines.
    const auto ellipsoidWith = [](std::string Ellipsoid::*part, const std::string& text) {
        Ellipsoid ellipsoid;
        ellipsoid.*part = text;
        return ellipsoid.xml();
    };
    Ellipsoid unknownFrame;
    unknownFrame.head = "<surface name='E'\nframe='FOO'>\n";
    // This frame differs from the other axes' frames and would be reported if the comparison were
    // made.
    unknownFrame.axisB = axis("B", {"0", "1", "0"}, "EME2000");
    // Both null vectors are expected in one pass, and no orthogonality message follows them.
    Ellipsoid nullAxes;
    nullAxes.axisB = axis("B", {"0", "0", "0"});
    nullAxes.axisC = axis("C", {"0", "0", "0"});
    // Axes A and B stay in place, so only C is named. With all three semi-axes absent there is one
    // common message, whereas withoutBC gets one message for each absent axis.
    Ellipsoid missingParts;
    missingParts.head = "<surface name='E'>\n";
    missingParts.origin = missingParts.a = missingParts.b = missingParts.c = missingParts.axisC = "";
    Ellipsoid withoutBC;
    withoutBC.b = withoutBC.c = "";

    // Missing parts are traced to the line of the surface element, faulty values to the line of
    // the child. Inside a case the context lines go from the inner element to the surface.
    const std::vector<ReaderCase> cases = {
        // References take neither frame nor children.
        {FIXED,
         "<surface name='R' ref='E'\nframe='MARS_FIXED'/>",
         false,
         {tracedError(FIXED, 2, "No frame allowed when reference given"), context}},
        {FIXED,
         "<surface name='R'\nref='E'><a units='m'>1</a></surface>",
         false,
         {tracedError(FIXED, 2, "No elements allowed when reference given 2"),
          handlerInfo("Origin, semi-axis and axis are not allowed here"), context}},
        {USER,
         "<surface ref='E'/>",
         false,
         {tracedError(USER, 1, "Surface name mandatory on user definition"),
          handlerInfo("When parsing user defined surface definition")}},
        {TIMELINE,
         "<surface name='R' ref='E'/>",
         false,
         {tracedError(TIMELINE, 1, "Surface name not allowed in timeline block"),
          handlerInfo("When parsing timeline block surface definition")}},
        // Missing parts of a full ellipsoid, in order, and nothing read.
        {FIXED,
         missingParts.xml(),
         false,
         {tracedError(FIXED, 1, "Frame mandatory on surface definition"),
          tracedError(FIXED, 1, "Missing parameters for surface definition"),
          handlerInfo("Origin parameter is mandatory here"), handlerInfo("Semi-axis parameters are mandatory here"),
          handlerInfo("Orientation axis C parameter is mandatory here"), context}},
        {FIXED,
         withoutBC.xml(),
         false,
         {tracedError(FIXED, 1, "Missing parameters for surface definition"),
          handlerInfo("Semi-axis B parameter is mandatory here"),
          handlerInfo("Semi-axis C parameter is mandatory here"), context}},
        // The surface frame must be known; without it the axes' frames are not compared.
        {FIXED,
         unknownFrame.xml(),
         false,
         {tracedError(FIXED, 2, "Invalid surface frame FOO"), handlerInfo("When parsing surface definition frame"),
          context}},
        {FIXED,
         ellipsoidWith(&Ellipsoid::axisB, axis("B", {"0", "1", "0"}, "EME2000")),
         false,
         {tracedError(FIXED, 7, "Invalid orientation axis B frame EME2000"),
          handlerInfo("Frame should be the same as surface frame"), context}},
        {FIXED,
         ellipsoidWith(&Ellipsoid::axisA, axis("A", {"1", "0", "0"}, "FOO")),
         false,
         {tracedError(FIXED, 6, "Invalid surface frame FOO"), handlerInfo("When parsing orientation axis A frame"),
          context}},
        // Values, each with its context, all read in one pass.
        {FIXED,
         ellipsoidWith(&Ellipsoid::origin, "<origin name='O' ref='MARS'/>\n"),
         false,
         {tracedError(FIXED, 2, "Position name not allowed inside definition"),
          handlerInfo("When parsing fixed position definition"), handlerInfo("When parsing surface origin element"),
          context}},
        {FIXED,
         ellipsoidWith(&Ellipsoid::a, "<a>1</a>\n"),
         false,
         {tracedError(FIXED, 3, "Missing units, required explicitly here"),
          handlerInfo("Expected a unit value of type Distance"), handlerInfo("When parsing real value 1"),
          handlerInfo("When parsing surface semi-axis A"), context}},
        {FIXED,
         ellipsoidWith(&Ellipsoid::axisC, "<axisC frame='MARS_FIXED'><x>0</x><z>one</z></axisC>\n"),
         false,
         {tracedError(FIXED, 8, "Mandatory element <y> not found in parent element <axisC>"),
          tracedError(FIXED, 8, "Invalid real value one"), handlerInfo("When parsing orientation axis C Z-coordinate"),
          context}},
        // The axes: not null, A and B orthogonal, C completing a right-handed system.
        {FIXED,
         nullAxes.xml(),
         false,
         {tracedError(FIXED, 7, "Orientation axis B set to null vector"),
          tracedError(FIXED, 8, "Orientation axis C set to null vector"), context}},
        {FIXED,
         ellipsoidWith(&Ellipsoid::axisB, axis("B", {"1", "1", "0"})),
         false,
         {tracedError(FIXED, 7, "Orientation axis A and B are not orthogonal"), context}},
        {FIXED,
         ellipsoidWith(&Ellipsoid::axisC, axis("C", {"0", "0", "-1"})),
         false,
         {tracedError(FIXED, 8, "Orientation axis are not a right-handed system"), context}},
        {FIXED,
         ellipsoidWith(&Ellipsoid::axisC, axis("C", {"0", "1", "1"})),
         false,
         {tracedError(FIXED, 8, "Orientation axis C is not orthogonal with A and B"), context}},
    };
    for (const ReaderCase& testCase : cases) {
        // A new surface for each case keeps whatever one case stored out of the next.
        SurfaceDefinition surface(rig.registry());
        EXPECT_EQ(read(testCase.parseType, testCase.xml, surface), testCase.succeeds) << testCase.xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
    }
}

} // namespace
