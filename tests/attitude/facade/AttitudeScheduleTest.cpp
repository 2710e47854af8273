// The attitude schedule reader: schema, keywords, timing checks, ordering by priority and
// iteration, the time range and the text dump, on hand-written schedules.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../readers/XmlReaderRig.h"
#include "AttitudeSchedule.h"
#include "AttitudeServices.h"
#include "ExtensionFileText.h"
#include "TimeUtils.h"

namespace {

using Texts = std::vector<std::string>;

// Turns readable UTC text into the double that the reader stores. A text that does not parse fails
// the test through EXPECT, but the function still returns and the test goes on.
double timeOf(const std::string& text)
{
    double time = 0.0;
    EXPECT_TRUE(orvo::TimeUtils::parseAbsoluteTime(text, time, orvo::TimeUtils::PARSE_MSECS,
                                                    orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU));
    return time;
}

std::string fixture(const std::string& name)
{
    return fileContents(std::string(QUOR_TEST_DATA_DIR) + "/attitude/facade/data/" + name);
}

// An attitude element with the given attributes and children.
std::string attitude(const std::string& type, const std::string& start, const std::string& end,
                     const std::string& children = "")
{
    // The date is fixed, so callers give only the time of day. The element stays on one line
    // unless the children bring line breaks, which keeps the line numbers in the expected messages
    // predictable.
    return "<attitude type='" + type + "'><utcStart>2030-01-01T" + start + "</utcStart><utcEnd>2030-01-01T" + end +
           "</utcEnd><valid>true</valid>" + children + "</attitude>\n";
}

// No line break is added here; a caller who wants the observation on a line of its own puts one in
// front. The extra text lands between the end time and the valid flag, where the reference time
// case needs it.
std::string observation(const std::string& priority, const std::string& iteration, const std::string& start,
                        const std::string& end, const std::string& extra = "")
{
    return "<observation type='observation' mnemonic='M' name='N' attitudeRequirement='PRIME'>"
           "<schedulingPriority>" +
           priority + "</schedulingPriority><schedulingIteration>" + iteration +
           "</schedulingIteration><utcStart>2030-01-01T" + start + "</utcStart><utcEnd>2030-01-01T" + end +
           "</utcEnd>" + extra + "<valid>true</valid></observation>";
}

std::string schedule(const std::string& body, const std::string& attributes = "")
{
    return "<AttitudeSchedule" + attributes + ">\n" + body + "</AttitudeSchedule>\n";
}

// The services are declared before the reader because members are built in that order and the
// reader takes the registry's address. They are also destroyed after it.
struct ScheduleRig {
    AttitudeServices services;
    orvo::AttitudeSchedule reader{&services.registry};
    std::string text;

    bool read(const std::string& document)
    {
        // Clearing the buffer first means that messages() covers just the latest read and whatever
        // was called after it.
        services.messages->resetMessageBuffer();
        // The copy in the rig keeps the characters behind c_str() in place after the call, even
        // when the argument was a temporary. The next read replaces them.
        text = document;
        return reader.initialiseSchedule(text.c_str());
    }

    Texts messages() const { return tracedMessages(*services.messages); }

    std::string dump() const
    {
        std::ostringstream out;
        reader.dumpAttitudeSchedule(out);
        return out.str();
    }
};

// The name that messages carry when no file trace data is set.
const char* const TRACE = "<attitude schedule>";

// Builds the form of a message that points into the document, for example "E <attitude schedule>:2
// AttitudeSchedule: " and the text.
std::string traced(char severity, int line, const std::string& text)
{
    return std::string(1, severity) + " " + TRACE + ":" + std::to_string(line) + " AttitudeSchedule: " + text;
}

// The follow-up lines carry neither file nor line, only the severity and the class.
std::string info(const std::string& text) { return "I AttitudeSchedule: " + text; }

} // namespace

