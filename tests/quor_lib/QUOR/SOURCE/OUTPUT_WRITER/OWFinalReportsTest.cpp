/*
 * Checks three reports that sum up a run: the loaded files with their versions, the command
 * resources per period, and the final states written as initial settings for a next run. The tests
 * fill the engine's global tables by hand, through the run rig or with records of their own, then
 * take the output writer through initialise, optional time steps, finish and cleanup. Only after
 * the cleanup are the files read and compared. The globals borrow memory from the fixture and the
 * test bodies, so TearDown clears them.
 */
#include <gtest/gtest.h>

#include <string>

#include "CRFileReader.h"
#include "OWRunRig.h"
#include "OWTestSupport.h"
#include "TEActionHandler.h"
#include "TETimelineHandler.h"

namespace {

using owtest::No;
using owtest::Yes;
// Matches the signature of the power model's hook. 0.375 is exact in binary, so the printed figure
// does not depend on rounding of the input.
double FinalDepthOfDischarge() { return 0.375; }

// versions.out, MTL_resources.out and final_states.out of the rig, without file headers.
class OWFinalReportsTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        directory_ = owtest::WriteOnlyFiles({VERSIONS, MTL_RESOURCES, FINAL_STATES}, "final");
    }

    // The writer is closed while the rig is still installed, and only then is the rig removed. The
    // pointers reset below refer to arrays of the fixture or to locals of a test body that has
    // already ended, so none of them may remain for a later test.
    void TearDown() override
    {
        OutputWriterCleanup();
        rig_.Uninstall();
        TEReportMTLResources = 0;
        TEMTLExpResourcesTotal = TEMTLExpResourcesNrOfCmds = nullptr;
        TEReportLastResources = 0;
        TEExpLastResourcesTotal = TEExpLastResourcesNrOfCmds = nullptr;
        TEPID = nullptr;
        TENrOfPIDs = 0;
        TEAction = nullptr;
        TENrOfActions = 0;
        quorng_PowerModel_isAvailable = nullptr;
        quorng_PowerModel_hasBattery = nullptr;
        quorng_PowerModel_getBatteryDoD = nullptr;
        OWTest::TearDown();
    }

    // No experiment or module has a packet identifier.
    void ClearPIDs()
    {
        for (int i = 0; i < 3; i++) {
            TEExperiment_t *experiment = rig_.Experiment(i);
            experiment->dataflowPID = -1;
            for (int j = 0; j < experiment->nrOfModules; j++) {
                experiment->modules[j]->modulePID = -1;
            }
        }
    }

    std::string Body(const char *name) { return owtest::ReadFile(directory_ + "/" + name); }

    // The closed period of the last step and a last period without start time, with two
    // command-buffer conflicts and one of another kind.
    void SetMTLPeriods()
    {
        TEReportMTLResources = 1;
        TEMTLResourcesTime = 3600.0;
        TEMTLResourcesDefined = 1;
        TEMTLResourcesValue = 250;
        TEMTLResourcesNrOfCmds = 120;
        TEMTLResourcesTotal = 170;
        TEMTLExpResourcesTotal = closedTotal_;
        TEMTLExpResourcesNrOfCmds = closedCmds_;
        TEReportLastResources = 1;
        TELastResourcesDefault = 1;
        TELastResourcesDefined = 0;
        TELastResourcesNrOfCmds = 50;
        TEExpLastResourcesTotal = lastTotal_;
        TEExpLastResourcesNrOfCmds = lastCmds_;
        TEReportConflict(TE_SPACECRAFT, "MAX_MTL_COMMANDS", "first", "MTL", TE_CONFLICT_WARNING, 0);
        TEReportConflict("CAM", "POWER_LIMIT", "", "RESOURCE", TE_CONFLICT_ERROR, 0);
        TEReportConflict(TE_SPACECRAFT, "MAX_MTL_COMMANDS", "second", "MTL", TE_CONFLICT_WARNING, 0);
    }

    // A run of an initial pass, a step at 1 h that closes a command period and the finish.
    void Run()
    {
        rig_.Install();
        OutputWriterInitialise();
        OutputWriterTimeStep();
        SetMTLPeriods();
        rig_.Step(3600.0);
        OutputWriterTimeStep();
        // The values change between the last step and the finish, so a figure in the file shows
        // which of the two calls read it. The arrays per experiment keep their earlier content.
        TEMTLResourcesTime = 7200.0;
        TEMTLResourcesNrOfCmds = 30;
        TEMTLResourcesTotal = 80;
        OutputWriterFinish();
        OutputWriterCleanup();
    }

    owtest::RunRig rig_;
    std::string directory_;
    // One entry for each of the rig's three experiments. They are members because the engine's
    // globals point to them until TearDown.
    uint32_t closedTotal_[3] = {100, 20, 50};
    uint32_t closedCmds_[3] = {70, 20, 30};
    // The eight-digit number tries the width of the column, and the zeros an experiment without
    // commands.
    uint32_t lastTotal_[3] = {12345678, 0, 5};
    uint32_t lastCmds_[3] = {45, 0, 5};
};

