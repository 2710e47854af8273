/*
 * Covers the keyword table, the checks of single items and the way lines open, fill and close
 * sections. A description is fed line by line; each line is judged by the sections open at that
 * moment and by the counters read earlier, and DRCompleteSyntaxData closes what is left at the
 * end. Tests compare the buffered messages and, where it matters, the records built. The section
 * stack, counters and records are global, so independent descriptions need
 * DRFreeDescriptionRecords followed by DRInitialiseSyntaxData between them.
 */
#include "DRKeywordTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DRKeywordTestSupport.h"

namespace {

class DRSectionStackTest : public DRKeywordTest {};

TEST_F(DRSectionStackTest, KeywordTableIsConsistent)
{
    // Keywords are used as indexes into this table, so an entry inserted at a place that does not
    // match its id would make the reader apply the rules of another keyword.
    for (int keyword = 0; keyword < DR_NR_OF_KEYWORDS; keyword++) {
        const DRKeyword_t &entry = DRDataKeyword[keyword];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.id, keyword);
        // Holds in both directions: an entry is a counter exactly when its name starts with the
        // six characters Nr_of_.
        EXPECT_EQ(entry.kind == DR_KIND_COUNT, strncmp(entry.name, "Nr_of_", 6) == 0);
        EXPECT_GE(entry.itemsPerDataset, 1);
        EXPECT_LE(entry.itemsPerDataset, DR_MAX_ITEM_SPECS);
        EXPECT_GE(entry.minDatasets, 1);
        // Looking up the name must lead back to the same entry, which also fails if two entries
        // share a name.
        EXPECT_EQ(DRFindKeyword(entry.name), keyword);
    }
    // Lookup ignores case and accepts Parameter_update as a second name of Parameter_uwr.
    EXPECT_EQ(DRFindKeyword("parameter_UPDATE"), DR_KW_PARAMETER_UWR);
    EXPECT_EQ(DRFindKeyword("dataflow_pid"), DR_KW_DATAFLOW_PID);
    // The counter prefix alone is not enough; an unknown name gives -1.
    EXPECT_EQ(DRFindKeyword("Nr_of_things"), -1);
    // An enumeration answers the value of its label, not its position in the table.
    int value = -1;
    EXPECT_EQ(DRCheckEnumeration("battery_dod", DR_ENUM_POWER_MODEL_PARAM, &value), 1);
    EXPECT_EQ(value, 1);
}

// Single-item checks with their messages; each case is one item of a line.
TEST_F(DRSectionStackTest, SingleItemChecksReportAtTheItemsLine)
{
    // One zeroed item is reused for all the checks; only its text changes between them.
    DRLineItem_t item = {};
    snprintf(item.text, sizeof(item.text), "%s", "2020-123T12:00:00Z");
    item.isLabel = 1;
    item.lineNumber = 9;
    // An absolute time is refused where a relative one is wanted, with a message of its own that
    // differs from the one for the malformed 12:00.
    EXPECT_EQ(DRCheckIfDeltaTime(&item, 1), 0);
    snprintf(item.text, sizeof(item.text), "%s", "12:00");
    EXPECT_EQ(DRCheckIfDeltaTime(&item, 1), 0);
    // A day number, a dot and hours, minutes and seconds form a valid relative time.
    snprintf(item.text, sizeof(item.text), "%s", "001.00:00:00");
    EXPECT_EQ(DRCheckIfDeltaTime(&item, 1), 1);
    snprintf(item.text, sizeof(item.text), "%s", "A_TEXT_OF_17_CHAR");
    EXPECT_EQ(DRCheckIfParamText(&item, 1), 0);
    // With 0 as second argument the check gives the same answer but stays silent, so the
    // 17-character text appears once in the messages below, not twice.
    EXPECT_EQ(DRCheckIfParamText(&item, 0), 0);
    EXPECT_EQ(DRBufferedMessages(), (std::vector<DRMessage>{{DR_ERROR, "Invalid relative time 2020-123T12:00:00Z"},
                                                            {DR_ERROR, "Invalid time value 12:00"},
                                                            {DR_ERROR, "Invalid parameter text A_TEXT_OF_17_CHAR"},
                                                            {DR_INFO, "Parameter text has limited label length"}}));
    EXPECT_STREQ(DRErrorMessage[0].fileTrace, "At top level file");
}

