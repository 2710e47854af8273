/*
 * Compares the text that a timeline handler writes for its metadata and for its list of entries
 * with complete expected strings. Each test fills the handler through its setters or append calls,
 * captures a dump in a string stream and compares it in full, so a change in spacing, wording or
 * line order fails here. Times go in as seconds and come out as calendar dates counted from
 * 2000-01-01T12:00:00, while a time of zero is written as undefined.
 */
#include <sstream>
#include <string>

#include "TimelineCheckRig.h"

namespace {

using orvo::TimelineDefinitions::MTPMetadata_s;

// Each helper writes into a fresh stream, so a test can take several dumps without text from an
// earlier one leaking into the comparison.
class TimelineDumpTest : public TimelineCheckRig {
protected:
    std::string metadataDump() const
    {
        std::ostringstream out;
        handler->dumpTimelineMetadata(out);
        return out.str();
    }

    std::string vectorDump() const
    {
        std::ostringstream out;
        handler->dumpTimelineVector(out);
        return out.str();
    }

    // Lets the definition write its own lines with the six-space indent expected inside an entry.
    // The vector test therefore checks where this text stands in the dump, not what it says.
    static std::string basicData(const orvo::BlockDefinition* definition)
    {
        std::ostringstream out;
        definition->dumpBasicData(out, "      ");
        return out.str();
    }
};

TEST_F(TimelineDumpTest, EmptyTimelineHasItsFlagsAndNoMetadata)
{
    // Both flags are written even when there are no entries, ahead of the line that reports the
    // empty list.
    EXPECT_EQ(vectorDump(), "Timeline is checked = FALSE\n"
                            "Timeline has errors = FALSE\n"
                            "No timeline blocks found\n");
    EXPECT_EQ(metadataDump(), "No timeline header metadata found\n"
                              "No timeline MTP/VSTP metadata found\n");
}

TEST_F(TimelineDumpTest, MetadataDumpListsHeaderPeriodsAndOffsets)
{
    // The second file name is empty and gets no line in the dump. The environment text "<env>" is
    // given but does not appear in the expected output either.
    handler->setHeaderMetadata(true, "kadl.xml", "", "fecs.evf", "1.6", "<env>", {"first", "second"});
    // The start time is left at its default of zero, which the dump must show as <undefined>, and
    // the absent PDFM name must leave out its line.
    MTPMetadata_s first;
    first.number = 7;
    first.endTime = 3600.0;
    first.fddfFileName = "FDDF.xml";
    MTPMetadata_s second;
    second.number = 8;
    second.startTime = 3600.0;
    second.endTime = 10000.0;
    second.pdfmFileName = "PDFM.xml";
    // Periods and their nested records are numbered from 1 with the index from 0 beside them. The
    // number line below shows the stored number instead, so the first period prints as "MTP: 1
    // (index = 0)" with number 7.
    second.vstps = {{1, 3600.0, 7200.0}, {2, 7200.0, 10000.0}};
    handler->setPlanningMetadata({first, second});
    // The values are epoch, along-track, cross-track and radial offset, in that order. They print
    // in shortest form, so -2.0 appears as "-2".
    handler->setPositionMetadata({{3600.0, 1.5, -2.0, 0.25}});
    // 3600 s is one hour after noon and gives 13:00:00; 10000 s is 2 h 46 min 40 s and gives
    // 14:46:40.
    EXPECT_EQ(metadataDump(), "KADL filename = kadl.xml\n"
                              "FECS filename = fecs.evf\n"
                              "ICD version   = 1.6\n"
                              "Comment text  = [first]\n"
                              "Comment text  = [second]\n"
                              "Found 2 MTPs\n"
                              "MTP: 1 (index = 0)\n"
                              "   MTP number           = 7\n"
                              "   MTP start time       = <undefined>\n"
                              "   MTP end time         = 2000-01-01T13:00:00\n"
                              "   FDDF filename        = FDDF.xml\n"
                              "   No VSTPs found\n"
                              "MTP: 2 (index = 1)\n"
                              "   MTP number           = 8\n"
                              "   MTP start time       = 2000-01-01T13:00:00\n"
                              "   MTP end time         = 2000-01-01T14:46:40\n"
                              "   PDFM filename        = PDFM.xml\n"
                              "   Found 2 VSTPs\n"
                              "   VSTP: 1 (index = 0)\n"
                              "      VSTP number          = 1\n"
                              "      VSTP start time      = 2000-01-01T13:00:00\n"
                              "      VSTP end time        = 2000-01-01T14:00:00\n"
                              "   VSTP: 2 (index = 1)\n"
                              "      VSTP number          = 2\n"
                              "      VSTP start time      = 2000-01-01T14:00:00\n"
                              "      VSTP end time        = 2000-01-01T14:46:40\n"
                              "Found 1 position error offset\n"
                              "Offset: 1 (index = 0)\n"
                              "   Offset epoch         = 2000-01-01T13:00:00\n"
                              "   Along-track offset   = 1.5 (meters)\n"
                              "   Cross-track offset   = -2 (meters)\n"
                              "   Radial offsets       = 0.25 (meters)\n");
}

TEST_F(TimelineDumpTest, OnePeriodIsCountedWithoutPlural)
{
    MTPMetadata_s period;
    period.number = 1;
    handler->setPlanningMetadata({period});
    // With a count of one the noun loses its plural "s". Missing position offsets add no line
    // here, although a missing header is reported.
    EXPECT_EQ(metadataDump(), "No timeline header metadata found\n"
                              "Found 1 MTP\n"
                              "MTP: 1 (index = 0)\n"
                              "   MTP number           = 1\n"
                              "   MTP start time       = <undefined>\n"
                              "   MTP end time         = <undefined>\n"
                              "   No VSTPs found\n");
}

TEST_F(TimelineDumpTest, VectorDumpWritesEveryKindOfEntry)
{
    // Registers a definition under "OBS" so that the entry referring to that name can be resolved.
    // Nothing is registered for index 7, which gives the dump its error line.
    addNamed("OBS", *kinds['O']);
    // The three items cover an explicit block, a slew without times and a composite block, whose
    // fourth value is the reference time.
    appendItems({{'O', 10000.0, 10500.0}, {'S', 0, 0}, {'C', 11000.0, 12000.0, 11500.0}});
    orvo::PointingBlock named("OBS", 12500.0, 13000.0, nullptr);
    orvo::PointingBlock indexed(7, 13500.0, 14000.0, nullptr);
    ASSERT_TRUE(handler->appendPointingBlock(named));
    ASSERT_TRUE(handler->appendPointingBlock(indexed));
    // Resolving the name here yields the definition whose basic data the dump is expected to print
    // for the fourth entry.
    orvo::BlockDefinition* namedDefinition = nullptr;
    ASSERT_TRUE(blockHandler->resolvePointingBlock(named, namedDefinition));
    // Clears the messages left by the setup before the dump is taken.
    takeMessages();
    // The reference type decides which lines follow: a slew has no definition data, a name or
    // index reference adds its own line, and the entry that can't be resolved ends with the error
    // line in place of data and times. Only the composite entry has a reference time, where 11500
    // s is 3 h 11 min 40 s after noon, thus 15:11:40.
    const std::string expected = "Timeline is checked = FALSE\n"
                                 "Timeline has errors = FALSE\n"
                                 "Found 5 timeline pointing blocks\n"
                                 "Timeline pointing block: 1 (index = 0)\n"
                                 "   Block reference type    = EXPLICIT\n" +
                                 basicData(kinds['O'].get()) +
                                 "   Block start time        = 2000-01-01T14:46:40\n"
                                 "   Block end time          = 2000-01-01T14:55:00\n"
                                 "Timeline pointing block: 2 (index = 1)\n"
                                 "   Block reference type    = SLEW\n"
                                 "   Block start time        = <undefined>\n"
                                 "   Block end time          = <undefined>\n"
                                 "Timeline pointing block: 3 (index = 2)\n"
                                 "   Block reference type    = EXPLICIT\n" +
                                 basicData(kinds['C'].get()) +
                                 "   Block start time        = 2000-01-01T15:03:20\n"
                                 "   Block end time          = 2000-01-01T15:20:00\n"
                                 "   Composite reference time   = 2000-01-01T15:11:40\n"
                                 "Timeline pointing block: 4 (index = 3)\n"
                                 "   Block reference type    = NAME\n"
                                 "   Block reference name    = OBS\n" +
                                 basicData(namedDefinition) +
                                 "   Block start time        = 2000-01-01T15:28:20\n"
                                 "   Block end time          = 2000-01-01T15:36:40\n"
                                 "Timeline pointing block: 5 (index = 4)\n"
                                 "   Block reference type    = INDEX\n"
                                 "   Block reference index   = 7\n"
                                 "   Error resolving pointing block\n";
    EXPECT_EQ(vectorDump(), expected);
}

} // namespace