TEST(AttitudeScheduleTest, ValidScheduleIsClippedOrderedAndDumped)
{
    ScheduleRig rig;
    ASSERT_TRUE(rig.read(fixture("schedule_valid.xml"))) << ::testing::PrintToString(rig.messages());
    // Clipping an observation to its attitude block is not a finding, so it must leave no message
    // and no error flag.
    EXPECT_EQ(rig.messages(), Texts{});
    EXPECT_TRUE(rig.reader.getScheduleIsLoaded());
    EXPECT_FALSE(rig.reader.getScheduleHasErrors());

    const auto& blocks = rig.reader.getAttitudeBlockVector();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].attitudeType, orvo::ScheduleDefinitions::AT_OBSERVATION);
    EXPECT_EQ(blocks[1].attitudeType, orvo::ScheduleDefinitions::AT_SLEW);
    EXPECT_EQ(blocks[0].lineNumber, 6);
    ASSERT_EQ(blocks[0].observationBlocks.size(), 3u);
    // Priority first, then iteration.
    const auto& first = blocks[0].observationBlocks[0];
    EXPECT_EQ(first.mnemonic, "OBS_1");
    EXPECT_EQ(first.name, "First pass");
    // The pairs of priority and iteration are 1/1, 1/2 and 2/1. Sorting by iteration first would
    // put DL_1 ahead of OBS_2.
    EXPECT_EQ(blocks[0].observationBlocks[1].mnemonic, "OBS_2");
    EXPECT_EQ(blocks[0].observationBlocks[2].mnemonic, "DL_1");
    EXPECT_EQ(blocks[0].observationBlocks[2].observationType, orvo::ScheduleDefinitions::OT_DOWNLINK);
    EXPECT_EQ(blocks[0].observationBlocks[2].attitudeRequirement, orvo::ScheduleDefinitions::AR_RIDER);
    // 10:00-12:00 inside 11:00-13:00 is kept as 11:00-12:00.
    EXPECT_EQ(first.startTime, timeOf("2030-01-01T11:00:00"));
    EXPECT_EQ(first.endTime, timeOf("2030-01-01T12:00:00"));
    EXPECT_EQ(first.subsystemNames, (Texts{"CAM", "SPEC"}));

    // Only the overall start is given: the range ends with the last block.
    double start = 0.0;
    double end = 0.0;
    ASSERT_TRUE(rig.reader.getScheduleTimeRange(start, end));
    // The overall start of 09:00 wins over the first block, which begins only at 11:00. The end of
    // 13:20 comes from a block whose valid flag is false, so that flag does not take a block out
    // of the range.
    EXPECT_EQ(start, timeOf("2030-01-01T09:00:00"));
    EXPECT_EQ(end, timeOf("2030-01-01T13:20:00"));

    // Optional values are printed only where they were given: there is no overall end line, and
    // only OBS_1 has a reference time. Blocks with a false valid flag are listed and counted like
    // the others.
    EXPECT_EQ(rig.dump(), "Attitude Schedule is loaded  = TRUE\n"
                          "Attitude Schedule has errors = FALSE\n"
                          "Overall start time = 2030-01-01T09:00:00\n"
                          "Found 2 attitude blocks\n"
                          "Attitude block: 1 (index = 0)\n"
                          "   Block start time = 2030-01-01T11:00:00\n"
                          "   Block end time   = 2030-01-01T13:00:00\n"
                          "   Attitude valid   = TRUE\n"
                          "   Found 3 observation blocks\n"
                          "   Observation block: 1 (index = 0)\n"
                          "      Observation type     = observation\n"
                          "      Observation mnemonic = OBS_1\n"
                          "      Attitude requirement = PRIME\n"
                          "      Found 2 subsystem names\n"
                          "         Subsystem name = CAM\n"
                          "         Subsystem name = SPEC\n"
                          "      Scheduling priority  = 1\n"
                          "      Scheduling iteration = 1\n"
                          "      Block start time     = 2030-01-01T11:00:00\n"
                          "      Block end time       = 2030-01-01T12:00:00\n"
                          "      Reference time       = 2030-01-01T11:15:00\n"
                          "      Observation valid    = TRUE\n"
                          "   Observation block: 2 (index = 1)\n"
                          "      Observation type     = observation\n"
                          "      Observation mnemonic = OBS_2\n"
                          "      Attitude requirement = PRIME\n"
                          "      Found 1 subsystem name\n"
                          "         Subsystem name = CAM\n"
                          "      Scheduling priority  = 1\n"
                          "      Scheduling iteration = 2\n"
                          "      Block start time     = 2030-01-01T11:30:00\n"
                          "      Block end time       = 2030-01-01T12:00:00\n"
                          "      Observation valid    = TRUE\n"
                          "   Observation block: 3 (index = 2)\n"
                          "      Observation type     = downlink\n"
                          "      Observation mnemonic = DL_1\n"
                          "      Attitude requirement = RIDER\n"
                          "      No subsystem names found\n"
                          "      Scheduling priority  = 2\n"
                          "      Scheduling iteration = 1\n"
                          "      Block start time     = 2030-01-01T12:00:00\n"
                          "      Block end time       = 2030-01-01T12:30:00\n"
                          "      Observation valid    = FALSE\n"
                          "Attitude block: 2 (index = 1)\n"
                          "   Block start time = 2030-01-01T13:00:00\n"
                          "   Block end time   = 2030-01-01T13:20:00\n"
                          "   Attitude valid   = FALSE\n"
                          "   No observation blocks found\n");

    // A new read starts from empty.
    ASSERT_TRUE(rig.read(""));
    // An empty document is no error: the read succeeds, yet nothing counts as loaded. That is why
    // the time range below is refused although the read returned true.
    EXPECT_FALSE(rig.reader.getScheduleIsLoaded());
    EXPECT_EQ(rig.dump(), "Attitude Schedule is loaded  = FALSE\n"
                          "Attitude Schedule has errors = FALSE\n"
                          "No attitude blocks found\n");
    EXPECT_FALSE(rig.reader.getScheduleTimeRange(start, end));
    EXPECT_EQ(rig.messages(), (Texts{"E AttitudeSchedule: Cannot get Attitude Schedule time range",
                                     info("No attitude blocks have been found")}));
}