// Each case: the lines read before, the faulty line last, and the messages of that line.
TEST_F(DRSectionStackTest, FaultyLinesGiveTheirMessages)
{
    // The earlier lines only prepare the state, and their own messages are not compared. Some
    // cases come in pairs: the first shows the error, the second shows that lines below an ignored
    // instance or a failed link are skipped without further messages. A missing instance is
    // noticed when its section closes: with Nr_of_FOVs: 2 and one FOV, it is the Local_memory line
    // that brings the error. A counter of -2 becomes 0, so the next FOV is already one too many.
    const struct {
        std::vector<std::string> lines;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{"Experiment: A", "Nr_of_things: 2"}, {{DR_ERROR, "Unknown keyword Nr_of_things found"}}},
        {{"Experiment: A", "Nr_of_FOVs: 2", "FOV: F1", "Local_memory: 10"},
         {{DR_ERROR, "Not enough instances in section FOV"}, {DR_INFO, "Expected 2 instances but only got 1"}}},
        {{"Nr_of_experiments: 2", "Experiment: A", "Experiment: B", "Experiment: C"},
         {{DR_ERROR, "Too many instances in section Experiment"},
          {DR_INFO, "Exceeded maximum of 2, instance ignored"}}},
        {{"Nr_of_experiments: 2", "Experiment: A", "Experiment: B", "Experiment: C", "Local_memory: 5"}, {}},
        {{"Experiment: A", "FOV: F1", "Nr_of_FOVs: 1"},
         {{DR_ERROR, "Instances already found for keyword Nr_of_FOVs"}}},
        {{"Experiment: A", "Local_memory: 1", "Local_memory: 2"},
         {{DR_ERROR, "Keyword Local_memory already encountered, ignored"}}},
        {{"Experiment: A", "Local_memory: 1", "Experiment: B", "Local_memory: 2"}, {}},
        {{"Experiment: A", "MS_power: 5"}, {{DR_ERROR, "Keyword MS_power not allowed in section Experiment"}}},
        {{"Experiment: A", "Link_section: MODULE_STATE S1"},
         {{DR_ERROR, "Link section MODULE_STATE not allowed in section Experiment"}}},
        {{"Experiment: A", "FOV: F", "FOV_lookat: 1 0"},
         {{DR_ERROR, "Not enough items found"}, {DR_INFO, "Keyword FOV_lookat expects 3 real value items"}}},
        {{"Experiment: A", "Data_store: DS SELECTIVE"},
         {{DR_ERROR, "Missing real value item in dataset"},
          {DR_INFO, "Keyword Data_store expects the following data items:"},
          {DR_INFO, "identifier | [identifier] | [identifier] | real value | real value | [integer] | "
                    "[integer]"}}},
        {{"Experiment: A", "Parameter_update: MODE X"},
         {{DR_ERROR, "Keyword Parameter_uwr not allowed in section Experiment"}}},
        {{"Experiment: A", "Nr_of_FOVs: -2"}, {{DR_ERROR, "Invalid counter value, set to 0"}}},
        {{"Experiment: A", "Nr_of_FOVs: -2", "FOV: F"},
         {{DR_ERROR, "Too many instances in section FOV"}, {DR_INFO, "Exceeded maximum of 0, instance ignored"}}},
        {{"Experiment: A", "Nr_of_areas: 0"}, {{DR_WARNING, "Counter value set to 0, no instances"}}},
        {{"Experiment: A", "Link_section: FOV F9"},
         {{DR_ERROR, "Can not link to section FOV F9"}, {DR_INFO, "From parent section Experiment A"}}},
        {{"Experiment: A", "Link_section: FOV F9", "FOV_type: CIRCULAR"}, {}},
        {{"Nr_of_experiments: 1", "Link_section: PARAMETER P ACT"},
         {{DR_ERROR, "Invalid action ACT in link section PARAMETER"}}},
        // A link before the first parameter of an experiment finds none of the one before.
        {{"Experiment: A", "Parameter: P", "Parameter_value: 1", "Experiment: B", "Nr_of_parameters: 1",
          "Link_section: PARAM_VALUE 1"},
         {{DR_ERROR, "Can not link to section PARAM_VALUE 1"}, {DR_INFO, "From parent section Parameter "}}},
        {{"Experiment: A", "Nr_of_FOVs: 1", "FOV_type: CIRCULAR"},
         {{DR_ERROR, "Keyword FOV_type not yet allowed, ignored"}}},
        {{"Experiment: A", "Nr_of_FOVs: 1", "FOV: F1", "Area: X", "FOV: F2"},
         {{DR_ERROR, "Not allowed to define new section FOV"},
          {DR_INFO, "Keyword Nr_of_FOVs has already been encountered"}}},
        {{"Experiment: A", "FOV: F", "FOV_type: OVAL"},
         {{DR_ERROR, "Invalid enumeration OVAL"},
          {DR_INFO, "Enumeration FOV type should be of: "},
          {DR_INFO, "WIDTH_ONLY|RECTANGULAR|SQUARE|CIRCULAR|DYNAMIC"},
          {DR_INFO, "Keyword FOV_type expects a single enumeration"}}},
        {{"Experiment: A", "Local_memory: 5 [Watts]"},
         {{DR_ERROR, "Unknown or incompatible unit Watts"},
          {DR_INFO, "Keyword Local_memory expects a single real value"}}},
        {{"Experiment: A", "Local_memory: 5 6"},
         {{DR_ERROR, "Too many items found"}, {DR_INFO, "Keyword Local_memory expects a single real value"}}},
        {{"Experiment: A", "FOV: F", "FOV_geometric_angles: 1 2 3"},
         {{DR_ERROR, "Too many items found"},
          {DR_INFO, "Keyword FOV_geometric_angles expects 1 to 2 real value items"}}},
        {{"Experiment: A", "FOV: F", "FOV_sub_view: 1 2 3 4 5"},
         {{DR_ERROR, "Too many datasets found"},
          {DR_INFO, "Keyword FOV_sub_view expects 1 to 2 datasets of:"},
          {DR_INFO, "[enumeration] | eng value | [enumeration] | eng value"}}},
        {{"Experiment: A", "Mode: M", "PID_enable_flags: 5"},
         {{DR_ERROR, "Missing enumeration item in dataset"},
          {DR_INFO, "Keyword PID_enable_flags expects 1 or more datasets of:"},
          {DR_INFO, "integer | enumeration"}}},
        {{"Experiment: A", "Global_actions: X=1"},
         {{DR_ERROR, "No value allowed for item X"},
          {DR_INFO, "Keyword Global_actions expects 1 or more identifier items"}}},
        {{"Experiment: A", "Module: M", "Module_state: S", "Repeat_action: ACT (P=1 [FIXED])"},
         {{DR_ERROR, "FIXED not allowed for item P"},
          {DR_INFO, "Keyword Repeat_action expects a single action call"}}},
        {{"Experiment: A", "Experiment: \"B\"", "Local_memory: 5"}, {}},
        {{"Experiment: A", "Link_section: FOV F1 ACT"},
         {{DR_WARNING, "Action not allowed on link section FOV"},
          {DR_INFO, "Action is being ignored here"},
          {DR_ERROR, "Can not link to section FOV F1"},
          {DR_INFO, "From parent section Experiment A"}}},
    };
    for (const auto &c : cases) {
        // Names the faulty line when a comparison fails, as the loop gives no other hint which
        // case it was.
        SCOPED_TRACE(c.lines.back());
        // Counters, open sections and the marks for keywords already seen would otherwise carry
        // over and change the messages of the next case.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        EXPECT_EQ(MessagesOfLast(c.lines), c.messages);
    }
}

