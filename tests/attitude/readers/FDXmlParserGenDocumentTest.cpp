/*
 * Feeds timeline documents to the parser of a TimelineReaderRig and compares the returned success,
 * the messages, and what arrived in the timeline as header, planning periods, position errors and
 * entries. Most inputs are assembled in memory by block() and document(), which fix the lines on
 * which a segment, its metadata and its timeline stand, so that expected messages can name exact
 * lines. The rest come from fixture files or from files written into a test folder. SetUp() reads
 * the predefined blocks before a test starts, and describe() flattens a planning period to text so
 * that one string comparison covers it.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "FileUtils.h"
#include "TestFolder.h"
#include "TimelineReaderRig.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using orvo::TimelineDefinitions::MTPMetadata_s;
using orvo::TimelineDefinitions::PositionError_s;

namespace {

// Seconds after 2030-01-01T00:00:00.
double at(double seconds) { return absolute("2030-01-01T00:00:00") + seconds; }

// A planning period as "MTP <number> <start>-<end> <fddf>|<pdfm>" and " VSTP <number> <start>-<end>"
// per VSTP, its times in seconds after 2030-01-01T00:00:00 (-1 for a time not given).
std::string describe(const MTPMetadata_s& period)
{
    // A time of exactly 0.0 counts as not given and is printed as -1, so a span with neither time
    // reads "-1--1". Other times are taken relative to at(0.0) and cut to whole seconds:
    // at(5400.0) prints 5400.
    const auto span = [](double start, double end) {
        const auto seconds = [](double time) { return std::to_string(time == 0.0 ? -1 : int(time - at(0.0))); };
        return seconds(start) + "-" + seconds(end);
    };
    // The bar is written even when a file name is empty: a period with FDDF.xml alone ends in
    // "FDDF.xml|", and one without files shows a lone "|".
    std::string text = "MTP " + std::to_string(period.number) + " " + span(period.startTime, period.endTime) + " " +
                       period.fddfFileName + "|" + period.pdfmFileName;
    for (const auto& vstp : period.vstps) {
        text += " VSTP " + std::to_string(vstp.number) + " " + span(vstp.startTime, vstp.endTime);
    }
    return text;
}

// A timeline block starting at the seconds after 2030-01-01T00:00:00 (whole hours, below ten),
// an hour long, opening the VSTP when one is given.
std::string block(int start, const std::string& vstp = "1")
{
    // The literal "T0" supplies the tens digit of the hour, so seconds / 3600 must stay a single
    // digit: 7200 gives 02:00:00. The end of the block is formatted the same way, which makes
    // 28800 the largest usable start, ending at 09:00:00.
    const auto time = [](int seconds) {
        return std::string("2030-01-01T0") + std::to_string(seconds / 3600) + ":00:00";
    };
    // An empty VSTP drops the whole metadata element, not just the number in it; the "no VSTP"
    // case relies on that.
    return "<block ref='OBS_TRACK'><startTime>" + time(start) + "</startTime><endTime>" + time(start + 3600) +
           "</endTime>" + (vstp.empty() ? "" : "<metadata><vstpNumber>" + vstp + "</vstpNumber></metadata>") +
           "</block>";
}

// Placed in a segment's metadata, it fills the first file name of the period. One case also puts
// it in a timeline, to mix an include with a block.
const std::string INCLUDE = "<include href='FDDF.xml'/>";

// A document of one segment: its metadata on line 4, its timeline on line 5.
std::string document(const std::string& name, const std::string& includes, const std::string& timeline,
                     const std::string& frame = "SC")
{
    return "<prm><header/>\n<body>\n<segment name='" + name + "'>\n<metadata>" + includes +
           "</metadata>\n<data><timeline frame='" + frame + "'>" + timeline +
           "</timeline></data></segment></body></prm>";
}

// The rig is a member, so GoogleTest makes a new one for each test. Within a test the same parser
// and timeline serve one read after another, so the order of the reads matters and leftovers have
// to be cleared or expected.
class FDXmlParserGenDocumentTest : public ::testing::Test {
protected:
    // The predefined blocks go in before a timeline is read. A failed ASSERT here keeps the test
    // body from running, and taking the messages at the end leaves a test with those of its own
    // reads.
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        ASSERT_TRUE(readFile("predefined.xml", PREDEFINED, FDXmlParser::PO_BLOCK_LIST));
        rig.takeMessages();
    }

    // A file that does not load is recorded as a failure without ending the call, so the parser
    // still runs on what getData() returns. The result of the parse is passed on unchecked; the
    // caller has to test it.
    bool readFile(const std::string& name, FDXmlHandler::ParseType_e parseType, FDXmlParser::ParseOption_e option)
    {
        orvo::FileData file(TIMELINE_FIXTURES + "/" + name);
        EXPECT_TRUE(file.load()) << name;
        return rig.parser->parsePTRData(file.getData(), parseType, option);
    }

    // The text goes over as a C string and so ends at its first NUL. The option used here accepts
    // a document with segments as well as a bare block list.
    bool readTimeline(const std::string& text)
    {
        return rig.parser->parsePTRData(text.c_str(), TIMELINE, FDXmlParser::PO_PTR_DOCUMENT);
    }

    // Reads from the timeline and not from the parser, so it shows what was really handed over.
    std::vector<std::string> periods() const
    {
        std::vector<std::string> texts;
        for (const MTPMetadata_s& period : rig.timeline->getPlanningMetadata()) {
            texts.push_back(describe(period));
        }
        return texts;
    }

    TimelineReaderRig rig;
};

// The full path on sound files: the block list from SetUp(), then a timeline that must give no
// message and fill each kind of result.
TEST_F(FDXmlParserGenDocumentTest, TheFixtureFillsHeaderPlanningPeriodsPositionErrorsAndEntries)
{
    EXPECT_EQ(rig.blockHandler->getPredefinedBlockList().getNrOfDefinitions(), 2);
    // Relative include names are resolved against this folder, so it has to be set before the
    // read.
    rig.parser->setBaseDirectory(TIMELINE_FIXTURES);
    rig.parser->setFileTraceData("", "", "predefined.xml", "timeline.xml");
    EXPECT_TRUE(readFile("timeline.xml", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT));
    EXPECT_EQ(rig.messages(), std::vector<std::string>{});

    const orvo::TimelineDefinitions::TimelineHeader_s& header = rig.timeline->getHeaderMetadata();
    EXPECT_TRUE(header.present);
    EXPECT_EQ(std::vector<std::string>({header.kadlFileName, header.ptslFileName, header.fecsFileName,
                                        header.icdVersion, header.planningEnvironment}),
              std::vector<std::string>({"KADL_2030.xml", "PTSL_2030.xml", "FECS_2030.xml", "9.9", ""}));
    EXPECT_EQ(header.comments, std::vector<std::string>({"Fixture timeline", "Second comment"}));
    const double day = 86400.0;
    // VSTP 1 ends at 5400, where VSTP 2 starts, although its own block ends at 3600: a VSTP runs
    // up to the next one and takes in the slew between them. The last VSTP ends with its period,
    // as VSTP 3 does at 86400 + 10800 = 97200. The second period has no second file name, so
    // nothing follows its bar.
    EXPECT_EQ(periods(), std::vector<std::string>({"MTP 1 0-7200 FDDF.xml|PDFM.xml VSTP 1 0-5400 VSTP 2 5400-7200",
                                                   "MTP 2 86400-97200 FDDF.xml| VSTP 3 86400-97200"}));
    const std::vector<PositionError_s>& errors = rig.timeline->getPositionMetadata();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(std::vector<double>({errors[0].epochTime, errors[0].alongTrack, errors[0].crossTrack, errors[0].radial}),
              std::vector<double>({at(0.0), 100.0, 20.0, 5.0}));
    // Slews are entries too, with both times 0.0. The six entries are two timed blocks with a slew
    // between them, once per day.
    EXPECT_EQ(rig.entryTimes(), (std::vector<std::pair<double, double>>{{at(0.0), at(3600.0)},
                                                                        {0.0, 0.0},
                                                                        {at(5400.0), at(7200.0)},
                                                                        {at(day), at(day + 3600.0)},
                                                                        {0.0, 0.0},
                                                                        {at(day + 7200.0), at(day + 10800.0)}}));
    // Four timeline blocks: the slews keep no definition.
    EXPECT_EQ(rig.blockHandler->getTimelineBlockList().getNrOfDefinitions(), 4);
}

// Each case gives a document, the messages its read must produce and the periods left afterwards.
// The line in a message tells where the fault was placed: 3 is the segment, 4 its metadata, 5 its
// timeline. What survives of a period depends on where the error falls: a malformed segment name
// leaves number 0 and no file names, a wrong include count keeps the number, and a missing VSTP
// still leaves the times 0-3600.
TEST_F(FDXmlParserGenDocumentTest, SegmentsAndTheirTimelinesAreChecked)
{
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> messages;
        std::vector<std::string> periods;
    };
    // Exactly three digits must follow "MTP_": two, four or a letter among them are refused, while
    // lower case passes. MTP_000 fits the format and fails on its range instead, and then no
    // segment context line follows.
    const std::string badName = "MTP number format shall be MTP_nnn";
    const std::string segmentContext = parserInfo("When parsing timeline segment node");
    // Ends the messages about a wrong number of includes. With three of them the first two file
    // names are stored all the same.
    const std::string metadataContext = parserInfo("When parsing timeline metadata node");
    const std::string timelineContext = parserInfo("When parsing segment timeline node");
    // After an error the document stores no further values nor times: a VSTP keeps its number only.
    const std::vector<Case> cases = {
        {"lower case name and frame",
         document("mtp_001", INCLUDE, block(0), "sc"),
         {},
         {"MTP 1 0-3600 FDDF.xml| VSTP 1 0-3600"}},
        {"number 0",
         document("MTP_000", INCLUDE, block(0)),
         {timelineError(3, "MTP number 0 out of range"), parserInfo("Value shall be between 1 and 999")},
         {"MTP 0 -1--1 | VSTP 1 -1--1"}},
        {"dash",
         document("MTP-001", INCLUDE, block(0)),
         {timelineError(3, "Invalid MTP number MTP-001"), parserInfo(badName), segmentContext},
         {"MTP 0 -1--1 | VSTP 1 -1--1"}},
        {"two digits",
         document("MTP_01", INCLUDE, block(0)),
         {timelineError(3, "Invalid MTP number MTP_01"), parserInfo(badName), segmentContext},
         {"MTP 0 -1--1 | VSTP 1 -1--1"}},
        {"four digits",
         document("MTP_0001", INCLUDE, block(0)),
         {timelineError(3, "Invalid MTP number MTP_0001"), parserInfo(badName), segmentContext},
         {"MTP 0 -1--1 | VSTP 1 -1--1"}},
        {"letter",
         document("MTP_1a0", INCLUDE, block(0)),
         {timelineError(3, "Invalid MTP number MTP_1a0"), parserInfo(badName), segmentContext},
         {"MTP 0 -1--1 | VSTP 1 -1--1"}},
        {"three includes",
         document("MTP_001", INCLUDE + "<include href='PDFM.xml'/>" + INCLUDE, block(0)),
         {timelineError(4, "Too many include nodes found"), metadataContext},
         {"MTP 1 -1--1 FDDF.xml|PDFM.xml VSTP 1 -1--1"}},
        {"no include",
         document("MTP_001", "", block(0)),
         {timelineError(4, "No include nodes found"), metadataContext},
         {"MTP 1 -1--1 | VSTP 1 -1--1"}},
        {"frame",
         document("MTP_001", INCLUDE, block(0), "J2000"),
         {timelineError(5, "Invalid timeline frame J2000"), timelineContext},
         {"MTP 1 -1--1 FDDF.xml| VSTP 1 -1--1"}},
        {"no VSTP",
         document("MTP_001", INCLUDE, block(0, "")),
         {timelineError(3, "No VSTP number found in current segment"),
          parserInfo("At least first block in segment requires a VSTP number"), timelineContext},
         {"MTP 1 0-3600 FDDF.xml|"}},
        {"no blocks",
         document("MTP_001", INCLUDE, ""),
         {timelineError(5, "No pointing blocks found in timeline node"), timelineContext},
         {"MTP 1 -1--1 FDDF.xml|"}},
        {"blocks and includes",
         document("MTP_001", INCLUDE, block(0) + INCLUDE),
         {timelineError(5, "Both pointing blocks and include files found in same timeline node"), timelineContext},
         {"MTP 1 -1--1 FDDF.xml|"}},
        {"slew last: the segment ends with its last timed block",
         document("MTP_001", INCLUDE, block(0) + block(7200, "2") + "<block ref='SLEW'/>"),
         {},
         {"MTP 1 0-10800 FDDF.xml| VSTP 1 0-7200 VSTP 2 7200-10800"}},
        {"no segment",
         "<prm><header/><body/></prm>",
         {"E FDXmlParser: No segments found in timeline", parserInfo("When parsing timeline body node")},
         {}},
    };
    for (const Case& c : cases) {
        // One rig serves the whole table, so the timeline is emptied first: the "no segment" case
        // expects no period right after a case that stored one.
        rig.timeline->cleanup(false, false);
        // In this table a read succeeds exactly when no message is expected, so the result needs
        // no column of its own.
        EXPECT_EQ(readTimeline(c.xml), c.messages.empty()) << c.name;
        EXPECT_EQ(rig.takeMessages(), c.messages) << c.name;
        EXPECT_EQ(periods(), c.periods) << c.name;
        // The header is handed over even when the segments fail, and present is set although the
        // header element holds nothing.
        EXPECT_TRUE(rig.timeline->getHeaderMetadata().present) << c.name;
    }
}

TEST_F(FDXmlParserGenDocumentTest, TextsThatCannotBeParsedAreReportedAtTheirLine)
{
    const std::string context = parserInfo("When parsing timeline pointing blocks");
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"<prm>\n<header>\n</prm>", {timelineError(3, "PTR parse error: invalid closing tag name"), context}},
        {"<prm>\r\n<header>\r\n</prm>", {timelineError(3, "PTR parse error: invalid closing tag name"), context}},
        {"\xEF\xBB\xBF<prm>\r<header>\r</prm>", {timelineError(3, "PTR parse error: invalid closing tag name"),
                                                 context}},
        {"timeline", {timelineError(1, "PTR parse error: expected <"), context}},
    };
    for (const auto& [xml, messages] : cases) {
        EXPECT_FALSE(readTimeline(xml)) << xml;
        EXPECT_EQ(rig.takeMessages(), messages) << xml;
    }
    // A text with a byte-order mark reads as without it.
    EXPECT_TRUE(readTimeline("\xEF\xBB\xBF" + document("MTP_001", INCLUDE, block(0))));
    EXPECT_EQ(periods(), std::vector<std::string>{"MTP 1 0-3600 FDDF.xml| VSTP 1 0-3600"});

    // An empty text reads nothing and hands nothing over.
    EXPECT_TRUE(readTimeline(""));
    // The period counted here is the one from the read before: an empty text succeeds and leaves
    // it in place instead of clearing it.
    EXPECT_EQ(periods().size(), 1u);
    EXPECT_TRUE(rig.messages().empty());
}

TEST_F(FDXmlParserGenDocumentTest, TheHeaderIsHandedOverWithWhatWasReadBeforeAnError)
{
    EXPECT_FALSE(
        readTimeline("<prm><header><KADL>K.xml</KADL>\n<PTSL><x/></PTSL><FECS>F.xml</FECS></header><body/></prm>"));
    const orvo::TimelineDefinitions::TimelineHeader_s& header = rig.timeline->getHeaderMetadata();
    EXPECT_TRUE(header.present);
    EXPECT_EQ(
        std::vector<std::string>({header.kadlFileName, header.ptslFileName, header.fecsFileName, header.icdVersion}),
        std::vector<std::string>({"K.xml", "", "", ""}));
    // PTSL gives two errors, one for the unknown child and one for the missing text. The body is
    // still read after the header's context line and adds an error of its own, which has no line
    // number.
    EXPECT_EQ(rig.takeMessages(),
              std::vector<std::string>({timelineError(2, "Unknown element <x> found in parent element <PTSL>"),
                                        timelineError(2, "Mandatory data not found in element <PTSL>"),
                                        parserInfo("When parsing timeline header node"),
                                        "E FDXmlParser: No segments found in timeline",
                                        parserInfo("When parsing timeline body node")}));
}

// Both halves use the parse type TIMELINE, so the option alone decides which kind of root is
// accepted.
TEST_F(FDXmlParserGenDocumentTest, BareBlockListsDependOnTheOption)
{
    // In timeline mode a top parser's block list becomes entries without planning periods.
    EXPECT_TRUE(readTimeline(block(0, "4") + "<block ref='SLEW'/>"));
    EXPECT_EQ(rig.entryTimes(), (std::vector<std::pair<double, double>>{{at(0.0), at(3600.0)}, {0.0, 0.0}}));
    // The block's VSTP number 4 has no period to go to and is passed over without a message.
    EXPECT_TRUE(periods().empty());
    EXPECT_TRUE(rig.messages().empty());

    // In block mode a timeline document is refused by the document's schema.
    EXPECT_FALSE(
        rig.parser->parsePTRData(document("MTP_001", INCLUDE, block(0)).c_str(), TIMELINE, FDXmlParser::PO_BLOCK_LIST));
    EXPECT_EQ(rig.takeMessages(),
              std::vector<std::string>({timelineError(1, "Unknown element <prm> defined as root element"),
                                        parserInfo("When parsing timeline pointing blocks")}));
}

TEST_F(FDXmlParserGenDocumentTest, IncludesMustBeLoadableBlockLists)
{
    // The folder must not hold a memory.xml yet, because create_symlink throws when the link
    // already exists.
    const std::string& folder = testFolder();
    orvo::FileUtils::writeFile(folder + "/nested_prm.xml", "<prm><header/><body/></prm>");
    std::string withNul = block(0);
    // Index 3 is the "o" of "<block". The string keeps its full length with the NUL inside, so
    // this one character is the whole difference from a readable block list.
    withNul[3] = '\0';
    orvo::FileUtils::writeFile(folder + "/nul.xml", withNul);
    // A file that is there but cannot be read: the process's memory, whose size cannot be told.
    std::filesystem::create_symlink("/proc/self/mem", folder + "/memory.xml");
    rig.parser->setBaseDirectory(folder);
    const auto including = [](const std::string& href) {
        return document("MTP_001", INCLUDE, "\n<include href='" + href + "'/>");
    };
    const std::string context = parserInfo("When parsing segment timeline node");
    const std::string cannotLoad = "Cannot load include file " + folder + "/";
    struct Case {
        std::string href;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"missing.xml", {timelineError(6, cannotLoad + "missing.xml"), context}},
        {"nul.xml", {timelineError(6, cannotLoad + "nul.xml"), context}},
        {"memory.xml",
         {timelineError(6, cannotLoad + "memory.xml"),
          parserInfo("Cannot read file " + folder + "/memory.xml: " + std::strerror(EINVAL)), context}},
        {".", {timelineError(6, cannotLoad + "."), parserInfo("Include file must be a regular file"), context}},
        {"nested_prm.xml",
         {"E nested_prm.xml:1 FDXmlParser: Timeline elements not allowed in include file",
          parserInfo("Only blocks are allowed here"), parserTraced('I', TIMELINE, 6, "When parsing include file"),
          context}},
    };
    // The timeline is not cleared between these reads because just the result and the messages are
    // compared.
    for (const Case& c : cases) {
        EXPECT_FALSE(readTimeline(including(c.href))) << c.href;
        EXPECT_EQ(rig.takeMessages(), c.messages) << c.href;
    }
}

} // namespace
