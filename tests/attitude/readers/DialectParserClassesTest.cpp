/*
 * Checks behaviour that belongs to the Plover, Tern and Heron parser classes themselves rather
 * than to one XML element: how they treat fractions of seconds, their state after construction,
 * their answer to empty input and Tern's object lookup. Factories let the same test body run for
 * the three classes, each parser being built on the registry of a PointingRig. Time values are
 * read by parsing a one-element document and handing its node to the same parser.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FDXmlDocument.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"
#include "PointingRig.h"
#include "TimeUtils.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;

namespace {

using ParserFactory = std::function<std::unique_ptr<FDXmlParser>(const orvo::ModuleRegistryIF*)>;

// Hides the concrete class behind a function, so that parsers of different types fit into one
// table or loop.
template <class P> ParserFactory factory()
{
    return [](const orvo::ModuleRegistryIF* registry) { return std::make_unique<P>(registry, nullptr); };
}

// How a dialect reads an absolute time with milliseconds and a relative one.
struct MillisecondCase {
    // Becomes the suffix of the test name, so it may hold only letters and digits and must differ
    // between cases.
    const char* dialect;
    ParserFactory create;
    // When a read flag is false, the value that follows it is not compared.
    bool absoluteRead;
    double absoluteFraction;
    bool relativeRead;
    double relativeSeconds;
};

// The reading of one value element by the parser as reading base.
bool readValue(FDXmlParser& parser, const std::string& xml, bool absolute, double& value)
{
    // The node read below belongs to this document, so the value has to be taken before the
    // function returns.
    orvo::FDXmlDocument document(parser);
    if (!document.parse(xml.c_str(), FDXmlHandler::TIMELINE_BLOCKS, "PTR parse error: ", "")) {
        return false;
    }
    const FDXmlHandler::XmlNode* node = document.getDocumentNode()->first_node();
    return absolute ? parser.parseTimeValue(node, value) : parser.parseDeltaTime(node, value);
}

class DialectMilliseconds : public ::testing::TestWithParam<MillisecondCase> {};

} // namespace

TEST_P(DialectMilliseconds, FractionsOfSecondsAreReadAsTheDialectSays)
{
    // Declared before the parser and therefore destroyed after it, which keeps the registry
    // pointer valid for the parser's whole life.
    PointingRig rig;
    const std::unique_ptr<FDXmlParser> parser = GetParam().create(rig.registry());

    double time = 0.0;
    EXPECT_EQ(readValue(*parser, "<startTime>2030-01-01T00:00:10.500</startTime>", true, time),
              GetParam().absoluteRead);
    if (GetParam().absoluteRead) {
        double whole = 0.0;
        // The same instant without its fraction. Subtracting it leaves only the fraction: 0.5 for
        // Tern, 0.0 for Plover and Heron.
        ASSERT_TRUE(orvo::TimeUtils::parseAbsoluteTime("2030-01-01T00:00:10", whole, orvo::TimeUtils::NO_PARSE_MSECS,
                                                       orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU));
        EXPECT_DOUBLE_EQ(time - whole, GetParam().absoluteFraction);
    }
    double duration = 0.0;
    EXPECT_EQ(readValue(*parser, "<duration units=\"dhms\">00:00:01.500</duration>", false, duration),
              GetParam().relativeRead);
    if (GetParam().relativeRead) {
        EXPECT_DOUBLE_EQ(duration, GetParam().relativeSeconds);
    }
}

// Of 1.5 seconds Tern keeps all and Plover 1.0, while Heron refuses the duration outright although
// it accepts the absolute time and drops its fraction.
INSTANTIATE_TEST_SUITE_P(Dialects, DialectMilliseconds,
                         ::testing::Values(MillisecondCase{"Plover", factory<orvo::FDXmlParserPlover>(), true, 0.0, true, 1.0},
                                           MillisecondCase{"Tern", factory<orvo::FDXmlParserTern>(), true, 0.5, true, 1.5},
                                           MillisecondCase{"Heron", factory<orvo::FDXmlParserHeron>(), true, 0.0, false, 0.0}),
                         [](const auto& info) { return std::string(info.param.dialect); });

TEST(DialectParsers, StartWithTheVersionCheckOffAndReadAnEmptyTextAsNothing)
{
    PointingRig rig;
    for (const ParserFactory& create : {factory<orvo::FDXmlParserPlover>(), factory<orvo::FDXmlParserTern>(),
                                        factory<orvo::FDXmlParserHeron>()}) {
        const std::unique_ptr<FDXmlParser> parser = create(rig.registry());
        EXPECT_FALSE(parser->shouldCheckPtrIcdVersion());
        EXPECT_EQ(parser->validFDPtrVersions(), "1.6");
        // Empty and null text both count as a successful read of nothing, for a timeline document
        // as well as for a predefined block list.
        EXPECT_TRUE(parser->parsePTRData("", FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT));
        EXPECT_TRUE(parser->parsePTRData(nullptr, FDXmlHandler::PREDEFINED_BLOCKS, FDXmlParser::PO_BLOCK_LIST));
    }
    // The message buffer is shared by the parsers of the loop, so one check at the end covers them
    // together.
    EXPECT_EQ(rig.services.messages->getNrOfBufferedMessages(), 0);
}

namespace {

struct TernObjectProbe : orvo::FDXmlParserTern {
    using FDXmlParserTern::FDXmlParserTern;
    // Opens the parser's object ids to the test; the order Mars, Sun, Earth has to match the order
    // in which the expected ids are looked up.
    std::vector<int> objectIds() const { return {marsObjectId, sunObjectId, earthObjectId}; }
};

} // namespace

TEST(DialectParsers, TernLooksUpItsObjectsForEveryPointingDocument)
{
    PointingRig rig;
    TernObjectProbe parser(rig.registry(), nullptr);
    EXPECT_EQ(parser.objectIds(), std::vector<int>({0, 0, 0}));

    // Even an empty document triggers the lookup; before it the ids are 0.
    ASSERT_TRUE(parser.parsePTRData("", FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT));
    std::vector<int> expected(3);
    ASSERT_TRUE(rig.environmentHandler.getEnvObjectId("MARS", expected[0]));
    ASSERT_TRUE(rig.environmentHandler.getEnvObjectId("SUN", expected[1]));
    ASSERT_TRUE(rig.environmentHandler.getEnvObjectId("EARTH", expected[2]));
    EXPECT_EQ(parser.objectIds(), expected);
}
