/*
 * Steps a timeline over small experiments built in code and checks the conflicts raised when
 * actions overlap or start together. A test adds actions and timeline entries, adjusts the
 * settings, calls Start and then steps with ConflictsAt, which returns the conflicts of that one
 * step as text lines. Actions started in an earlier step go on running for their duration, so the
 * times must rise and each step's result depends on those before it.
 */
#include <string>
#include <vector>

#include "../CONFIG_READER/CRTestSupport.h"
#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "TEActionRunFixture.h"
#include "TETimelineHandler.h"

namespace {

using Text = std::vector<std::string>;

// The conflicts of the step as "severity experiment TYPE text".
Text SeverityTexts()
{
    Text conflicts;
    for (int i = 0; i < TENrOfConflicts; i++) {
        conflicts.push_back(std::to_string(TEConflict[i].severity) + " " + TEConflict[i].experiment + " " +
                            TEConflict[i].type + " " + TEConflict[i].text);
    }
    return conflicts;
}

class TEActionChecksTest : public TEActionRunTest {
protected:
    // A sequence of 10 s, in the subsystem when one is given.
    DRAction_t* AddSequence(const char* label, const char* subsystem = nullptr)
    {
        DRAction_t* sequence = AddAction(label, DR_ACTION_TYPE_SEQUENCE, 10.0);
        if (subsystem != nullptr) {
            sequence->hasSubsystem = 1;
            sequence->subsystem = DRDuplicateText(subsystem);
        }
        return sequence;
    }

    void ExclusiveSubsystem(const char* label)
    {
        DRAppendToList(&experiment_->exclusiveSubsystem, &experiment_->nrOfExclusiveSubsystems, DRDuplicateText(label));
    }

    // Steps to the time and keeps the conflicts with their severities.
    Text ConflictsAt(double time)
    {
        TECurrentDateTime = time;
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        // Copied into strings before the reset below, so the result does not depend on what the
        // reset does to the global list.
        Text conflicts = SeverityTexts();
        TimelineExecutorTimeStepResetChanges();
        return conflicts;
    }
};

TEST_F(TEActionChecksTest, SequencesOfOneExperimentOverlapInTimeAndWithinAStep)
{
    AddSequence("S1");
    AddSequence("S2");
    AddSequence("S3");
    AddEntry(0.0, "S1");
    AddEntry(5.0, "S2");
    AddEntry(5.0, "S3");
    Start();
    EXPECT_EQ(ConflictsAt(0.0), Text{});
    // S1 runs from 0 to 10, so both starts at 5 overlap it. S3 is also the second start within
    // this step, which adds the concurrency conflict; S2 came first and gets none.
    EXPECT_EQ(ConflictsAt(5.0), (Text{"3 EXP EXP_SEQS_OVERLAP Overlapping experiment sequence S2",
                                      "3 EXP EXP_SEQS_OVERLAP Overlapping experiment sequence S3",
                                      "3 EXP CONCURRENT_SEQS Concurrent experiment sequence S3"}));
}

TEST_F(TEActionChecksTest, AnExclusiveSubsystemConflictsWithTheExperimentsOwnSequences)
{
    ExclusiveSubsystem("SUB");
    AddSequence("OWN");
    AddSequence("EXCL", "SUB");
    AddSequence("PLAIN_A", "SUB_A");
    AddSequence("PLAIN_B", "SUB_B");
    AddEntry(0.0, "OWN");
    AddEntry(1.0, "PLAIN_A");
    AddEntry(2.0, "PLAIN_B");
    AddEntry(3.0, "EXCL");
    Start();
    EXPECT_EQ(ConflictsAt(0.0), Text{});
    // Two non-exclusive subsystems are never partners.
    EXPECT_EQ(ConflictsAt(1.0), Text{});
    EXPECT_EQ(ConflictsAt(2.0), Text{});
    // EXCL meets three sequences still running from 0, 1 and 2. Each partner gives a pair of
    // conflicts: severity 3 names the starter, severity 1 the partner. The experiment's own
    // sequence comes before the subsystems.
    EXPECT_EQ(ConflictsAt(3.0), (Text{"3 EXP EXP_SEQS_OVERLAP Exclusive sub-system SUB sequence EXCL",
                                      "1 EXP EXP_SEQS_OVERLAP Overlapping with experiment sequence",
                                      "3 EXP EXP_SEQS_OVERLAP Exclusive sub-system SUB sequence EXCL",
                                      "1 EXP EXP_SEQS_OVERLAP Overlapping with sub-system SUB_A sequence",
                                      "3 EXP EXP_SEQS_OVERLAP Exclusive sub-system SUB sequence EXCL",
                                      "1 EXP EXP_SEQS_OVERLAP Overlapping with sub-system SUB_B sequence"}));
}

TEST_F(TEActionChecksTest, ANonExclusiveStarterNamesItsExclusivePartner)
{
    ExclusiveSubsystem("SUB");
    DRAction_t* exclusive = AddAction("EXCL", DR_ACTION_TYPE_COMMAND, 10.0);
    exclusive->hasSubsystem = 1;
    exclusive->subsystem = DRDuplicateText("SUB");
    AddAction("OWN", DR_ACTION_TYPE_COMMAND, 10.0);
    AddEntry(0.0, "EXCL");
    AddEntry(0.0, "OWN");
    // With both allowances off, commands are checked for overlap and for several starts in a step.
    CRSetting[CMDS_MAY_OVERLAP].value.boolValue = 0;
    CRSetting[ALLOW_MULTIPLE_CMDS].value.boolValue = 0;
    Start();
    // EXCL is entered first and finds nothing running. OWN starts second in the same step, so it
    // is named as the starter, and the one partner counts both as overlapping and as concurrent.
    EXPECT_EQ(ConflictsAt(0.0), (Text{"3 EXP EXP_CMDS_OVERLAP Non-exclusive experiment command OWN",
                                      "1 EXP EXP_CMDS_OVERLAP Overlapping with exclusive sub-system SUB",
                                      "3 EXP CONCURRENT_CMDS Non-exclusive experiment command OWN",
                                      "1 EXP CONCURRENT_CMDS Concurrent with exclusive sub-system SUB"}));
}

TEST_F(TEActionChecksTest, SettingsSwitchTheChecksOff)
{
    // Both sequences start at 0, which would raise two conflicts. Each case allows one of them and
    // expects the other to remain, so the two settings work independently.
    const struct {
        int setting;
        Text conflicts;
    } cases[] = {{SEQS_MAY_OVERLAP, {"3 EXP CONCURRENT_SEQS Concurrent experiment sequence S2"}},
                 {ALLOW_MULTIPLE_SEQS, {"3 EXP EXP_SEQS_OVERLAP Overlapping experiment sequence S2"}}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.setting);
        // Each case needs a fresh experiment and fresh settings, or the second would add to the
        // first's actions with its setting still on. Tearing down first keeps the calls paired
        // with the framework's own SetUp and TearDown.
        TearDown();
        SetUp();
        AddSequence("S1");
        AddSequence("S2");
        AddEntry(0.0, "S1");
        AddEntry(0.0, "S2");
        CRSetting[entry.setting].value.boolValue = 1;
        Start();
        EXPECT_EQ(ConflictsAt(0.0), entry.conflicts);
    }
}

