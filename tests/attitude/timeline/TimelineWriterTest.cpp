/*
 * Checks the exact text that the timeline writer produces, and that what it writes can be read
 * back. Each test builds its timeline through the rig, as items or as a parsed document. The
 * timeline must pass the check before it can be written, and the planning periods are mapped
 * before the writes that name segments. Some tests drive a TimelineWriter directly with settings
 * of their own, others go through the handler's writeTimeline. Comparisons are byte for byte, so
 * the line end is fixed to LF and the one changing text, the generation time, is masked.
 */
#include <string>
#include <vector>

#include "FDXmlParserGen.h"
#include "OutputDefinitions.h"
#include "TimelineCheckRig.h"
#include "TimelineStart.h"
#include "TimelineWriter.h"

namespace {

using orvo::TimelineDefinitions::MTPMetadata_s;

// Writes the rig's timelines with Unix line ends; the generation time is masked.
class TimelineWriterTest : public TimelineCheckRig {
protected:
    void SetUp() override
    {
        TimelineCheckRig::SetUp();
        handler->setTimelineTimeRange(START_TIME, END_TIME);
    }

    // The line end type is static and so outlives the handler. Without this reset, the LF chosen
    // in one test would carry over into the tests that run after it in the same process.
    void TearDown() override { orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM; }

    // A checked timeline of two blocks with a slew, in one planning period.
    void checkedTimeline()
    {
        // Each item is a kind with its start and end. The slew carries zeros instead of times and
        // stands between an observation that ends at S + 500 and a maintenance block that starts
        // at S + 600.
        appendItems({{'O', S, S + 500}, {'S', 0, 0}, {'M', S + 600, S + 900}});
        setDayMetadata();
        // A fatal assertion needs a function that returns void, hence no result here. It leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(handler->checkTimeline(false)) << testing::PrintToString(takeMessages());
        ASSERT_TRUE(handler->createMtpMapping());
        handler->setEOLType(orvo::OutputDefinitions::EOL_LF);
        // Drops the messages of the check and the mapping, so that tests comparing the whole
        // message list see just those of the write.
        takeMessages();
    }

    // Writes all entries with the given writer and returns the masked text. A failed write is
    // reported as a non-fatal failure, since a function with a result cannot use a fatal one, and
    // the text then comes back empty if the writer left the pointer null.
    std::string write(orvo::TimelineWriter& writer)
    {
        const char* text = nullptr;
        EXPECT_TRUE(writer.writeTimeline(handler->getHeaderMetadata(), entries(), text))
            << testing::PrintToString(takeMessages());
        // A std::string must not be built from a null pointer, hence the test. Otherwise the text
        // is copied, so the result does not depend on the writer's lifetime.
        return text == nullptr ? "" : masked(text);
    }

    std::vector<orvo::PointingBlock> entries()
    {
        std::vector<orvo::PointingBlock> list;
        for (int i = 0; i < handler->getNrOfPointingBlocks(); i++) {
            list.push_back(handler->getPointingBlock(i));
        }
        return list;
    }