TEST(AttitudeScheduleTest, TimingFindingsNameTheirBlocks)
{
    ScheduleRig rig;
    // The trace name is set once and outlives the read, so it must be in place before the read
    // whose messages should carry it.
    rig.reader.setFileTraceData("overlap.xml");
    EXPECT_FALSE(rig.read(fixture("schedule_overlap.xml")));
    // Loaded and faulty are separate flags. The document parsed well, and only the timing checks
    // that follow found something.
    EXPECT_TRUE(rig.reader.getScheduleIsLoaded());
    EXPECT_TRUE(rig.reader.getScheduleHasErrors());
    // Both findings come from one read: the checks go on after the first one, and the context line
    // closes the list once.
    EXPECT_EQ(rig.messages(), (Texts{"E overlap.xml:9 AttitudeSchedule: Attitude block overlapping with previous block",
                                     "E overlap.xml:14 AttitudeSchedule: Attitude block before previous block",
                                     info("When parsing the Attitude Schedule")}));
    // The blocks read stay available.
    EXPECT_EQ(rig.reader.getAttitudeBlockVector().size(), 3u);

    struct Case {
        std::string body;
        Texts expected;
    };
    // In the third case the block from 10:00 to 12:00 breaks both ends of the overall range 10:30
    // to 11:00, and each end has its own message. In the fourth the observation from 12:30 to
    // 13:00 is cut to its block, which ends at 12:00, so its end falls before its start. In the
    // fifth the reference time 11:30 lies inside the attitude block but outside the observation,
    // which ends at 11:00, and the observation is what counts.
    const std::vector<Case> cases = {
        {attitude("all", "10:00:00", "09:00:00"),
         {traced('E', 2, "Attitude block end time before start time"), info("When parsing the Attitude Schedule")}},
        {attitude("all", "10:00:00", "10:00:00"),
         {traced('E', 2, "Attitude block end time same as start time"),
          info("Attitude block shall have non-zero duration"), info("When parsing the Attitude Schedule")}},
        {"<utcStart>2030-01-01T10:30:00</utcStart><utcEnd>2030-01-01T11:00:00</utcEnd>" +
             attitude("all", "10:00:00", "12:00:00"),
         {traced('E', 2, "Attitude block start time before overall start time"),
          traced('E', 2, "Attitude block end time after overall end time"), info("When parsing the Attitude Schedule")}},
        {attitude("observation", "10:00:00", "12:00:00",
                  "\n" + observation("1", "1", "12:30:00", "13:00:00")),
         {traced('E', 3, "Observation block end time before start time"), info("When parsing the Attitude Schedule")}},
        {attitude("observation", "10:00:00", "12:00:00",
                  "\n" + observation("1", "1", "10:00:00", "11:00:00",
                                     "<utcReference>2030-01-01T11:30:00</utcReference>")),
         {traced('E', 3, "Invalid observation block reference time"),
          info("Reference time outside observation time range"), info("When parsing the Attitude Schedule")}},
    };
    for (const Case& c : cases) {
        // The name set for the first read is still in force and would show up in place of the
        // default one that traced() expects.
        rig.reader.resetFileTraceData();
        EXPECT_FALSE(rig.read(schedule(c.body))) << c.body;
        EXPECT_EQ(rig.messages(), c.expected) << c.body;
    }
}