TEST_F(TEActionChecksTest, TheThirdOBCPAboveAMaximumOfTwoIsReported)
{
    crtest::ResetReader();
    crtest::ReadText("Resource: MAX_OBCP_EXEC 2\n");
    for (const char* label : {"O1", "O2", "O3"}) {
        AddAction(label, DR_ACTION_TYPE_OBCP, 10.0);
        AddEntry(0.0, label);
    }
    Start();
    // O1 and O2 fill the maximum of 2; O3 raises the count to 3 and is reported.
    EXPECT_EQ(ConflictsAt(0.0), Text{"3 EXP MAX_OBCP_COUNT Exceeded maximum 2 OBCPs (actual 3)"});
    // The conflict only reports: the OBCP above the maximum is counted among the commands like the
    // other two.
    EXPECT_EQ(TETimelineGetMTLCmdsTotal(0), 3u);
}

TEST_F(TEActionChecksTest, BlockingModellingOverlapsAndRepeatsKeepTheCountBalanced)
{
    AddAction("M1", DR_ACTION_TYPE_MODELLING_BLOCKING, 10.0);
    AddAction("M2", DR_ACTION_TYPE_MODELLING_BLOCKING, 10.0);
    AddRepeatedEntry(0.0, "M1", 2, 5.0);
    AddEntry(2.0, "M2");
    Start();
    EXPECT_EQ(ConflictsAt(0.0), Text{});
    EXPECT_EQ(ConflictsAt(1.0), Text{});
    // M1 started at 0 and lasts 10 s, so M2 starts inside its run.
    EXPECT_EQ(ConflictsAt(2.0), Text{"3 EXP EXP_MODELLING_OVERLAP Overlapping experiment modelling (blocking) M2"});
    // Runs on well past the 10 s durations so that all runs end; conflicts on the way are ignored.
    // A start counted twice or an end missed would leave a count other than 0 below.
    for (double t = 3.0; t <= 40.0; t += 1.0) {
        ConflictsAt(t);
    }
    EXPECT_EQ(TENrOfRunningModelling[0], 0);
    EXPECT_EQ(TENrOfNonIdleActions, 0);
}

}  // namespace
