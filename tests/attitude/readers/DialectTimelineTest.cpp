/*
 * Reads the fixture timelines of the Heron, Plover and Tern dialects from their files and checks
 * the entries, messages, header and planning records that result. Each test sets the base
 * directory, reads the dialect's predefined blocks and only then the timeline, whose entries refer
 * to those blocks by name. The planning records are copied into a plain comparable form, so one
 * assertion covers the whole list and a mismatch prints every field.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectReaderRig.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using orvo::TimelineDefinitions::MTPMetadata_s;
using Texts = std::vector<std::string>;
using Times = std::vector<std::pair<double, double>>;

namespace {

// Gives, for example, "E plover/timeline.xml:13 FDXmlParser: No VSTP number found in current
// segment". The source is fixed to the parser, so messages of BlockDefinition are spelled out in
// the tests.
std::string traced(char severity, const std::string& file, int line, const std::string& text)
{
    // The character is made into a string first, since adding a char to a literal would move the
    // pointer instead of joining text.
    return std::string(1, severity) + " " + file + ":" + std::to_string(line) + " FDXmlParser: " + text;
}

// A planning record in brief: name flag, number, span, FDDF flag and files, VSTP flag and
// the VSTP records as number, start and end.
struct Period {
    bool named;
    int number;
    // Start and end are in seconds on the scale of absolute(); both are 0 for a segment that was
    // not timed.
    double start;
    double end;
    bool hasFddf;
    std::string fddf;
    std::string pdfm;
    bool hasVstps;
    // Each inner list is one VSTP as number, start and end, with the number held as a double to
    // share the list.
    std::vector<std::vector<double>> vstps;

    // Comparing two vectors of periods relies on this operator. Times must match exactly, with no
    // tolerance, and a field added to the struct has to be added here too or its differences go
    // unnoticed.
    bool operator==(const Period& other) const
    {
        return named == other.named && number == other.number && start == other.start && end == other.end &&
               hasFddf == other.hasFddf && fddf == other.fddf && pdfm == other.pdfm && hasVstps == other.hasVstps &&
               vstps == other.vstps;
    }
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Period; without it a failed comparison would show raw bytes.
void PrintTo(const Period& period, std::ostream* out)
{
    *out << "{" << period.named << " " << period.number << " " << period.start << "-" << period.end << " "
         << period.hasFddf << " '" << period.fddf << "' '" << period.pdfm << "' " << period.hasVstps << " "
         << testing::PrintToString(period.vstps) << "}";
}

template <class P> std::vector<Period> periods(const DialectReaderRig<P>& rig)
{
    std::vector<Period> result;
    for (const MTPMetadata_s& record : rig.timeline->getPlanningMetadata()) {
        std::vector<std::vector<double>> vstps;
        for (const auto& vstp : record.vstps) {
            // The cast is needed because a non-constant integer inside the braces would be a
            // narrowing conversion to double.
            vstps.push_back({static_cast<double>(vstp.number), vstp.startTime, vstp.endTime});
        }
        // The values are matched to the fields of Period by position. Swapping two neighbours of
        // the same type, such as the two file names, would still compile.
        result.push_back({record.named, record.number, record.startTime, record.endTime, record.defaultInclude,
                          record.fddfFileName, record.pdfmFileName, record.hasVstpMetadata, vstps});
    }
    return result;
}

// The kind of offsets of a predefined block of the rig.
template <class P>
orvo::BlockDefinition::OffsetType_e offsetKind(DialectReaderRig<P>& rig, const std::string& name)
{
    // Preset so that a block that is not found gives NONE after the failed expectation.
    orvo::BlockDefinition::OffsetType_e type = orvo::BlockDefinition::NONE;
    orvo::BlockDefinition* block = rig.blockHandler->getBlockDefinition(name);
    // The null check comes first and guards the call. EXPECT is used because the ASSERT macros
    // return without a value and so cannot stand in a function that returns one.
    EXPECT_TRUE(block != nullptr && block->getOffsetType(type)) << name;
    return type;
}

} // namespace

TEST(DialectTimelineFixtures, HeronReadsItsSegmentsTheirIncludesAndSlews)
{
    DialectReaderRig<orvo::FDXmlParserHeron> rig;
    ASSERT_TRUE(rig.ready);
    rig.parser->setBaseDirectory(dialectFixture("heron"));
    // The timeline's block references are resolved by name against these definitions, so the test
    // stops here if they cannot be read.
    ASSERT_TRUE(rig.readFixture("heron/predefined.xml", PREDEFINED, FDXmlParser::PO_BLOCK_LIST))
        << testing::PrintToString(rig.messages());
    EXPECT_EQ(offsetKind(rig, "RASTER_TRACK"), orvo::BlockDefinition::RASTER);
    // The reading as a whole fails over one slew, yet what was read before it is kept and checked
    // below.
    EXPECT_FALSE(rig.readFixture("heron/timeline.xml", TIMELINE, PTR_DOCUMENT));

    EXPECT_EQ(rig.takeMessages(), Texts({"E heron/timeline.xml:52 BlockDefinition: Cannot resolve block definition "
                                         "NADIR_SLEW",
                                         parserInfo("When parsing timeline block")}));
    const double gsepStart = absolute("2030-01-01T00:00:00");
    const double gsepEnd = absolute("2030-01-01T01:00:00");
    const double sunStart = absolute("2030-01-01T01:30:00");
    const double sunEnd = absolute("2030-01-01T02:00:00");
    const double includedStart = absolute("2030-01-02T00:00:00");
    const double includedEnd = absolute("2030-01-02T03:00:00");
    // Slews have no times of their own and appear as 0, 0. The first segment gives five entries
    // and the second three; the unresolved slew of the third adds none.
    EXPECT_EQ(rig.entryTimes(), Times({{0, 0},
                                       {gsepStart, gsepEnd},
                                       {0, 0},
                                       {sunStart, sunEnd},
                                       {0, 0},
                                       {0, 0},
                                       {includedStart, includedEnd},
                                       {0, 0}}));
    // Segments that begin or end with a slew span their first to their last timed block; the
    // segment whose nadir slew failed is not completed.
    EXPECT_EQ(periods(rig),
              std::vector<Period>({{true, 12, gsepStart, sunEnd, true, "FDDF_012.xml", "PDFM_012.xml", false, {}},
                                   {false, 2, includedStart, includedEnd, false, "", "", false, {}},
                                   {true, 14, 0, 0, true, "FDDF_014.xml", "", true, {}}}));
    // The header stays available although the timeline was refused, because the failure came
    // later, in a block.
    const orvo::TimelineDefinitions::TimelineHeader_s& header = rig.timeline->getHeaderMetadata();
    EXPECT_TRUE(header.present);
    // Four fields go into one list so that a failure shows them all together.
    EXPECT_EQ(Texts({header.kadlFileName, header.ptslFileName, header.fecsFileName, header.icdVersion}),
              Texts({"KADL_2030.xml", "PTSL_2030.xml", "FECS_2030.xml", "1.6"}));
    EXPECT_EQ(header.comments, Texts({"Heron fixture timeline"}));
}

TEST(DialectTimelineFixtures, PloverNeedsAVstpInEverySegment)
{
    DialectReaderRig<orvo::FDXmlParserPlover> rig;
    ASSERT_TRUE(rig.ready);
    rig.parser->setBaseDirectory(dialectFixture("plover"));
    ASSERT_TRUE(rig.readFixture("plover/predefined.xml", PREDEFINED, FDXmlParser::PO_BLOCK_LIST))
        << testing::PrintToString(rig.messages());
    EXPECT_EQ(offsetKind(rig, "CUSTOM_INERTIAL"), orvo::BlockDefinition::CUSTOM);
    // Two separate faults are expected, the missing VSTP number and the unresolved slew.
    EXPECT_FALSE(rig.readFixture("plover/timeline.xml", TIMELINE, PTR_DOCUMENT));

    // Reading goes on after the first fault, so both turn up in one run, in document order. The
    // missing VSTP number is reported once and not again for the later segments.
    EXPECT_EQ(rig.takeMessages(),
              Texts({traced('E', "plover/timeline.xml", 13, "No VSTP number found in current segment"),
                     parserInfo("At least first block in segment requires a VSTP number"),
                     parserInfo("When parsing segment timeline node"),
                     "E plover/timeline.xml:54 BlockDefinition: Cannot resolve block definition NADIR_SLEW",
                     parserInfo("When parsing timeline block")}));
    // The faults do not remove entries: the count is the five and three that the round trip test
    // writes for its two Plover segments.
    EXPECT_EQ(rig.timeline->getNrOfPointingBlocks(), 8);
    // The first segment is timed before its VSTP is missed; once a problem was found no
    // record is completed.
    EXPECT_EQ(periods(rig),
              std::vector<Period>({{true, 12, absolute("2030-01-01T00:00:00"), absolute("2030-01-01T02:00:00"), true, "FDDF_012.xml", "PDFM_012.xml", true, {}},
                                   {true, 0, 0, 0, true, "", "", true, {}},
                                   {true, 0, 0, 0, true, "", "", true, {}}}));
}

// No VSTP is refused or reported here. Each segment ends up with one VSTP that carries the
// segment's own MTP number and its whole span, as 12 does from the first block's start to the end
// of the science block.
TEST(DialectTimelineFixtures, TernClosesSegmentsAndGivesThemDefaultVstps)
{
    DialectReaderRig<orvo::FDXmlParserTern> rig;
    ASSERT_TRUE(rig.ready);
    // Has to be in place before the fixtures are read; the Heron and Plover tests do without it.
    const auto flipDuration = AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_FLIPDURATION, 60.0);
    ASSERT_TRUE(rig.services.config->setParameterValue(&flipDuration));
    rig.parser->setBaseDirectory(dialectFixture("tern"));
    ASSERT_TRUE(rig.readFixture("tern/predefined.xml", PREDEFINED, FDXmlParser::PO_BLOCK_LIST))
        << testing::PrintToString(rig.messages());
    EXPECT_EQ(offsetKind(rig, "GSEP"), orvo::BlockDefinition::RASTER);
    EXPECT_TRUE(rig.readFixture("tern/timeline.xml", TIMELINE, PTR_DOCUMENT)) << testing::PrintToString(rig.messages());

    EXPECT_EQ(rig.takeMessages(), Texts());
    // The fixture's first block starts half a second past the minute, and the fraction must
    // survive in the entry, the period and the VSTP. Adding 0.5 is exact in a double of this size,
    // so the exact comparison holds.
    const double gsepStart = absolute("2030-01-01T00:00:00") + 0.5;
    const double gsepEnd = absolute("2030-01-01T01:00:00");
    const double scienceEnd = absolute("2030-01-01T02:00:00");
    const double includedStart = absolute("2030-01-02T00:00:00");
    // The block ends here, but its segment's record runs on to the start of the last segment, 21
    // hours later. The first segment keeps its own end at 02:00, although the included one starts
    // only 22 hours after it.
    const double includedEnd = absolute("2030-01-02T03:00:00");
    const double lastStart = absolute("2030-01-03T00:00:00");
    const double lastEnd = absolute("2030-01-03T01:00:00");
    EXPECT_EQ(rig.entryTimes(), Times({{gsepStart, gsepEnd},
                                       {0, 0},
                                       {absolute("2030-01-01T01:30:00"), scienceEnd},
                                       {0, 0},
                                       {0, 0},
                                       {includedStart, includedEnd},
                                       {0, 0},
                                       {lastStart, lastEnd},
                                       {0, 0}}));
    // The list lines up with the entry times above: 0 stands at the four timed blocks and a slew
    // kind at each entry whose times are 0, 0.
    EXPECT_EQ(rig.slewKinds(), std::vector<int>({0, 3, 0, 1, 1, 0, 2, 0, 2}));
    // A segment of inline blocks ends the one before it at its first block.
    EXPECT_EQ(periods(rig),
              std::vector<Period>({{true, 12, gsepStart, scienceEnd, true, "FDDF_012.xml", "", true,
                                    {{12, gsepStart, scienceEnd}}},
                                   {true, 13, includedStart, lastStart, true, "FDDF_013.xml", "", true,
                                    {{13, includedStart, lastStart}}},
                                   {true, 14, lastStart, lastEnd, true, "FDDF_014.xml", "", true,
                                    {{14, lastStart, lastEnd}}}}));
    const orvo::TimelineDefinitions::TimelineHeader_s& header = rig.timeline->getHeaderMetadata();
    EXPECT_EQ(Texts({header.kadlFileName, header.ptslFileName, header.fecsFileName, header.icdVersion}),
              Texts({"", "", "", "1.6"}));
}
