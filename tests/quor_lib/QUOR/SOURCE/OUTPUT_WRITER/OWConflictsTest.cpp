/*
 * Checks how conflicts reported during a step reach the conflict report and, as comment lines, the
 * actions, timeline and command-buffer files. Most tests follow one path: load events and a
 * reference label if needed, initialise the writer, report conflicts, run OutputWriterTimeStep,
 * then clean up and compare the files. The reference events are collected at initialisation from
 * the loaded events and the label to resolve to, so both must be in place before it. Other tests
 * call the comment writer directly or report conflicts that arrive after the step was written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedStream.h"
#include "OWConflicts.h"
#include "OWTestSupport.h"

namespace {

// ECLIPSE is the one event with sub-events. The AB and CD events carry the same request labels,
// UMBS and UMBE, which is how they are found from it.
const char *const kConflictDefinitions = "10 PASS AOS LOS ACQS LOSS FALSE - 0 FIXED CONTINUOUS INACTIVE\n"
                                 "14 FLASH FLASH - FLSH - FALSE - 0 FIXED MOMENTARY INACTIVE\n"
                                 "11 ECLIPSE ECL_ON ECL_OFF UMBS UMBE TRUE - 0 GLOBAL CONTINUOUS INACTIVE\n"
                                 "12 ECLIPSE_AB AB_ON AB_OFF UMBS UMBE FALSE AB 4 GLOBAL CONTINUOUS INACTIVE\n"
                                 "13 ECLIPSE_CD CD_ON CD_OFF UMBS UMBE FALSE CD 4 GLOBAL CONTINUOUS INACTIVE\n";

// Passes from 1 h to 2 h and from 5 h to 6 h after the reference date, counted 1 and 2.
const char *const kCountedPasses = "0_01:00:00 AOS (COUNT = 1)\n0_02:00:00 LOS (COUNT = 1)\n"
                                   "0_05:00:00 AOS (COUNT = 2)\n0_05:30:00 FLASH (COUNT = 9)\n"
                                   "0_06:00:00 LOS (COUNT = 2)\n";

class OWConflictsTest : public owtest::OWEventsTest {
protected:
    void SetUp() override
    {
        OWEventsTest::SetUp();
        // The switches are global, so all are cleared first; the tests then depend on just the
        // four files switched on below.
        for (int &written : CRWriteOutputFile) {
            written = 0;
        }
        for (int id : {CONFLICTS, ACTIONS, TIMELINE, MTL_RESOURCES}) {
            CRWriteOutputFile[id] = 1;
        }
        OutputWriterSetOutputDir(testFolder().c_str());
    }

    void TearDown() override
    {
        // The label to resolve to is global as well. Left set, it would give references to a later
        // test that expects none.
        CRResolveToEventDefined = 0;
        CRResolveToEventLabel[0] = '\0';
        OWEventsTest::TearDown();
    }

    void StartEvents(const std::string &lines) { OWEventsTest::StartEvents(kConflictDefinitions, lines); }

    // Has to be called before OutputWriterInitialise, which looks up the references.
    static void ResolveTo(const char *label)
    {
        CRResolveToEventDefined = 1;
        QUORStringCopy(CRResolveToEventLabel, sizeof(CRResolveToEventLabel), label);
    }

    // Four conflicts: with a text, a command-buffer one without text, a recovered one and one of
    // an unknown severity.
    static void ReportConflicts()
    {
        TEReportConflict("CAM", "POWER_LIMIT", "Power above 20 W", "RESOURCE", TE_CONFLICT_ERROR, 0);
        TEReportConflict(TE_SPACECRAFT, "MAX_MTL_COMMANDS", "", "MTL", TE_CONFLICT_WARNING, 0);
        TEReportConflict("CAM", "POWER_LIMIT", "", "RESOURCE", TE_CONFLICT_INFO, 1);
        TEReportConflict("SPEC", "CONSTRAINT", "Door open", "FOV", 7, 0);
    }

    // The text of a report file after its header, which ends with its last empty line.
    static std::string Body(const char *fileName)
    {
        const std::string text = owtest::ReadFile(testFolder() + "/" + fileName);
        // The last empty line in the file is taken as the end of the header, so this works for
        // reports whose body has no empty line. Without one the whole text is returned.
        const size_t end = text.rfind("\n\n");
        return end == std::string::npos ? text : text.substr(end + 2);
    }

    // Lists each reference as event name, state and count, such as "PASS 1 2" for the AOS of the
    // second pass. OWProcessEvent holds indexes into EHInputEventList and runs parallel to
    // OWProcessEventState, so the events must still be loaded.
    static std::vector<std::string> References()
    {
        std::vector<std::string> references;
        for (int i = 0; i < OWNrOfProcessEvents; i++) {
            const EHEventItem_t *occurrence = EHInputEventList[OWProcessEvent[i]];
            references.push_back(std::string(occurrence->stateItem->eventDef->eventName) + " " +
                                 std::to_string(OWProcessEventState[i]) + " " + std::to_string(occurrence->count));
        }
        return references;
    }
};

TEST_F(OWConflictsTest, ConflictsWithTheNearestCountedReference)
{
    StartEvents(kCountedPasses);
    ResolveTo("AOS");
    OutputWriterInitialise();
    // The AOS at 1 h is 2.5 h away and the one at 5 h is 1.5 h away. Added to the reference time
    // of 06:30, the step is at 10:00:00, as in the comment lines below.
    TECurrentTime = 3.5 * 3600.0;  // between the two passes, nearer the second
    ReportConflicts();
    OutputWriterTimeStep();
    OutputWriterCleanup();
    const std::string header = owtest::ReadFile(testFolder() + "/conflicts.out");
    EXPECT_NE(header.find("# Input EVF:       input_events.evf\n"), std::string::npos) << header;
    EXPECT_EQ(Body("conflicts.out"), owtest::Golden("conflicts_references.out"));
    // No action line was written: standalone comment lines, the recovered and the command-buffer
    // conflicts left out; the command-buffer file has only its own.
    const std::string comments = "# 000_10:00:00 *** Conflict [ERROR]: Power above 20 W ***\n"
                                 "# 000_10:00:00 *** Conflict [UNKNOWN]: Door open ***\n";
    EXPECT_EQ(Body("actions.out"), comments);
    EXPECT_EQ(Body("timeline.out"), comments);
    // A conflict without text is shown by its name. The arrows mark a comment that belongs to the
    // line above it, so it carries no time.
    EXPECT_EQ(Body("MTL_resources.out"), "Elapsed time    Allocated   Timeline        Total  Redundant\n"
                                         "ddd_hh:mm:ss     MTL cmds   MTL cmds     MTL cmds   MTL cmds\n" +
                                             std::string(60, '-') +
                                             "\n# ^-- *** Conflict [WARNING]: MAX_MTL_COMMANDS *** --^\n");
}

TEST_F(OWConflictsTest, ConflictsWithAbsoluteTimesAndNoReferences)
{
    OWSetTimeType(QUOR_ABSOLUTE_TIME);
    OutputWriterInitialise();
    TECurrentTime = 3.5 * 3600.0;
    ReportConflicts();
    OutputWriterTimeStep();
    // Conflicts stay listed after a step has been written. Without the reset the second step would
    // still find the same four.
    TEResetConflicts();
    OutputWriterTimeStep();  // a step without conflicts writes nothing
    OutputWriterCleanup();
    EXPECT_EQ(Body("conflicts.out"), owtest::Golden("conflicts_absolute.out"));
}

TEST_F(OWConflictsTest, ALongTimeTextIsFollowedByOneBlank)
{
    // The resolution is global and is put back below, before the check, so that later tests get
    // times without milliseconds.
    QUORSetTimeResolution(0, 1);  // milliseconds make the date 24 characters long
    OWSetTimeType(QUOR_ABSOLUTE_TIME);
    OutputWriterInitialise();
    TEReportConflict("CAM", "A", "", "G", TE_CONFLICT_INFO, 0);
    OutputWriterTimeStep();
    OutputWriterCleanup();
    QUORSetTimeResolution(0, 0);
    // 24 characters of time, one blank and the 11 of "Experiment " make 36.
    EXPECT_EQ(Body("conflicts.out").substr(0, 36), "01-Mar-2025_06:30:00.000 Experiment ");
}

TEST_F(OWConflictsTest, ReferencesByStateOrEventName)
{
    // A state name selects the occurrences of that state, an event name those of both states in
    // time order. For ECL_ON the AB_OFF occurrence is left out, as it has the other state. In the
    // last row one AOS has no count, and that leaves no references at all, although the others are
    // counted.
    struct Case {
        const char *label;
        std::string events;
        std::vector<std::string> references;
    } cases[] = {
        {"AOS", kCountedPasses, {"PASS 1 1", "PASS 1 2"}},
        {"LOS", kCountedPasses, {"PASS 0 1", "PASS 0 2"}},
        {"PASS", kCountedPasses, {"PASS 1 1", "PASS 0 1", "PASS 1 2", "PASS 0 2"}},
        {"FLASH", kCountedPasses, {"FLASH 1 9"}},
        {"NO_SUCH_EVENT", kCountedPasses, {}},
        // An event with sub-events refers to the occurrences of the events sharing its request
        // label.
        {"ECL_ON",
         "0_01:00:00 AB_ON (COUNT = 1)\n0_02:00:00 AB_OFF (COUNT = 1)\n0_03:00:00 CD_ON (COUNT = 2)\n",
         {"ECLIPSE_AB 1 1", "ECLIPSE_CD 1 2"}},
        {"AOS", std::string(kCountedPasses) + "0_07:00:00 AOS\n0_08:00:00 AOS (COUNT = 3)\n", {}},
    };
    for (const Case &c : cases) {
        StartEvents(c.events);
        ResolveTo(c.label);
        OutputWriterInitialise();
        EXPECT_EQ(References(), c.references) << c.label;
        // The references are indexes into the event list, so the writer drops them before the
        // events are released. Each round then starts from an empty state.
        OutputWriterCleanup();
        EXPECT_EQ(OWNrOfProcessEvents, 0);
        EventHandlerCleanup();
    }
}

TEST_F(OWConflictsTest, CommentLinesByKind)
{
    OutputWriterInitialise();
    // The order gives the indexes used below: first is 0, POWER_LIMIT 1, second 2, recovered 3 and
    // third 4. Both command names count as command-buffer conflicts.
    TEReportConflict(TE_SPACECRAFT, "MAX_MTL_COMMANDS", "first", "MTL", TE_CONFLICT_WARNING, 0);
    TEReportConflict("CAM", "POWER_LIMIT", "", "RESOURCE", TE_CONFLICT_ERROR, 0);
    TEReportConflict(TE_SPACECRAFT, "redundant_mtl_cmds", "second", "MTL", TE_CONFLICT_WARNING, 0);
    TEReportConflict(TE_SPACECRAFT, "MAX_MTL_COMMANDS", "recovered", "MTL", TE_CONFLICT_WARNING, 1);
    TEReportConflict(TE_SPACECRAFT, "MAX_MTL_COMMANDS", "third", "MTL", TE_CONFLICT_WARNING, 0);
    // The value first is the index to start from. From 2 on there are just command-buffer
    // conflicts, so the general form writes nothing. With mtlOnly the mode picks among the
    // matching conflicts from that index: starting at 1, the first match is "second". The
    // recovered one is left out in each row.
    struct Case {
        int standalone;
        int mtlOnly;
        int mtlMode;
        int first;
        std::string written;
    } cases[] = {
        {1, 0, OW_MTL_ALL, 0, "# T *** Conflict [ERROR]: POWER_LIMIT ***\n"},
        {0, 0, OW_MTL_ALL, 0, "# ^-- *** Conflict [ERROR]: POWER_LIMIT *** --^\n"},
        {0, 0, OW_MTL_ALL, 2, ""},
        {0, 1, OW_MTL_ALL, 0,
         "# ^-- *** Conflict [WARNING]: first *** --^\n# ^-- *** Conflict [WARNING]: second *** --^\n"
         "# ^-- *** Conflict [WARNING]: third *** --^\n"},
        {0, 1, OW_MTL_FIRST_ONLY, 0, "# ^-- *** Conflict [WARNING]: first *** --^\n"},
        {0, 1, OW_MTL_ALL_BUT_FIRST, 0,
         "# ^-- *** Conflict [WARNING]: second *** --^\n# ^-- *** Conflict [WARNING]: third *** --^\n"},
        {1, 1, OW_MTL_FIRST_ONLY, 1, "# T *** Conflict [WARNING]: second ***\n"},
    };
    for (const Case &c : cases) {
        CapturedStream stream;
        // The time text "T" appears in standalone lines; the arrow form does not use it.
        OWWriteConflicts(stream.file(), c.standalone, "T", c.mtlOnly, c.mtlMode, c.first);
        EXPECT_EQ(stream.text(), c.written) << c.standalone << c.mtlOnly << c.mtlMode << c.first;
    }
    // Severities run from 0 to 4, and a number outside gives UNKNOWN instead of reading past the
    // names.
    EXPECT_STREQ(OWConflictSeverityText(-1), "UNKNOWN");
    EXPECT_STREQ(OWConflictSeverityText(0), "NONE");
    EXPECT_STREQ(OWConflictSeverityText(4), "FATAL");
}

TEST_F(OWConflictsTest, LaterConflictsOfAStepAlsoGoToTheTimelineFiles)
{
    OutputWriterInitialise();
    TEReportConflict("CAM", "A", "", "G", TE_CONFLICT_INFO, 0);
    OutputWriterTimeStep();
    TEReportConflict("CAM", "B", "", "G", TE_CONFLICT_INFO, 0);
    // B has index 1 in the list of this step. Starting there adds B to the files without writing A
    // a second time.
    OWReportConflicts(1);
    OWReportConflicts(2);  // nothing from index 2
    OutputWriterCleanup();
    EXPECT_EQ(Body("actions.out"), "# 000_06:30:00 *** Conflict [INFO]: A ***\n# 000_06:30:00 *** Conflict [INFO]: B ***\n");
    EXPECT_EQ(Body("timeline.out"), Body("actions.out"));
    const std::string conflicts = Body("conflicts.out");
    EXPECT_NE(conflicts.find("conflict B "), std::string::npos);
}

}  // namespace