    // Replaces the rest of the line after the lead, so that "Generation Time: " with any time
    // becomes "Generation Time: T (UTC)" and the line end stays. Just the first such line is
    // changed, and a text without one is returned as it came.
    static std::string masked(std::string text)
    {
        const std::string lead = "Generation Time: ";
        const std::size_t at = text.find(lead);
        if (at != std::string::npos) {
            text.replace(at, text.find('\n', at) - at, lead + "T (UTC)");
        }
        return text;
    }
};

TEST_F(TimelineWriterTest, RefusedWhileTheTimelineIsNotChecked)
{
    appendItems({{'O', S, S + 500}});
    // A marker rather than null, to show that a refused write leaves the caller's pointer
    // untouched.
    const char* text = "previous";
    EXPECT_FALSE(handler->writeTimeline(true, text, false, false, false, {}));
    EXPECT_STREQ(text, "previous");
    EXPECT_EQ(takeMessages(),
              (Texts{tag('E', "Cannot write timeline"), tag('I', "Timeline has not been checked yet")}));
}

TEST_F(TimelineWriterTest, TimelineModeWritesHeaderStatisticsAndSegments)
{
    checkedTimeline();
    orvo::TimelineWriter writer(*handler);
    writer.setInTimelineMode(true);
    const std::string text = write(writer);
    // The counts follow from the three items of checkedTimeline: one slew and two pointing blocks,
    // of which one is maintenance and one observation. The segment is named after planning period
    // 1, and its include is the default one, as no file name was set.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "\n"
                             "<!-- Pointing Timeline Header\n"
                             "Output Filename: <undefined>\n"
                             "Generation Time: T (UTC)\n"
                             "VELD Version:     VELD_LABEL_VELD_VERSION\n"
                             "-->\n"
                             "\n"
                             "<!-- Pointing Timeline Statistics\n"
                             "Total Blocks:             3\n"
                             "   Slew Blocks:           1\n"
                             "   Pointing Blocks:       2\n"
                             "      Maintenance Blocks: 1\n"
                             "      Observation Blocks: 1\n"
                             "-->\n"
                             "\n"
                             "<prm>\n"
                             "   <body>\n"
                             "      <segment name=\"MTP_001\">\n"
                             "         <metadata>\n"
                             "            <include href=\"FDDF.xml\" />\n"
                             "         </metadata>\n"
                             "         <data>\n"
                             "            <timeline frame=\"SC\">\n"
                             "\n"
                             "               <!-- Block (1) -->\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string tail = "\n"
                             "            </timeline>\n"
                             "         </data>\n"
                             "      </segment>\n"
                             "   </body>\n"
                             "</prm>\n";
    // Guards the subtraction below: the sizes are unsigned, so a text shorter than the tail would
    // wrap around and make substr throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("               <!-- Block (3) -->\n"), std::string::npos);
}

TEST_F(TimelineWriterTest, HeaderElementTexts)
{
    struct Case {
        const char* name;
        bool present;
        std::string icd;
        std::vector<std::string> comments;
        std::string environment;
        // The exact text expected between the opening prm line and the body, empty when no header
        // element is to be written.
        std::string element;
    };
    // An absent header writes nothing, while one that is present with no content still gives an
    // empty element. In the last case "]]>" would end the CDATA section early, so it is cut in
    // two: the first section holds "x]]" and the second ">y", which a parser joins to "x]]>y"
    // again.
    const Case cases[] = {
        {"absent", false, "1.6", {}, "", ""},
        {"present and empty", true, "", {}, "", "   <header />\n"},
        {"escaped texts",
         true,
         "1<2",
         {"a & b"},
         "",
         "   <header>\n      <ICDversion> 1&lt;2 </ICDversion>\n      <comment> a &amp; b </comment>\n   </header>\n"},
        {"a CDATA end inside the environment is split",
         true,
         "",
         {},
         "x]]>y",
         "   <header>\n      <planning>\n         <environment>\n            <![CDATA[x]]]]><![CDATA[>y]]>\n"
         "         </environment>\n      </planning>\n   </header>\n"},
    };
    checkedTimeline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->setHeaderMetadata(c.present, "", "", "", c.icd, c.environment, c.comments);
        orvo::TimelineWriter writer(*handler);
        writer.setInTimelineMode(true);
        const std::string text = write(writer);
        // 6 is the length of "<prm>\n", so the compared part starts on the line after it.
        const std::size_t from = text.find("<prm>\n") + 6;
        const std::size_t to = text.find("   <body>");
        EXPECT_EQ(text.substr(from, to - from), c.element);
    }
}

