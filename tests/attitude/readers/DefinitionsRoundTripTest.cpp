/*
 * Fills a block handler with named positions, directions and a surface, has it write them as a
 * definitions file, clears it, parses that text as user definitions and writes a second file. The
 * two texts must be equal, so a value that the parser takes differently from how the writer
 * printed it shows as a difference. The parser is built on the rig's registry and its results are
 * looked up in the rig's block handler.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DefinitionReaderRig.h"
#include "FDXmlParserGen.h"
#include "OutputDefinitions.h"

using orvo::FDXmlHandler;

namespace {

// The generator's top parser.
struct TopParser : orvo::FDXmlParserGen {
    // The rig builds its handler from the registry alone, so the second argument is filled in
    // here.
    explicit TopParser(const orvo::ModuleRegistryIF* registry) : FDXmlParserGen(registry, nullptr) {}
};

class DefinitionsRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs. The end-of-line type is
        // shared by the whole process, hence set before and restored after.
        ASSERT_TRUE(rig.ready);
        orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM;
    }
    void TearDown() override { orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM; }

    template <class T>
    void add(const std::string& name, T definition)
    {
        rig.addNamed(name, definition);
    }

    // The definitions file without its generation time line.
    std::string writtenFile()
    {
        // Stays null if nothing is written; the EXPECT does not stop the function, so the null
        // check below keeps the string from being built on a null pointer.
        const char* text = nullptr;
        EXPECT_TRUE(rig.blockHandler->writeDefinitions(text));
        std::string file = text != nullptr ? text : "";
        const std::size_t start = file.find("Generation Time: ");
        if (start != std::string::npos) {
            // Two writes may fall at different times, which would spoil the comparison. The
            // newline itself stays, so the line count is unchanged.
            file.erase(start, file.find('\n', start) - start);
        }
        return file;
    }

    DefinitionReaderRig<TopParser> rig;
};

// The reader takes back every element the writer gives, so that a written file reads into
// the same definitions.
TEST_F(DefinitionsRoundTripTest, AWrittenDefinitionsFileReadsBackIntoTheSameFile)
{
    const double landmark[3] = {1234.5, -20.25, 3.0e6};
    orvo::PositionDefinition cartesianSite(rig.registry());
    cartesianSite.setLandmark(AnalyticEnvironment::TARGET, AnalyticEnvironment::MARS_FIXED, landmark);
    add("CARTESIAN_SITE", cartesianSite);
    orvo::PositionDefinition sphericalSite(rig.registry());
    sphericalSite.setLandmark(rig.reference<orvo::SurfaceDefinition>("PHOBOS_SPHERE"), 123.456789, -5.5, 10.0);
    add("SPHERICAL_SITE", sphericalSite);
    add("MARS_POS", rig.reference<orvo::PositionDefinition>("MARS"));

    add("UP", rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000));
    orvo::DirectionDefinition spherical(rig.registry());
    spherical.setCoordinates(30.0, -45.0, AnalyticEnvironment::SC_FRAME);
    add("LOOK", spherical);
    orvo::DirectionDefinition rotated(rig.registry());
    rotated.setRotatedDirVec(rig.reference<orvo::DirectionDefinition>("UP"),
                             rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000), 12.5);
    add("TURNED", rotated);
    orvo::DirectionDefinition cross(rig.registry());
    cross.setCrossDirVec(rig.reference<orvo::DirectionDefinition>("UP"), rig.reference<orvo::DirectionDefinition>("LOOK"));
    add("ACROSS", cross);
    orvo::DirectionDefinition towards(rig.registry());
    towards.setOriginTarget(rig.reference<orvo::PositionDefinition>("SC"), rig.reference<orvo::PositionDefinition>("MARS"),
                            false);
    add("TOWARDS_MARS", towards);

    orvo::SurfaceDefinition ball = rig.sphere(AnalyticEnvironment::TARGET, AnalyticEnvironment::MARS_FIXED, 11000.0);
    ball.setDefaultEllipsoidAttitude();
    add("PHOBOS_SPHERE", ball);

    const std::string written = writtenFile();
    EXPECT_TRUE(rig.messages().empty());
    // Must come between writing and reading, so that the counts below are those of the parsed file
    // alone.
    rig.blockHandler->cleanup(false);
    ASSERT_TRUE(rig.handler.parsePDFMData(written.c_str(), FDXmlHandler::USER_DEFINITIONS))
        << ::testing::PrintToString(rig.messages()) << written;
    EXPECT_EQ(rig.blockHandler->getPositionDefList().getNrOfDefinitions(), 3);
    EXPECT_EQ(rig.blockHandler->getDirectionDefList().getNrOfDefinitions(), 5);
    EXPECT_EQ(rig.blockHandler->getSurfaceDefList().getNrOfDefinitions(), 1);
    EXPECT_EQ(writtenFile(), written);
    EXPECT_TRUE(rig.messages().empty());
}

} // namespace