TEST_F(DRSectionStackTest, CompletionClosesOpenSectionsAndChecksTheirCounts)
{
    // Two of the three counters are not met: one module state of 2 and one experiment of 2. The
    // single module matches its count.
    Lines({"Nr_of_experiments: 2", "Experiment: A", "Nr_of_modules: 1", "Module: M", "Nr_of_module_states: 2",
           "Module_state: S1"});
    // Drops anything reported while reading, so that the comparison sees the messages of the
    // completion alone.
    DRResetErrorBuffer();
    DRCompleteSyntaxData();
    // Sections are closed from the inside out, so the module state is reported before the
    // experiment; the module between them adds nothing.
    EXPECT_EQ(DRBufferedMessages(),
              (std::vector<DRMessage>{{DR_ERROR, "Not enough instances in section Module state"},
                                      {DR_INFO, "Expected 2 instances but only got 1"},
                                      {DR_ERROR, "Not enough instances in section Experiment"},
                                      {DR_INFO, "Expected 2 instances but only got 1"}}));
    // With no section left open, the pointer to the current one must be null.
    EXPECT_EQ(DRSection, nullptr);
    EXPECT_EQ(DRDataSorted, 1);
}

TEST_F(DRSectionStackTest, IgnoredInstancesBuildNothing)
{
    // Experiment B exceeds the count of 1 and is ignored. The memory and FOV lines after it must
    // be ignored too, and not fall through to experiment A, which is still the last one stored.
    Lines({"Nr_of_experiments: 1", "Experiment: A", "Experiment: B", "Local_memory: 5", "FOV: F"});
    ASSERT_EQ(DRNrOfExperiments, 1);
    // The 5 given below B must not show up here; A keeps its initial 0.
    EXPECT_EQ(DRExperiment[0]->localMemory, 0.0);
    EXPECT_EQ(DRExperiment[0]->nrOfFOVs, 0);
}

TEST_F(DRSectionStackTest, SectionMemberOfAnySectionNeedsAnOpenSection)
{
    DRFreeDescriptionRecords();  // the statuses of a fresh load
    DRInitialiseSyntaxData();
    // No section has been opened yet, so the keyword is refused although it needs no particular
    // section.
    EXPECT_EQ(MessagesOfLast({"MDB_version: 01012020"}),
              (std::vector<DRMessage>{{DR_ERROR, "Keyword MDB_version not yet allowed, ignored"}}));
    // The same keyword is accepted once a data bus is open. The refused line before must not count
    // as a first occurrence, or this one would be reported as already encountered.
    EXPECT_EQ(MessagesOfLast({"Data_bus: BUS", "MDB_version: 01012020"}), std::vector<DRMessage>{});
    EXPECT_EQ(DRMDBVersion.defined, 1);
}

}  // namespace