TEST_F(TimelineWriterTest, SegmentNamesAndIncludes)
{
    struct Case {
        const char* name;
        bool named;
        int number;
        bool defaultInclude;
        std::string fddf;
        std::string pdfm;
        std::string definitions;
        std::string segment;
    };
    // Numbers are padded with zeros to three digits, so 7 gives MTP_007, and 1234 keeps its four.
    // The default include is FDDF.xml unless a file name replaces it. With neither a default nor a
    // file name, the metadata element is left out altogether. When a definitions file is set, it
    // is the sole include and p.xml does not appear.
    const Case cases[] = {
        {"three digits", true, 7, true, "", "", "", "      <segment name=\"MTP_007\">\n         <metadata>\n"
                                                     "            <include href=\"FDDF.xml\" />\n         </metadata>\n"},
        {"four digits kept, no metadata", true, 1234, false, "", "", "", "      <segment name=\"MTP_1234\">\n"},
        {"unnamed, files escaped", false, 3, true, "a&b.xml", "p.xml", "",
         "      <segment>\n         <metadata>\n            <include href=\"a&amp;b.xml\" />\n"
         "            <include href=\"p.xml\" />\n         </metadata>\n"},
        {"definitions file before the PDFM", true, 3, false, "", "p.xml", "DEFS.xml",
         "      <segment name=\"MTP_003\">\n         <metadata>\n            <include href=\"DEFS.xml\" />\n"
         "         </metadata>\n"},
    };
    checkedTimeline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a copy of the existing period, so the fields that a case does not name keep
        // the values for which the timeline was checked.
        MTPMetadata_s mtp = handler->getPlanningMetadata()[0];
        mtp.named = c.named;
        mtp.number = c.number;
        mtp.defaultInclude = c.defaultInclude;
        mtp.fddfFileName = c.fddf;
        mtp.pdfmFileName = c.pdfm;
        handler->setPlanningMetadata({mtp});
        // The planning metadata has just been replaced, so the mapping is made again from the new
        // period before the write.
        ASSERT_TRUE(handler->createMtpMapping());
        // Set in every case, also when empty, because the handler is shared by the cases and would
        // otherwise keep an earlier name.
        handler->setDefinitionsFileName(c.definitions);
        orvo::TimelineWriter writer(*handler);
        writer.setInTimelineMode(true);
        const std::string text = write(writer);
        // 10 is the length of "   <body>\n", with its indentation.
        const std::size_t from = text.find("   <body>\n") + 10;
        const std::size_t to = text.find("         <data>");
        EXPECT_EQ(text.substr(from, to - from), c.segment);
    }
}

TEST_F(TimelineWriterTest, TopLevelSegmentsMustMatchThePlanningPeriods)
{
    checkedTimeline();
    orvo::TimelineDefinitions::PtrSegment_s segment;
    segment.mtpNumber = 2;
    segment.slots.push_back({"slot", "SLOT_1.xml", 0.0, 0.0});
    struct Case {
        std::vector<orvo::TimelineDefinitions::PtrSegment_s> segments;
        std::string info;
    };
    // The timeline has one planning period, number 1. An empty list fails on the count, while one
    // segment numbered 2 has the right count and fails on the number. The array holds copies, so
    // renumbering the segment further down does not alter these cases.
    const Case cases[] = {{{}, "Timeline metadata is not consistent in number of MTPs"},
                          {{segment}, "Timeline metadata is not consistent with MTP numbers"}};
    for (const Case& c : cases) {
        orvo::TimelineWriter writer(*handler);
        writer.setInTimelineMode(true);
        writer.setIsTopLevel(true);
        writer.setPtrSegments(c.segments);
        const char* text = "previous";
        EXPECT_FALSE(writer.writeTimeline(handler->getHeaderMetadata(), entries(), text));
        EXPECT_STREQ(text, "previous");
        EXPECT_EQ(takeMessages(), (Texts{tag('E', "Cannot write top level timeline"), tag('I', c.info)}));
    }
    // With the number matching the period, the write succeeds, and the timeline element holds an
    // include of the slot's file where the blocks would otherwise stand.
    segment.mtpNumber = 1;
    orvo::TimelineWriter writer(*handler);
    writer.setInTimelineMode(true);
    writer.setIsTopLevel(true);
    writer.setPtrSegments({segment});
    EXPECT_NE(write(writer).find("            <timeline frame=\"SC\">\n"
                                 "               <include href=\"SLOT_1.xml\" />\n"
                                 "            </timeline>\n"),
              std::string::npos);
}