// Each added file is nested in the one before it until it is removed, which gives indents of 0, 3
// and 6 spaces. Removing them ends the nesting but keeps the records, so the third can still be
// fetched by index 2. Only that one has versionFound set, hence the single revision in brackets.
TEST_F(OWFinalReportsTest, VersionsIndentIncludedFilesAndNameRevisions)
{
    CRAddExtLoadedFile("top.cfg");
    CRAddExtLoadedFile("first.inc");
    CRAddExtLoadedFile("second.inc");
    CRRemoveExtLoadedFile();
    CRRemoveExtLoadedFile();
    CRRemoveExtLoadedFile();
    QUORLoadedFile_t *second = const_cast<QUORLoadedFile_t *>(CRGetLoadedFile(2));
    second->versionFound = 1;
    owtest::Copy(second->version, "1.12");
    Run();
    EXPECT_EQ(Body("versions.out"), "top.cfg\n   first.inc\n      second.inc (1.12)\n");
}

// Differs from the next test in two settings, redundancy and layout; the run and its numbers are
// the same.
TEST_F(OWFinalReportsTest, CommandPeriodsInFixedColumns)
{
    owtest::SetSetting(MTL_USES_REDUNDANCY, 0);
    Run();
    owtest::ExpectGolden("mtl_fixed.out", Body("MTL_resources.out"));
}

TEST_F(OWFinalReportsTest, CommandPeriodsWithRedundancyCommaSeparated)
{
    owtest::SetSetting(MTL_USES_REDUNDANCY, 1);
    owtest::SetSetting(OUTPUT_CSV_FORMAT, 1);
    Run();
    owtest::ExpectGolden("mtl_redundancy_csv.out", Body("MTL_resources.out"));
}

// Every block: modes and states away from the first described ones, memories, stores, the
// battery, state parameters with a unit and a text of several lines, priorities, file-transfer
// volumes (one without store identifier) and the packet identifiers. CAM's modes are described
// ON, then OFF, and listed sorted by label.
TEST_F(OWFinalReportsTest, FinalStatesWriteEveryBlock)
{
    DRMode_t on{}, off{};
    owtest::Copy(on.label, "ON");
    owtest::Copy(off.label, "OFF");
    // The index gives the order of description, so ON keeps 0 although the array below lists OFF
    // first.
    off.index = 1;
    DRMode_t *camModes[] = {&off, &on};
    DRModuleState_t cool{};
    owtest::Copy(cool.label, "COOL");
    DRModuleState_t *coolFirst[] = {&cool};
    DRModule_t detector{};
    detector.nrOfModuleStates = 1;
    detector.moduleState = coolFirst;
    TEExperiment_t *cam = rig_.Experiment(owtest::RunRig::kCam);
    cam->drExperiment->nrOfModes = 2;
    cam->drExperiment->mode = camModes;
    cam->modules[0]->drModule = &detector;
    // Clears the rig's identifiers first, so that the ones in the golden file are those set from
    // here on.
    ClearPIDs();
    TEExperiment_t *mm = rig_.Experiment(owtest::RunRig::kMassMemory);
    mm->modules[0]->modulePID = 7;
    mm->dataflowPID = 12;
    mm->dataStores[0]->priority = 2;
    mm->dataStores[0]->drDataStore->hasId = 1;
    mm->dataStores[0]->drDataStore->id = 41;
    TEFTS_t withId{0, 1, 12.5, 12.5};
    TEFTS_t withoutId{1, 1, 3.0, 3.0};
    TEFTS_t *fts[] = {&withId, &withoutId};
    mm->fts = fts;
    mm->nrOfFTS = 2;
    TEAction_t action{};
    owtest::Copy(action.experimentLabel, "CAM");
    owtest::Copy(action.actionLabel, "TAKE_IMAGE");
    action.actionPID = 3;
    // An action with -1 has no packet identifier; it shares the table with one that has 3.
    TEAction_t noPid{};
    noPid.actionPID = -1;
    TEAction_t *actions[] = {&action, &noPid};
    TEAction = actions;
    TENrOfActions = 2;
    TEPID_t pid{};
    // This entry belongs with the values above: 12 is the mass memory's data-flow identifier and
    // 41 the identifier of its store 0.
    pid.pid = 12;
    pid.experimentIndex = owtest::RunRig::kMassMemory;
    pid.state = 1;
    pid.dataStoreID = 41;
    TEPID_t *pids[] = {&pid};
    TEPID = pids;
    TENrOfPIDs = 1;
    quorng_PowerModel_isAvailable = Yes;
    quorng_PowerModel_hasBattery = Yes;
    quorng_PowerModel_getBatteryDoD = FinalDepthOfDischarge;
    rig_.Install();
    // Current values are changed after the rig is installed and before the writer starts.
    owtest::Copy(cam->modeLabel, "OFF");
    DRParamValue_t exposure = owtest::RealValue(0.5);
    exposure.hasUnit = 1;
    owtest::Copy(exposure.unit, "s");
    TEStateParam[0]->value = exposure;
    // The value itself holds just the first line, and longText the whole text with its line break.
    // The text is static, so the pointer remains valid when TearDown removes the rig after this
    // body has ended.
    static const char *note = "line one\nline two";
    DRParamValue_t text = owtest::TextValue(DR_VALUE_UNTYPED, "line one", 1);
    text.hasLongText = 1;
    text.longText = const_cast<char *>(note);
    TEStateParam[1]->value = text;
    OutputWriterInitialise();
    OutputWriterFinish();
    OutputWriterCleanup();
    owtest::ExpectGolden("final_states.out", Body("final_states.out"));
}

