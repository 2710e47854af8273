/*
 * Checks the text that definitions, surfaces and the block handler write, comparing whole strings
 * so that spacing, number format and line ends are all pinned. The element tests send one
 * definition through elementOf into a local stream. The file tests go through blockHandler, where
 * definitionsFile masks the generation time. Failure tests compare the exact list from
 * takeMessages, which also empties it, so messages left from an earlier step would break the next
 * comparison. The line end is shared state: setEOLType on the handler changes currentEOLType,
 * which the stream manipulator endls obeys too.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockRig.h"
#include "OutputDefinitions.h"
#include "PointingBlock.h"

using orvo::OutputDefinitions::currentEOLType;

namespace {

// Element tests use the fixture's own defs, while file tests use the settings held by the handler,
// so a change to the handler's settings doesn't reach the element tests.
class DefinitionWriterTest : public BlockRig {
protected:
    // The end-of-line choice is process-wide: every test starts and ends with the default.
    void SetUp() override
    {
        // The rig goes first, so the line-end default holds whatever the rig's own set-up leaves
        // behind.
        BlockRig::SetUp();
        currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM;
    }
    void TearDown() override { currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM; }

    // The element of the definition as the definitions file writes it, one level indented.
    template <class T>
    std::string elementOf(const T& definition, bool expectWritten = true, const std::string& tag = "")
    {
        // Numbers come out with nine significant digits: 1/3 is written as 0.333333333 and
        // 123.456789012 as 123.456789. The precision has to be on the stream before the writer
        // runs.
        std::ostringstream out;
        out.precision(defs.precision);
        // A wrong result is recorded without stopping, since a function that returns a string
        // can't use ASSERT. The text is returned after a failed write too, so a test can look at
        // how far the writer got.
        EXPECT_EQ(definition.writeDefinition(out, defs, tag, defs.indentation), expectWritten);
        return out.str();
    }

    // The definitions file with its generation time replaced by "<time>".
    std::string definitionsFile()
    {
        // Stays null if the write sets nothing. Building a string from null is undefined, so that
        // case returns an empty text after the expectation has recorded the failure.
        const char* text = nullptr;
        EXPECT_TRUE(blockHandler->writeDefinitions(text));
        if (text == nullptr) {
            return "";
        }
        // A private copy is edited here, because the handler keeps its own text and replaces it at
        // the next successful write.
        std::string file = text;
        const std::string caption = "Generation Time: ";
        // If the caption is missing, start is npos and the second search, starting there, gives
        // npos as well. The text is then returned unmasked and the comparison shows the
        // difference.
        const std::size_t start = file.find(caption);
        const std::size_t end = file.find(" (UTC)", start);
        if (start != std::string::npos && end != std::string::npos) {
            // The caption has 17 characters. With start at 100 and end at 137, the time begins at
            // 117 and has 137 - 100 - 17 = 20 characters, which are the ones replaced.
            file.replace(start + caption.size(), end - start - caption.size(), "<time>");
        }
        return file;
    }

    // Joins the parts as the rig reports them: 'E', "BlockHandler" and "x" give "E: BlockHandler:
    // x". The severity is made a string first, because adding a char to a literal would move the
    // pointer instead.
    static std::string tagged(char severity, const std::string& prefix, const std::string& text)
    {
        return std::string(1, severity) + ": " + prefix + ": " + text;
    }

    // The expected elements depend on these defaults, for example on an indentation of three
    // spaces per level.
    const orvo::OutputDefinitions::OutputDefs_s defs{};
};

// Two lines are written per row, so the ending is seen both between texts and at the very end.
TEST_F(DefinitionWriterTest, LinesEndByTheCurrentEndOfLineChoice)
{
    struct Case {
        orvo::OutputDefinitions::EOLType_e type;
        const char* ending;
    };
    // The value 7 equals none of the four choices listed before it and must fall back to a plain
    // line feed. The platform row also expects a line feed, which ties this test to platforms that
    // use one.
    for (const Case& c : {Case{orvo::OutputDefinitions::EOL_CRLF, "\r\n"}, Case{orvo::OutputDefinitions::EOL_LF, "\n"},
                          Case{orvo::OutputDefinitions::EOL_CR, "\r"}, Case{orvo::OutputDefinitions::EOL_PLATFORM, "\n"},
                          Case{static_cast<orvo::OutputDefinitions::EOLType_e>(7), "\n"}}) {
        currentEOLType = c.type;
        std::ostringstream out;
        out << "a" << orvo::endls << "b" << orvo::endls;
        EXPECT_EQ(out.str(), std::string("a") + c.ending + "b" + c.ending) << c.type;
    }
}

// The handler gets a position, a direction, a predefined surface and a block. The first two alone
// reach the file, so the total is 1 + 1 + 0 = 2.
TEST_F(DefinitionWriterTest, TheDefinitionsFileHoldsTheUserDefinitionsOnly)
{
    addNamed("P1", objectPosition(AnalyticEnvironment::MARS));
    addNamed("D1", inertialAxis(1.0, 0.0, 0.0));
    auto predefined = std::make_unique<orvo::SurfaceDefinition>(
        sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 1000.0));
    predefined->setCurrentName("FIXED_SURFACE");
    // This flag is what keeps the surface out of both the body and the surface count, which stays
    // at 0.
    predefined->setIsPredefined(true);
    // Ownership moves to the handler, so the local pointer is null from here on and the name and
    // flag have to be set before.
    blockHandler->addItem(std::move(predefined));
    blockHandler->addItem(completeBlock());
    blockHandler->setDefinitionsFileName("defs.xml");
    // Differs from the default that SetUp restored, so the later check of the process-wide value
    // can tell that the handler's choice arrived there.
    blockHandler->setEOLType(orvo::OutputDefinitions::EOL_LF);
    // The position comes before the direction, and a blank line follows each entry. A change in
    // the order of groups or in the blank lines shows up here.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "\n"
                                 "<!-- Pointing Definitions Header\n"
                                 "Output Filename: defs.xml\n"
                                 "Generation Time: <time> (UTC)\n"
                                 "VELD Version:     VELD_LABEL_VELD_VERSION\n"
                                 "-->\n"
                                 "\n"
                                 "<!-- Pointing Definitions Statistics\n"
                                 "Total User Definitions:        2\n"
                                 "   User Position Definitions:  1\n"
                                 "   User Direction Definitions: 1\n"
                                 "   User Surface Definitions:   0\n"
                                 "-->\n"
                                 "\n"
                                 "<definition>\n"
                                 "\n"
                                 "   <orbit name=\"P1\" ref=\"MARS\" />\n"
                                 "\n"
                                 "   <dirVector name=\"D1\" frame=\"EME2000\">\n"
                                 "      <x> 1 </x>\n"
                                 "      <y> 0 </y>\n"
                                 "      <z> 0 </z>\n"
                                 "   </dirVector>\n"
                                 "\n"
                                 "</definition>\n";
    // This write is repeated below with other line ends. Equal content both times also shows that
    // nothing from the first text is carried into the second.
    EXPECT_EQ(definitionsFile(), expected);
    EXPECT_EQ(currentEOLType, orvo::OutputDefinitions::EOL_LF);

    // Carriage return and line feed on every line, nested elements included.
    blockHandler->setEOLType(orvo::OutputDefinitions::EOL_CRLF);
    std::string crlf;
    // The second expectation is derived from the first: each "\n" becomes "\r\n" and other
    // characters are copied, so the two can't drift apart.
    for (const char byte : expected) {
        crlf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    }
    EXPECT_EQ(definitionsFile(), crlf);
    EXPECT_TRUE(takeMessages().empty());

    // The generation time is the current time.
    const char* text = nullptr;
    // Has to stop the test on failure, because the next line builds a string from the pointer.
    ASSERT_TRUE(blockHandler->writeDefinitions(text));
    // Looks for the first two digits of the year alone, which holds for years 2000 to 2099.
    EXPECT_NE(std::string(text).find("Generation Time: 20"), std::string::npos);
}

TEST_F(DefinitionWriterTest, AnEmptyHandlerWritesZeroCountsAndAnEmptyRoot)
{
    // Without a file name the header shows <undefined>, and the statistics are still written, with
    // zeros, instead of being left out.
    blockHandler->cleanup(false);
    const std::string file = definitionsFile();
    EXPECT_NE(file.find("Output Filename: <undefined>\n"), std::string::npos);
    EXPECT_NE(file.find("Total User Definitions:        0\n"
                        "   User Position Definitions:  0\n"
                        "   User Direction Definitions: 0\n"
                        "   User Surface Definitions:   0\n"),
              std::string::npos);
    const std::string ending = "-->\n\n<definition>\n\n</definition>\n";
    // The size is unsigned, so the subtraction below would wrap to a huge number for a shorter
    // text. This check stops the test before that.
    ASSERT_GT(file.size(), ending.size());
    EXPECT_EQ(file.substr(file.size() - ending.size()), ending);
}

TEST_F(DefinitionWriterTest, PositionsAreWrittenInKilometresByTheirKind)
{
    orvo::PositionDefinition landmark(registry());
    const double xyz[3] = {1234.5, -10.0, 1.0e13};
    // The object is given by its id, but the element shows the name the environment has for it,
    // here PHOBOS.
    landmark.setLandmark(AnalyticEnvironment::TARGET, AnalyticEnvironment::MARS_FIXED, xyz);
    landmark.setCurrentName("L1");
    EXPECT_EQ(elementOf(landmark), "   <orbit name=\"L1\">\n"
                                   "      <position frame=\"MARS_FIXED\">\n"
                                   "         <x units=\"km\"> 1.2345 </x>\n"
                                   "         <y units=\"km\"> -0.01 </y>\n"
                                   "         <z units=\"km\"> 1e+10 </z>\n"
                                   "      </position>\n"
                                   "      <origin ref=\"PHOBOS\" />\n"
                                   "   </orbit>\n");

    // A reference name is written in place of the data.
    landmark.setReferenceName("SITE");
    // A tag that isn't empty replaces the usual element name, so the same position can serve as a
    // nested <target>.
    EXPECT_EQ(elementOf(landmark, true, "target"), "   <target name=\"L1\" ref=\"SITE\" />\n");

    orvo::SurfaceDefinition surface(registry());
    surface.setReferenceName("MARS_SURFACE");
    orvo::PositionDefinition site(registry());
    // The arguments are longitude, latitude and altitude. The altitude of 10 metres becomes 0.01
    // km, and the surface reference takes the place of both the frame attribute and the origin
    // element.
    site.setLandmark(surface, 123.456789012, -0.00001, 10.0);
    EXPECT_EQ(elementOf(site), "   <orbit>\n"
                               "      <position surface=\"MARS_SURFACE\">\n"
                               "         <lon units=\"deg\"> 123.456789 </lon>\n"
                               "         <lat units=\"deg\"> -1e-05 </lat>\n"
                               "         <altitude units=\"km\"> 0.01 </altitude>\n"
                               "      </position>\n"
                               "   </orbit>\n");
    EXPECT_TRUE(takeMessages().empty());

    // A surface without a reference name cannot be named in the element.
    orvo::PositionDefinition unnamedSurface(registry());
    unnamedSurface.setLandmark(sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 10.0), 1.0, 2.0, 3.0);
    // The partial text is ignored here. The messages matter: the cause comes first as an error,
    // then the outer step adds where it happened.
    elementOf(unnamedSurface, false);
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "PositionDefinition", "Undefined surface reference for landmark found"),
                                     tagged('I', "PositionDefinition", "When writing position definition")}));
    // No setter has run, so the position has no type and is refused on that ground.
    elementOf(orvo::PositionDefinition(registry()), false);
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "PositionDefinition", "Invalid position type, expected LANDMARK"),
                                     tagged('I', "PositionDefinition", "When writing position definition")}));
    // The setter accepts the id 42, and the failure appears when the environment is asked for the
    // object's name. That is why the environment's message comes first.
    elementOf(objectPosition(42), false);
    EXPECT_EQ(takeMessages(),
              (Texts{tagged('E', "EnvironmentHandler", "Invalid environment object"),
                     tagged('I', "PositionDefinition", "Getting position object name to write position definition")}));
}

// Each setter leads to its own element shape: coordinates, a rotation, an origin with a target, or
// two nested directions.
TEST_F(DefinitionWriterTest, DirectionsAreWrittenByTheKindOfTheirLastSetter)
{
    orvo::DirectionDefinition spherical(registry());
    // The latitude of 1.0e9 degrees is written as given, so the writer neither checks nor wraps
    // angles.
    spherical.setCoordinates(45.0, 1.0e9, AnalyticEnvironment::EME2000);
    EXPECT_EQ(elementOf(spherical), "   <dirVector frame=\"EME2000\">\n"
                                    "      <lon units=\"deg\"> 45 </lon>\n"
                                    "      <lat units=\"deg\"> 1e+09 </lat>\n"
                                    "   </dirVector>\n");

    orvo::DirectionDefinition rotated(registry());
    // SC_X is written by name without being looked up, so it doesn't have to exist. The rotation
    // axis has no name and is written in full, and its negative zero keeps its sign as "-0".
    rotated.setRotatedDirVec(reference<orvo::DirectionDefinition>("SC_X"), spacecraftAxis(0.0, 0.0, -0.0), 1.0 / 3.0);
    rotated.setCurrentName("R1");
    EXPECT_EQ(elementOf(rotated), "   <dirVector name=\"R1\" ref=\"rotate\">\n"
                                  "      <axis ref=\"SC_X\" />\n"
                                  "      <rotationAxis frame=\"SC\">\n"
                                  "         <x> 0 </x>\n"
                                  "         <y> 0 </y>\n"
                                  "         <z> -0 </z>\n"
                                  "      </rotationAxis>\n"
                                  "      <rotationAngle units=\"deg\"> 0.333333333 </rotationAngle>\n"
                                  "   </dirVector>\n");

    orvo::DirectionDefinition derivative(registry());
    // The last argument adds the operator attribute. Without it the same two objects would
    // describe the direction by position.
    derivative.setOriginTarget(objectPosition(AnalyticEnvironment::SC), objectPosition(AnalyticEnvironment::MARS),
                               true);
    EXPECT_EQ(elementOf(derivative), "   <dirVector operator=\"derivative\">\n"
                                     "      <origin ref=\"SC\" />\n"
                                     "      <target ref=\"MARS\" />\n"
                                     "   </dirVector>\n");

    orvo::DirectionDefinition cross(registry());
    // The nested elements keep the order of the arguments. Swapping them would reverse the
    // product.
    cross.setCrossDirVec(reference<orvo::DirectionDefinition>("A"), reference<orvo::DirectionDefinition>("B"));
    EXPECT_EQ(elementOf(cross), "   <dirVector>\n"
                                "      <dirVector ref=\"A\" />\n"
                                "      <dirVector ref=\"B\" />\n"
                                "   </dirVector>\n");
    EXPECT_TRUE(takeMessages().empty());

    // A nested failure fails the direction after the nested element's own messages.
    orvo::DirectionDefinition badOrigin(registry());
    badOrigin.setOriginTarget(objectPosition(42), objectPosition(AnalyticEnvironment::MARS), false);
    // Writing stops in the middle of the nested tag and what was written stays in the stream, so a
    // caller has to discard the text when the result is false.
    EXPECT_EQ(elementOf(badOrigin, false), "   <dirVector>\n      <origin");
    EXPECT_EQ(takeMessages(),
              (Texts{tagged('E', "EnvironmentHandler", "Invalid environment object"),
                     tagged('I', "PositionDefinition", "Getting position object name to write position definition"),
                     tagged('I', "DirectionDefinition", "When writing direction definition")}));

    orvo::DirectionDefinition groundTrack(registry());
    groundTrack.setGTrackDirVec(objectPosition(AnalyticEnvironment::SC),
                                sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 10.0));
    // A ground track has been set but has no written form, which gives "Invalid". A direction that
    // was never set gives "Undefined" further down.
    elementOf(groundTrack, false);
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "DirectionDefinition", "Invalid direction type found"),
                                     tagged('I', "DirectionDefinition", "When writing direction definition")}));
    elementOf(orvo::DirectionDefinition(registry()), false);
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "DirectionDefinition", "Undefined direction type found"),
                                     tagged('I', "DirectionDefinition", "When writing direction definition")}));
}

TEST_F(DefinitionWriterTest, SurfacesWriteTheColumnsOfTheirAttitudeAsAxes)
{
    // No attitude is set yet. The radius of 11000 metres is used for all three half-axes, hence 11
    // km three times.
    orvo::SurfaceDefinition surface = sphere(AnalyticEnvironment::TARGET, AnalyticEnvironment::MARS_FIXED, 11000.0);
    surface.setCurrentName("PHOBOS_SPHERE");
    const std::string head = "   <surface name=\"PHOBOS_SPHERE\" frame=\"MARS_FIXED\">\n"
                             "      <origin ref=\"PHOBOS\" />\n"
                             "      <a units=\"km\"> 11 </a>\n"
                             "      <b units=\"km\"> 11 </b>\n"
                             "      <c units=\"km\"> 11 </c>\n";
    // The origin and the half-axes are already in the text when the missing attitude is found, so
    // the failed write still returns the head.
    EXPECT_EQ(elementOf(surface, false), head);
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "SurfaceDefinition", "Undefined ellipsoid attitude"),
                                     tagged('I', "SurfaceDefinition", "When writing surface definition")}));

    // The default attitude is the unit matrix, so its columns are (1,0,0), (0,1,0) and (0,0,1),
    // each given in the surface's own frame.
    surface.setDefaultEllipsoidAttitude();
    EXPECT_EQ(elementOf(surface), head + "      <axisA frame=\"MARS_FIXED\">\n"
                                         "         <x> 1 </x>\n"
                                         "         <y> 0 </y>\n"
                                         "         <z> 0 </z>\n"
                                         "      </axisA>\n"
                                         "      <axisB frame=\"MARS_FIXED\">\n"
                                         "         <x> 0 </x>\n"
                                         "         <y> 1 </y>\n"
                                         "         <z> 0 </z>\n"
                                         "      </axisB>\n"
                                         "      <axisC frame=\"MARS_FIXED\">\n"
                                         "         <x> 0 </x>\n"
                                         "         <y> 0 </y>\n"
                                         "         <z> 1 </z>\n"
                                         "      </axisC>\n"
                                         "   </surface>\n");
    EXPECT_TRUE(takeMessages().empty());

    orvo::SurfaceDefinition noOrigin(registry());
    noOrigin.setFrame(AnalyticEnvironment::MARS_FIXED);
    elementOf(noOrigin, false);
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "SurfaceDefinition", "Undefined ellipsoid origin position"),
                                     tagged('I', "SurfaceDefinition", "When writing surface definition")}));
}

TEST_F(DefinitionWriterTest, NamesAndFramesAreEscapedInAttributes)
{
    // Covers the five characters that XML reserves, in both the reference name and the current
    // name. An ampersand must be replaced once: escaping it after the others would turn "&lt;"
    // into "&amp;lt;".
    orvo::PositionDefinition position = reference<orvo::PositionDefinition>("a<b>\"c\"&'d'");
    position.setCurrentName("x&y");
    EXPECT_EQ(elementOf(position), "   <orbit name=\"x&amp;y\" ref=\"a&lt;b&gt;&quot;c&quot;&amp;&apos;d&apos;\" />\n");
}

TEST_F(DefinitionWriterTest, AFailedFileKeepsThePreviousText)
{
    addNamed("P1", objectPosition(AnalyticEnvironment::MARS));
    const char* first = nullptr;
    ASSERT_TRUE(blockHandler->writeDefinitions(first));
    // Copied by content, because the pointer refers to text that the handler owns.
    const std::string firstText = first;

    orvo::DirectionDefinition groundTrack(registry());
    groundTrack.setGTrackDirVec(objectPosition(AnalyticEnvironment::SC),
                                sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 10.0));
    addNamed("G1", groundTrack);
    // Drops whatever the preparation reported, so the list compared below belongs to the failed
    // write.
    takeMessages();
    // Starts at the old address instead of null, so the check below can show that a failed call
    // leaves the caller's pointer alone.
    const char* failed = first;
    EXPECT_FALSE(blockHandler->writeDefinitions(failed));
    // Compares addresses. The following line compares the characters, which could have changed
    // behind the same address.
    EXPECT_EQ(failed, first);
    EXPECT_EQ(std::string(first), firstText);
    // The messages run from the innermost cause outwards, with the handler's own context last.
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "DirectionDefinition", "Invalid direction type found"),
                                     tagged('I', "DirectionDefinition", "When writing direction definition"),
                                     tagged('I', "BlockHandler", "When writing definitions file data")}));

    // Removes the ground track, which would make the next write fail as well.
    blockHandler->cleanup(false);
    addNamed("P2", objectPosition(AnalyticEnvironment::SUN));
    const char* second = nullptr;
    ASSERT_TRUE(blockHandler->writeDefinitions(second));
    // The first text is valid only until this call; the new one replaces it.
    EXPECT_NE(std::string(second).find("<orbit name=\"P2\" ref=\"SUN\" />"), std::string::npos);
}

TEST_F(DefinitionWriterTest, SlewsAreWrittenHereAndOtherEntriesByTheirBlock)
{
    blockHandler->setEOLType(orvo::OutputDefinitions::EOL_CRLF);
    struct Case {
        orvo::BlockReference::SlewType_e type;
        const char* text;
    };
    // The two leading spaces come from the indentation argument passed below. The space after
    // </direction> is part of the expected text.
    const Case cases[] = {
        {orvo::BlockReference::NORMAL_SLEW, "  <block ref=\"SLEW\" />\r\n"},
        {orvo::BlockReference::NADIR_SLEW_SHORT,
         "  <block ref=\"NADIR_SLEW\" >\r\n     <direction> SHORT </direction> \r\n  </block>\r\n"},
        {orvo::BlockReference::NADIR_SLEW_LONG,
         "  <block ref=\"NADIR_SLEW\" >\r\n     <direction> LONG </direction> \r\n  </block>\r\n"},
    };
    const char* text = nullptr;
    for (const Case& c : cases) {
        ASSERT_TRUE(blockHandler->writeSingleBlock(orvo::PointingBlock(c.type, 0.0, 10.0), text, "  ", 0, false, {}));
        // Compared inside the loop, since the next call replaces the handler's text.
        EXPECT_EQ(std::string(text), c.text);
    }
    EXPECT_TRUE(takeMessages().empty());

    const char* kept = text;
    // The entry carries a name that the handler doesn't hold and a null definition pointer, so the
    // lookup by name fails.
    EXPECT_FALSE(
        blockHandler->writeSingleBlock(orvo::PointingBlock("OBS_MISSING", 0.0, 10.0, nullptr), kept, "", 0, false, {}));
    EXPECT_EQ(kept, text);
    // The last row's text must still be there, so the failed call has not overwritten the buffer.
    EXPECT_EQ(std::string(text), cases[2].text);
    EXPECT_EQ(takeMessages(),
              (Texts{tagged('E', "BlockHandler", "Block definition not found"),
                     tagged('I', "BlockHandler", "Getting block definition from pointing block"),
                     tagged('I', "BlockHandler", "When resolving block definition referenced in pointing block")}));

    // Any other block is written by its definition's writer, which adds no message here.
    auto block = completeBlock();
    // Taken before the move below, which empties block. The handler then owns the definition, and
    // the entry refers to it through this pointer.
    orvo::BlockDefinition* definition = block.get();
    blockHandler->addItem(std::move(block));
    const orvo::PointingBlock entry(definition, 0.0, 10.0, nullptr);
    const char* single = nullptr;
    const bool written = blockHandler->writeSingleBlock(entry, single, "", 0, false, {});
    std::ostringstream direct;
    direct.precision(blockHandler->getOutputDefs().precision);
    // The same entry is written once more without the handler, with the handler's settings and
    // precision. Both results have to agree, whether they are true or false.
    EXPECT_EQ(definition->writeDefinition(entry, direct, blockHandler->getOutputDefs(), 0, {}, "", false), written);
    // After a failed write, single may still be null, so the texts are compared on success alone.
    if (written) {
        EXPECT_EQ(std::string(single), direct.str());
    }
    for (const std::string& text : takeMessages()) {
        EXPECT_EQ(text.find("BlockHandler"), std::string::npos) << text;
    }
}

} // namespace