TEST(AttitudeScheduleTest, DuplicatePrioritiesAreFoundAfterTheSort)
{
    ScheduleRig rig;
    EXPECT_FALSE(rig.read(fixture("schedule_duplicate_priority.xml")));
    // A duplicate means that priority and iteration are both equal; sharing the priority alone is
    // allowed, as the second half of this test shows.
    EXPECT_EQ(rig.messages(), (Texts{traced('E', 4, "Observations with duplicate scheduling priority found"),
                                     info("Considering both priority and iteration values"),
                                     info("When parsing the Attitude Schedule")}));
    EXPECT_TRUE(rig.reader.getScheduleHasErrors());

    // Equal priorities with distinct iterations are ordered; a later clean read is not
    // affected by the earlier duplicate.
    EXPECT_TRUE(rig.read(schedule(attitude("observation", "10:00:00", "12:00:00",
                                           observation("1", "2", "10:00:00", "11:00:00") +
                                               observation("1", "1", "11:00:00", "12:00:00")))));
    // The document gives iteration 2 at 10:00 before iteration 1 at 11:00, so neither document
    // order nor start time can produce the expected order.
    const auto& observations = rig.reader.getAttitudeBlockVector()[0].observationBlocks;
    EXPECT_EQ(observations[0].schedulingIteration, 1);
    EXPECT_EQ(observations[1].schedulingIteration, 2);
}

TEST(AttitudeScheduleTest, DocumentProblemsAreReportedAndFlagged)
{
    ScheduleRig rig;
    EXPECT_FALSE(rig.read(fixture("schedule_no_blocks.xml")));
    EXPECT_EQ(rig.messages(), (Texts{traced('E', 0, "No attitude blocks found"),
                                     info("When parsing the Attitude Schedule")}));
    EXPECT_TRUE(rig.reader.getScheduleIsLoaded());
    EXPECT_TRUE(rig.reader.getScheduleHasErrors());

    // Here a case holds the whole document rather than a body, since some cases need root
    // attributes or broken markup.
    struct Case {
        std::string document;
        Texts expected;
    };
    const std::string slew = attitude("slew", "10:00:00", "11:00:00");
    // Context lines run from the innermost element outwards, as the case with priority 0 shows.
    // The schema location case has two separate findings, and each brings its own context line.
    // The unclosed document has no expected texts, because part of its message is the parser's own
    // wording. It must stay last: the checks after the loop look at the messages it leaves behind.
    const std::vector<Case> cases = {
        {schedule(attitude("observation", "10:00:00", "11:00:00")),
         {traced('E', 2, "No observation blocks found in attitude block"), info("When parsing attitude block")}},
        {schedule(attitude("sideways", "10:00:00", "11:00:00")),
         {traced('E', 2, "Invalid attitude type sideways"), info("When parsing attitude block")}},
        {schedule(attitude("observation", "10:00:00", "11:00:00", observation("0", "1", "10:00:00", "11:00:00"))),
         {traced('E', 2, "Invalid scheduling priority value 0"), info("Value shall be greater than zero"),
          info("When parsing observation block"), info("When parsing attitude block")}},
        {schedule(slew, " xsi:schemaLocation='a b' xsi:noNamespaceSchemaLocation='c'"),
         {traced('E', 1, "Redundant no namespace schema location"), info("Namespace schema location already defined"),
          info("When parsing the Attitude Schedule"), traced('E', 1, "Missing XSI namespace definition"),
          info("Schema location based on XSI namespace"), info("When parsing the Attitude Schedule")}},
        {schedule(slew, " id='x'"),
         {traced('E', 1, "Invalid integer value x"), info("When parsing the Attitude Schedule")}},
        {"<AttitudeSchedule><attitude>", {}},
    };
    for (const Case& c : cases) {
        // The same rig serves all cases, so each read also shows that nothing of the case before
        // is left in the messages.
        EXPECT_FALSE(rig.read(c.document)) << c.document;
        if (!c.expected.empty()) {
            EXPECT_EQ(rig.messages(), c.expected) << c.document;
        }
        EXPECT_TRUE(rig.reader.getScheduleHasErrors());
    }
    // A syntax error: the parser's text at its line; the schedule is not loaded.
    const Texts messages = rig.messages();
    // The count is asserted, not just expected, because the lines below index into the vector.
    ASSERT_EQ(messages.size(), 2u);
    // A search with rfind limited to position 0 tests for a prefix, which leaves the parser's own
    // wording after it open.
    EXPECT_EQ(messages[0].rfind("E <attitude schedule>:1 AttitudeSchedule: Attitude Schedule parse error: ", 0), 0u)
        << messages[0];
    EXPECT_EQ(messages[1], info("When parsing the Attitude Schedule"));
    // Unlike the document without blocks, which counted as loaded with errors, broken markup sets
    // the error flag alone.
    EXPECT_FALSE(rig.reader.getScheduleIsLoaded());

    // Keywords in any letter case; a slew block needs no observations.
    EXPECT_TRUE(rig.read(schedule(attitude("SLEW", "10:00:00", "11:00:00"))));
    EXPECT_EQ(rig.reader.getAttitudeBlockVector()[0].attitudeType, orvo::ScheduleDefinitions::AT_SLEW);
    // A byte-order mark is skipped.
    EXPECT_TRUE(rig.read("\xEF\xBB\xBF" + schedule(slew)));
}
