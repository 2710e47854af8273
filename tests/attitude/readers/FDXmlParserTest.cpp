/*
 * Tests what the parser base offers to its derived parsers: the list of accepted versions, the
 * records shared along a chain of parsers, the base directory, and the reading of time elements. A
 * small subclass fills in the document readers so that the base can be created and used alone. The
 * time tests fill an event table before each test, then run tables of snippets through
 * parseTimeNode and compare its result, the time and the messages. The time starts from a marker
 * value, which shows whether a failed read has written to it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExtEventTimeline.h"
#include "FDXmlParser.h"
#include "TimeUtils.h"
#include "XmlReaderRig.h"

using orvo::FDXmlParser;

namespace {

// The parser base with document readers that read nothing.
class BaseParser : public FDXmlParser {
public:
    explicit BaseParser(const orvo::ModuleRegistryIF* registry, FDXmlParser* parent = nullptr)
        : FDXmlParser(registry, parent)
    {
    }
    // The stubs answer false, so a document read called by mistake could not pass for a success.
    bool parsePDFMData(const char*, ParseType_e) override { return false; }
    bool parsePTRData(const char*, ParseType_e, ParseOption_e) override { return false; }
    bool parseSingleBlock(const char*, orvo::BlockDefinition&) override { return false; }

    // Shown apart from the text because the parser keeps the two as separate members, and a reset
    // has to bring back both.
    bool baseDirectorySet() const { return hasBaseDirectory; }
    const std::string& directory() const { return baseDirectory; }
};

double absoluteSecondTime(const std::string& text)
{
    // Used to initialise fixture members, so it runs before SetUp. A text that cannot be read is
    // recorded as a test failure and gives 0.0.
    double time = 0.0;
    EXPECT_TRUE(orvo::TimeUtils::parseAbsoluteTime(text, time, orvo::TimeUtils::NO_PARSE_MSECS,
                                                    orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU));
    return time;
}

TEST(FDXmlParserTest, AcceptedVersionsAndTheirCheck)
{
    // Declared before the parser, and so destroyed after it, because the parser is given a pointer
    // to its registry.
    AttitudeServices services;
    BaseParser parser(&services.registry);
    EXPECT_TRUE(parser.shouldCheckPtrIcdVersion());
    EXPECT_EQ(parser.getValidFDPtrVersions(), std::vector<std::string>{"1.6"});
    EXPECT_TRUE(parser.isValidFDPtrVersion("1.6"));
    // The comparison is exact: a trailing blank makes it a different version.
    EXPECT_FALSE(parser.isValidFDPtrVersion("1.6 "));
    EXPECT_EQ(parser.validFDPtrVersions(), "1.6");

    // The repeated entry is listed once, and the order is that of text and not of numbers: "1.10"
    // comes before "1.6" because the character 1 sorts before 6.
    parser.setValidFDPtrVersions({"1.6", "1.10", "1.6"});
    EXPECT_EQ(parser.validFDPtrVersions(), "1.10, 1.6");
    EXPECT_TRUE(parser.isValidFDPtrVersion("1.10"));
    // An empty list accepts no version at all; it does not mean that every version is accepted.
    parser.setValidFDPtrVersions({});
    EXPECT_EQ(parser.validFDPtrVersions(), "");
    EXPECT_FALSE(parser.isValidFDPtrVersion("1.6"));
    // Whether versions are checked is a setting of its own, apart from the list of accepted ones.
    parser.setCheckPtrIcdVersion(false);
    EXPECT_FALSE(parser.shouldCheckPtrIcdVersion());
}

TEST(FDXmlParserTest, AChainCollectsItsRecordsInTheTopParser)
{
    AttitudeServices services;
    BaseParser top(&services.registry);
    BaseParser middle(&services.registry, &top);
    BaseParser bottom(&services.registry, &middle);
    // The bottom parser reaches the top one's list through the middle, so the lookup goes all the
    // way up and does not stop at the direct parent.
    ASSERT_EQ(bottom.getMTPMetadataPtr(), top.getMTPMetadataPtr());
    ASSERT_EQ(bottom.getPosErrMetadataPtr(), top.getPosErrMetadataPtr());

    orvo::TimelineDefinitions::MTPMetadata_s period;
    period.number = 7;
    bottom.getMTPMetadataPtr()->push_back(period);
    // The records enter at different levels of the chain and are both found at the top. The last
    // of the four values is the radial one, checked as 3.0 below.
    middle.getPosErrMetadataPtr()->push_back({100.0, 1.0, 2.0, 3.0});
    ASSERT_EQ(top.getMTPMetadataPtr()->size(), 1u);
    EXPECT_EQ(top.getMTPMetadataPtr()->front().number, 7);
    // The test does not set this member, so the record starts out with it true.
    EXPECT_TRUE(top.getMTPMetadataPtr()->front().named);
    EXPECT_EQ(top.getPosErrMetadataPtr()->front().radial, 3.0);

    // Cleaning the top parser empties the lists for the whole chain, so records that are still
    // needed must be taken out first.
    top.cleanup();
    EXPECT_TRUE(bottom.getMTPMetadataPtr()->empty());
    EXPECT_TRUE(bottom.getPosErrMetadataPtr()->empty());
}

TEST(FDXmlParserTest, BaseDirectoryCountsAsSetWhenNotEmpty)
{
    AttitudeServices services;
    BaseParser parser(&services.registry);
    // The call by itself does not count as setting a directory; an empty text leaves it unset.
    parser.setBaseDirectory("");
    EXPECT_FALSE(parser.baseDirectorySet());
    parser.setBaseDirectory("/data/ptr");
    EXPECT_TRUE(parser.baseDirectorySet());
    EXPECT_EQ(parser.directory(), "/data/ptr");
    // Clears the text along with the flag, so no old path is left behind.
    parser.resetBaseDirectory();
    EXPECT_FALSE(parser.baseDirectorySet());
    EXPECT_EQ(parser.directory(), "");
}

struct TimeCase {
    const char* xml;
    FDXmlParser::ParseOption_e option;
    bool success;
    // The value expected in the output afterwards, also for failing reads: UNTOUCHED where nothing
    // was written, 0.0 where the reader had already reset it.
    double time;
    std::vector<std::string> messages;
};

// Block times read with a table holding two occurrences of "AOS" (state and planning-engine
// state), in a timeline file named "ptr.xml".
class FDXmlParserTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string aos = "AOS";
        // The insertions have to stand between the start and stop calls. The last argument is the
        // occurrence number, which the count element of a time refers to.
        ASSERT_TRUE(events.startBulkEventInsertion());
        ASSERT_TRUE(events.inserBulktEvent(firstAos, aos, aos, 1));
        ASSERT_TRUE(events.inserBulktEvent(secondAos, aos, aos, 2));
        ASSERT_TRUE(events.stopBulkEventInsertion());
        // The fourth name is the one used for timeline reads, so the traces begin with "ptr.xml".
        rig.handler.setFileTraceData("", "", "", "ptr.xml");
    }

    void expectTimes(const std::vector<TimeCase>& cases)
    {
        for (const TimeCase& time : cases) {
            rig.clearMessages();
            ASSERT_TRUE(rig.load(time.xml, orvo::FDXmlHandler::TIMELINE_BLOCKS)) << time.xml;
            // Set anew for each case, so a time left by the previous one cannot be taken for a
            // result.
            double read = UNTOUCHED;
            // The first node of the document is the time element itself, since the snippets have
            // no root around it.
            EXPECT_EQ(rig.handler.parseTimeNode(rig.documentNode()->first_node(), time.option, &events, read),
                      time.success)
                << time.xml;
            EXPECT_EQ(read, time.time) << time.xml;
            EXPECT_EQ(rig.messages(), time.messages) << time.xml;
        }
    }

    // Set by the member initialisers, so both times are ready when SetUp puts them into the table.
    const double firstAos = absoluteSecondTime("2030-05-01T00:00:00");
    const double secondAos = absoluteSecondTime("2030-05-02T00:00:00");
    orvo::ExtEventTimeline events;
    XmlReaderRig<BaseParser> rig;
};

TEST_F(FDXmlParserTimeTest, AbsoluteAndEventRelativeTimesOfATimeline)
{
    const FDXmlParser::ParseOption_e TIMELINE = FDXmlParser::PO_PTR_DOCUMENT;
    // Joined with a line number and the name below, as in E + "2 " + P, this gives "E ptr.xml:2
    // FDXmlParser: ".
    const std::string E = "E ptr.xml:";
    const std::string P = "FDXmlParser: ";
    // An event time is the chosen occurrence plus the delta: count 2 with -5 minutes is the second
    // AOS minus 300 seconds, and "-00:05:00" from count 1 is the first minus 300. Element names,
    // attribute names and the reference value match in either case, unlike the event name. A wrong
    // reference does not end the read, so the bad count after it is reported too. A date that does
    // not exist, such as 30 February, is refused.
    expectTimes({
        {"<startTime>2030-05-01T00:00:00</startTime>", TIMELINE, true, firstAos, {}},
        {"<startTime\nref='x'>2030-05-01T00:00:00</startTime>", TIMELINE, false, UNTOUCHED,
         {E + "2 " + P + "Unknown attribute \"ref\" found in element <startTime>",
          "I " + P + "Only a single absolute time value is expected"}},
        {"<startTime>2030-02-30T00:00:00</startTime>", TIMELINE, false, UNTOUCHED,
         {E + "1 " + P + "Invalid absolute time value 2030-02-30T00:00:00"}},
        {"<startTime REF='FROMEVENT'><EVENT>AOS</EVENT><count>2</count><eventDelta units='min'>-5</eventDelta>"
         "</startTime>",
         TIMELINE, true, secondAos - 300.0, {}},
        {"<startTime ref='fromEvent'><event>AOS</event><count>1</count><eventDelta units='dhms'>-00:05:00"
         "</eventDelta></startTime>",
         TIMELINE, true, firstAos - 300.0, {}},
        {"<startTime ref='toEvent'><event>AOS</event><count>x</count><eventDelta units='sec'>1</eventDelta>"
         "</startTime>",
         TIMELINE, false, UNTOUCHED,
         {"E " + P + "Only 'fromEvent' value is allowed as reference", E + "1 " + P + "Invalid integer value x",
          "E " + P + "Event count shall be an integer number"}},
        {"<startTime ref='fromEvent'>\n<event>AOS</event><eventDelta units='sec'>1</eventDelta></startTime>",
         TIMELINE, false, UNTOUCHED,
         {E + "1 " + P + "Mandatory element <count> not found in parent element <startTime>"}},
        // Event names match exactly; an occurrence missing from the table fails without a message.
        {"<startTime ref='fromEvent'><event>aos</event><count>1</count><eventDelta units='sec'>1</eventDelta>"
         "</startTime>",
         TIMELINE, false, UNTOUCHED, {}},
        {"<startTime ref='fromEvent'><event>AOS</event><count>3</count><eventDelta units='sec'>1</eventDelta>"
         "</startTime>",
         TIMELINE, false, UNTOUCHED, {}},
        {"<startTime ref='fromEvent'><event>AOS</event><count>1</count><eventDelta>1</eventDelta></startTime>",
         TIMELINE, false, UNTOUCHED,
         {E + "1 " + P + "Missing units, required explicitly here",
          "I " + P + "Expected a unit value of type Delta time",
          "I " + P + "When parsing real value 1"}},
    });
}

TEST_F(FDXmlParserTimeTest, AnEventRelativeTimeNeedsAnEventTable)
{
    ASSERT_TRUE(rig.load("\n<startTime ref='fromEvent'><event>AOS</event><count>1</count>"
                         "<eventDelta units='sec'>1</eventDelta></startTime>",
                         orvo::FDXmlHandler::TIMELINE_BLOCKS));
    double time = UNTOUCHED;
    // The element is correct in itself, so the missing table is the one reason for the failure,
    // and the time is left alone.
    EXPECT_FALSE(rig.handler.parseTimeNode(rig.documentNode()->first_node(), FDXmlParser::PO_PTR_DOCUMENT, nullptr,
                                           time));
    EXPECT_EQ(time, UNTOUCHED);
    EXPECT_EQ(rig.messages(),
              std::vector<std::string>{"E ptr.xml:2 FDXmlParser: External event table not available"});
}

TEST_F(FDXmlParserTimeTest, RelativeTimesOfABlockList)
{
    const FDXmlParser::ParseOption_e BLOCKS = FDXmlParser::PO_BLOCK_LIST;
    const std::string E = "E ptr.xml:";
    const std::string P = "FDXmlParser: ";
    // Here a time is a duration in seconds: 90 minutes give 5400 and one day in dhms gives 86400.
    // Missing units leave the output as it was, but a negative or unreadable value leaves 0.0,
    // which is also a valid time, so callers must go by the return value. With an option that is
    // neither of the two, the read succeeds without writing a time.
    expectTimes({
        {"<endTime units='min'>90</endTime>", BLOCKS, true, 5400.0, {}},
        {"<endTime units='dhms'>001T00:00:00</endTime>", BLOCKS, true, 86400.0, {}},
        {"<endTime units='sec'>0</endTime>", BLOCKS, true, 0.0, {}},
        {"<endTime>90</endTime>", BLOCKS, false, UNTOUCHED,
         {E + "1 " + P + "Mandatory attribute \"units\" not found in element <endTime>"}},
        {"<endTime units='sec'>\n-1</endTime>", BLOCKS, false, 0.0, {E + "2 " + P + "Negative time not allowed"}},
        {"<endTime units='sec'>x</endTime>", BLOCKS, false, 0.0, {E + "1 " + P + "Invalid real value x"}},
        // Other options read nothing.
        {"<endTime>anything</endTime>", static_cast<FDXmlParser::ParseOption_e>(2), true, UNTOUCHED, {}},
    });
}

} // namespace