// The first described mode or state, the one a timeline starts in, is not the first of the
// label-sorted lists: modes described ON, then DUMP, then OFF; states WARM, then COOL.
TEST_F(OWFinalReportsTest, FinalStatesLeaveOutOnlyTheFirstDescribedModeAndState)
{
    DRMode_t dump{}, off{}, on{};
    owtest::Copy(dump.label, "DUMP");
    owtest::Copy(off.label, "OFF");
    owtest::Copy(on.label, "ON");
    // By description ON is 0, DUMP 1 and OFF 2, while the array runs DUMP, OFF, ON. Taking the
    // first array element as the default would wrongly leave out DUMP.
    dump.index = 1;
    off.index = 2;
    DRMode_t *modes[] = {&dump, &off, &on};
    DRModuleState_t cool{}, warm{};
    owtest::Copy(cool.label, "COOL");
    owtest::Copy(warm.label, "WARM");
    cool.index = 1;
    DRModuleState_t *states[] = {&cool, &warm};
    DRModule_t detector{};
    detector.nrOfModuleStates = 2;
    detector.moduleState = states;
    TEExperiment_t *cam = rig_.Experiment(owtest::RunRig::kCam);
    cam->drExperiment->nrOfModes = 3;
    cam->drExperiment->mode = modes;
    cam->modules[0]->drModule = &detector;
    ClearPIDs();
    rig_.Install();
    // A line is expected whenever the current label is not the one with index 0. In the last case
    // OFF differs from ON and gets a line, while WARM is the default state and gets none, so mode
    // and state are decided separately.
    const struct {
        const char *mode;
        const char *state;
        bool modeLine;
        bool stateLine;
    } cases[] = {
        {"ON", "WARM", false, false},
        {"DUMP", "COOL", true, true},
        {"OFF", "WARM", true, false},
    };
    for (const auto &c : cases) {
        owtest::Copy(cam->modeLabel, c.mode);
        owtest::Copy(cam->modules[0]->stateLabel, c.state);
        OutputWriterInitialise();
        OutputWriterFinish();
        OutputWriterCleanup();
        const std::string text = Body("final_states.out");
        // The line end in the searched text makes the whole label match, not just its beginning.
        EXPECT_EQ(text.find("Init_mode: CAM " + std::string(c.mode) + "\n") != std::string::npos, c.modeLine)
            << c.mode;
        EXPECT_EQ(text.find("Init_MS: CAM DETECTOR " + std::string(c.state) + "\n") != std::string::npos,
                  c.stateLine)
            << c.state;
    }
}

TEST_F(OWFinalReportsTest, FinalStatesLeaveOutEmptyBlocksAndTheBatteryWithoutOne)
{
    quorng_PowerModel_isAvailable = Yes;
    quorng_PowerModel_hasBattery = No;
    // The depth of discharge remains available, so only the answer of hasBattery can keep the
    // battery line out.
    quorng_PowerModel_getBatteryDoD = FinalDepthOfDischarge;
    ClearPIDs();
    rig_.Install();
    // Set after the rig is installed, so that the writer sees no state parameter even though the
    // rig brings some.
    TENrOfStateParams = 0;
    OutputWriterInitialise();
    OutputWriterFinish();
    OutputWriterCleanup();
    const std::string text = Body("final_states.out");
    EXPECT_EQ(text.find("Init_PM"), std::string::npos);
    EXPECT_EQ(text.find("Init SP"), std::string::npos);
    EXPECT_EQ(text.find("PID"), std::string::npos);
    // A line that must be present shows that the missing blocks are not due to an empty file.
    EXPECT_NE(text.find("Init_mode: CAM ON\n"), std::string::npos);
}

}  // namespace