TEST_F(TimelineWriterTest, BlockListOutsideTimelineMode)
{
    checkedTimeline();
    // A value other than 1, so that the last expectation can show that the write sets the slice
    // number back to 1.
    handler->setSliceNumber(5);
    const char* text = nullptr;
    ASSERT_TRUE(handler->writeTimeline(false, text, false, false, false, {}));
    const std::string written = text;
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text: the first block follows the XML declaration directly, with no header or prm
    // element between.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<!-- Block (1) -->\n", 0), 0u);
    EXPECT_EQ(written.find("Pointing Timeline Header"), std::string::npos);
    EXPECT_EQ(handler->getSliceNumber(), 1);
}

// Reads the document into the emptied timeline, checks and maps it and writes it back.
class TimelineRoundTripTest : public TimelineWriterTest {
protected:
    std::string readAndWrite(const std::string& document)
    {
        // The earlier timeline has to go first, or the blocks read would not be the only ones.
        // This also lets a test call the method twice on one handler.
        handler->cleanup(false, false);
        orvo::FDXmlParserGen parser(registry(), nullptr);
        EXPECT_TRUE(parser.parsePTRData(document.c_str(), orvo::FDXmlHandler::TIMELINE_BLOCKS,
                                        orvo::FDXmlParser::PO_PTR_DOCUMENT))
            << testing::PrintToString(takeMessages());
        EXPECT_TRUE(handler->checkTimeline(false)) << testing::PrintToString(takeMessages());
        EXPECT_TRUE(handler->createMtpMapping());
        handler->setEOLType(orvo::OutputDefinitions::EOL_LF);
        const char* text = nullptr;
        EXPECT_TRUE(handler->writeTimeline(true, text, false, false, false, {}))
            << testing::PrintToString(takeMessages());
        return text == nullptr ? "" : masked(text);
    }
};

TEST_F(TimelineRoundTripTest, WrittenTimelineReadsBackToTheSameTimeline)
{
    const std::string inertial = "<attitude ref='inertial'>"
                                 "<boresight frame='SC'><x>0</x><y>0</y><z>1</z></boresight>"
                                 "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target>"
                                 "<phaseAngle ref='powerOptimised'><yDir>false</yDir></phaseAngle></attitude>";
    // The first block runs from S to S + 500, 14:46:40 to 14:55:00, and the second from S + 1000
    // to S + 2000. The slew is given without times between them.
    const std::string document = "<prm><header><comment>round &amp; trip</comment></header><body>"
                                 "<segment name='MTP_001'><metadata><include href='FDDF.xml'/></metadata><data><timeline frame='SC'>"
                                 "<block ref='OBS'><startTime>2000-01-01T14:46:40</startTime>"
                                 "<endTime>2000-01-01T14:55:00</endTime>" +
                                 inertial +
                                 "<metadata><vstpNumber>1</vstpNumber></metadata></block><block ref='SLEW'/>"
                                 "<block ref='OBS'><startTime>2000-01-01T15:03:20</startTime>"
                                 "<endTime>2000-01-01T15:20:00</endTime>" +
                                 inertial + "</block></timeline></data></segment></body></prm>";
    const std::string written = readAndWrite(document);
    const auto times = entryTimes();
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[0], std::make_pair(S, S + 500));
    EXPECT_EQ(handler->getPointingBlock(1).getBlockReference(), orvo::BlockReference::SLEW);
    EXPECT_NE(written.find("round &amp; trip"), std::string::npos) << written;
    EXPECT_NE(written.find("<target frame=\"EME2000\">"), std::string::npos) << written;

    // The first output differs from the hand-written document in quotes and layout, so it is the
    // output that is read again: writing it a second time must change nothing. The masked
    // generation time makes the two texts comparable.
    EXPECT_EQ(readAndWrite(written), written);
    EXPECT_EQ(entryTimes(), times);
    ASSERT_EQ(handler->getPlanningMetadata().size(), 1u);
    EXPECT_EQ(handler->getPlanningMetadata()[0].number, 1);
}

} // namespace
