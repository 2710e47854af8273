/*
 * Drives the executor through short timelines and checks which entries run in which step, when a
 * run completes or aborts, how pointing requests are tracked and how MTL commands are counted per
 * period. A test adds records to the input lists, calls Start, then steps with rising times and
 * reads the executor's globals, its conflicts and its captured messages. Settings have to be in
 * place before Start wherever initialisation uses them. The derived fixture at the end calls the
 * timeline's own step functions instead of the full step, so that it can supply the number of
 * executed commands itself.
 */
#include <string>
#include <vector>

#include "../CONFIG_READER/CRTestSupport.h"
#include "CRResources.h"
#include "IRRecordMemory.h"
#include "PHParamTables.h"
#include "TEActionHandler.h"
#include "TEMTLCommands.h"
#include "TEModeHandler.h"
#include "TERecordMemory.h"
#include "TETestSupport.h"
#include "TETimelineHandler.h"

namespace {

using Text = std::vector<std::string>;

// Global because the plug-in hook is a plain function pointer and cannot carry a test object.
// SetUp clears it, so calls do not leak from one test to the next.
std::vector<std::string> entryTriggerCalls;

// Notes the id and whether a record came with the call, so id 7 with a null record reads "fire 7
// none".
int RecordingEntryTrigger(unsigned int id, void* record)
{
    entryTriggerCalls.push_back("fire " + std::to_string(id) + (record == nullptr ? " none" : " record"));
    return 0;
}

// Describes one experiment, EXP, with modes A and B. A is described first and is the mode at the
// start, so finding B shows that an update or an initial mode took effect.
class TETimelineHandlerTest : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        entryTriggerCalls.clear();
        DRExperiment_t* experiment = DRAddExperiment("EXP");
        DRAddMode(experiment, "A");
        DRAddMode(experiment, "B");
        Describe();
        CRDetailLevel = 0;
    }

    void TearDown() override
    {
        // One test points TEAction at variables on its stack. It is cleared before the base
        // tear-down runs the executor's cleanup, which must not find those records, even when a
        // test ended early.
        TEAction = nullptr;
        TENrOfActions = 0;
        TECurrentDateTime = 0.0;
        TESkipExecOnAdvance = 0;
        TEStopTimeDefined = 0;
        TEEndOfTimelinePluginId = -1;
        IRPTRMTLCommands = 0;
        QUORNG_PluginAPI = nullptr;
        TEExecutorTest::TearDown();
    }

    // A mode update of the timeline.
    static void AddModeEntry(double time, const char* mode)
    {
        IRActionDef_t* action = TEAddTimelineEntry(IR_REQUEST_ACTION, time)->actionDef;
        QUORStringCopy(action->experiment, sizeof(action->experiment), "EXP");
        action->hasMode = 1;
        action->mode = IRNewText(mode, IR_LABEL_LENGTH);
    }

    // A pointing request from start to end (absolute; end 0: no duration).
    static IRPTRRequest_t* AddPointing(double start, double end, int mosaicType = 0, int commands = -1)
    {
        IRTimelineEntry_t* entry = IRAddPointingRequest(IR_TIME_PLAIN, IR_REQUEST_POINTING);
        IRPTRRequest_t* request = &entry->pointingDef->body.ptrRequest;
        request->absStart = start;
        request->hasDuration = end > 0.0;
        request->absEnd = end;
        // Without an end this is a negative number, for example -300 for a start of 300;
        // hasDuration is then 0 and marks the value as not given. In the same way a negative
        // commands argument leaves the number of MTL commands undefined.
        request->duration = end - start;
        request->mosaicType = mosaicType;
        request->nrOfMTLCommandsDefined = commands >= 0;
        request->nrOfMTLCommands = commands;
        // The request lives in its timeline entry and is listed here as a pointing request as
        // well, because the timeline and the pointing tracking work from different lists.
        IRAppendToList(&IRPTRRequest, &IRNrOfPTRRequests, request);
        return request;
    }

    // Sets the time before initialising, since entries earlier than it are skipped there.
    // TESkipExecOnAdvance is set on each call because the cleanup puts it back to 0.
    static void Start(double dateTime)
    {
        TECurrentDateTime = dateTime;
        TESkipExecOnAdvance = 1;
        TimelineExecutorInitialise();
    }

    // Runs the pre-step reset before the step, as a driver does, so the conflicts and changes read
    // afterwards are those of this step alone.
    static void StepAt(double dateTime)
    {
        TECurrentDateTime = dateTime;
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
    }

    static const char* Mode() { return TEExperiment[0]->modeLabel; }
};

TEST_F(TETimelineHandlerTest, TheEntryAtTheStartRunsInTheFirstStepAndLaterStepsAllowAThousandthOfTheStep)
{
    AddModeEntry(0.0, "B");
    // With steps of 60 s the tolerance is 0.06 s. The step at 60 therefore reaches up to 60.06: it
    // takes the entry at 60.05 and leaves the one at 60.07 for the step at 120.
    AddModeEntry(60.05, "A");
    AddModeEntry(60.07, "B");
    Start(0.0);
    ASSERT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    StepAt(0.0);
    EXPECT_STREQ(Mode(), "B");
    EXPECT_EQ(TECurrentTimelineEntry, 1);
    StepAt(60.0);
    EXPECT_STREQ(Mode(), "A");
    EXPECT_EQ(TECurrentTimelineEntry, 2);
    StepAt(120.0);
    EXPECT_STREQ(Mode(), "B");
    // The last entry has run and no action is active, so the run completes within the same step.
    EXPECT_EQ(TEExecutionState, TE_STATE_COMPLETE);
    EXPECT_EQ(Lines(), Text{});
}

TEST_F(TETimelineHandlerTest, EntriesAMicrosecondBeforeTheStartAreSkippedAndCounted)
{
    TEAddTimelineEntry(IR_REQUEST_COMMENT, 50.0);
    AddModeEntry(99.0, "B");
    // The limit lies between these two entries: one microsecond before the start is skipped, half
    // a microsecond before still runs. With the entry at 99 that makes two skipped entries; the
    // comment at 50 is passed over without being counted, which is why the current entry is 3 and
    // not 2.
    AddModeEntry(100.0 - 1e-6, "B");
    AddModeEntry(100.0 - 5e-7, "B");
    TEAddTimelineEntry(IR_REQUEST_ACTIVITY, 200.0);
    Start(100.0);
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Warning: 2 timeline entries skipped at initialisation",
                             "   Info: Entries defined before start time 1-January-2000_12:01:40"}));
    EXPECT_EQ(TECurrentTimelineEntry, 3);
    StepAt(100.0);
    EXPECT_STREQ(Mode(), "B");
}

TEST_F(TETimelineHandlerTest, UnresolvedEntriesAbortTheRunWhereTheyAreMet)
{
    // An event entry has no time to compare with the start, so initialisation aborts as soon as it
    // meets one and no step is needed.
    IRTimelineEntry_t* event = IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);
    QUORStringCopy(event->eventEntry->eventLabel, IR_LABEL_LENGTH, "AOS");
    Start(0.0);
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Error: Event entry AOS found in executed timeline",
                             "   Info: Events should have been resolved here",
                             "   Info: Event defined before start time 1-January-2000_12:00:00"}));
}

TEST_F(TETimelineHandlerTest, AnIncludeMetInAStepAbortsItAndIsNotCountedAtCleanup)
{
    AddModeEntry(10.0, "B");
    IRTimelineEntry_t* include = TEAddTimelineEntry(IR_REQUEST_INCLUDE, 60.0);
    QUORStringCopy(include->includeDef->fileName, IR_TEXT_LENGTH, "part.itl");
    Start(0.0);
    StepAt(0.0);
    // Due entries run in order: the mode update at 10 is carried out first, then the include at 60
    // aborts the run. The update is not undone, so the mode is still B.
    StepAt(60.0);
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_STREQ(Mode(), "B");
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Error: Include request part.itl found in executed timeline",
                             "   Info: Include files should have been parsed here",
                             "   Info: Include file defined at execution time 1-January-2000_12:01:00"}));
}

TEST_F(TETimelineHandlerTest, EntriesLeftAtCompletionAreReported)
{
    AddModeEntry(10.0, "B");
    // The comment is not counted, so only the activity at 600 and the mode update at 700 make up
    // the 2 in the message. The end time it gives is that of the last step, 60 s after noon.
    TEAddTimelineEntry(IR_REQUEST_COMMENT, 500.0);
    TEAddTimelineEntry(IR_REQUEST_ACTIVITY, 600.0);
    AddModeEntry(700.0, "A");
    Start(0.0);
    StepAt(0.0);
    StepAt(60.0);
    TimelineExecutorFinish();
    // The cleanup makes the executor forget the stream, but the fixture still owns it, so the
    // lines can be read afterwards.
    TimelineExecutorCleanup();
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Warning: 2 timeline entries not executed at completion",
                             "   Info: Entries defined after end time 1-January-2000_12:01:00"}));
}

TEST_F(TETimelineHandlerTest, ModeUpdatesAreIgnoredAtTheModuleStateDetailLevel)
{
    // Overrides the level 0 of the set-up. At level 3 the update only gives a warning and the run
    // goes on with mode A.
    CRDetailLevel = 3;
    AddModeEntry(0.0, "B");
    Start(0.0);
    StepAt(0.0);
    EXPECT_STREQ(Mode(), "A");
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Warning: Update of experiment EXP to mode B ignored",
                             "   Info: Mode updates only allowed in mode detail level"}));
}

TEST_F(TETimelineHandlerTest, TheEndTriggerFiresOnceAndTheRunCompletesWhenOnlyRepeatingActionsRun)
{
    TEAction_t timelineAction = {};
    TEAction_t repeatAction = {};
    QUORStringCopy(timelineAction.actionLabel, TE_LABEL_LENGTH, "SCAN");
    timelineAction.state = TE_ACTION_RUNNING;
    repeatAction.state = TE_ACTION_RUNNING;
    repeatAction.isRepeating = 1;
    // The repeating action stands first, so a conflict that names SCAN shows that the search
    // passed over it and went on.
    TEAction_t* actions[] = {&repeatAction, &timelineAction};
    AddModeEntry(0.0, "B");
    TEEndOfTimelinePluginId = 7;
    QUORNG_PluginAPI = RecordingEntryTrigger;
    Start(0.0);
    // Set after Start, so initialisation does not see these local records.
    TEAction = actions;
    TENrOfActions = 2;

    StepAt(0.0);
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    EXPECT_EQ(TEConflictTexts(), Text{"OVERRUN_TIMELINE Action SCAN still running after Timeline End"});
    EXPECT_EQ(entryTriggerCalls, Text{"fire 7 none"});
    // SCAN is still running, so the run cannot complete, but the overrun was already reported in
    // the step where the timeline ended and is not reported again.
    StepAt(60.0);
    EXPECT_EQ(TEConflictTexts(), Text{});
    // With SCAN idle only the repeating action is left, and that one does not hold up completion.
    // The trigger list still has one call, although the end of the timeline was passed in three
    // steps.
    timelineAction.state = TE_ACTION_IDLE;
    StepAt(120.0);
    EXPECT_EQ(TEExecutionState, TE_STATE_COMPLETE);
    EXPECT_EQ(entryTriggerCalls, Text{"fire 7 none"});
    TEAction = nullptr;
    TENrOfActions = 0;
}

TEST_F(TETimelineHandlerTest, AStopTimeEndsTheTimelineBeforeItsLastEntry)
{
    // An entry at 500 keeps the timeline from ending by itself, so completion at 120 can only come
    // from the stop time.
    AddModeEntry(500.0, "B");
    TEStopTimeDefined = 1;
    TEStopAtDateTime = 120.05;
    Start(0.0);
    StepAt(0.0);
    StepAt(60.0);
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    StepAt(120.0);  // within the tolerance of 0.06 s
    EXPECT_EQ(TEExecutionState, TE_STATE_COMPLETE);
}

// The cleanup returns the settings a driver gives before initialisation to their values at load,
// so that a later run whose driver gives none ends by its entries, not at a batch run's stop time.
TEST_F(TETimelineHandlerTest, TheCleanupForgetsTheSettingsOfTheDriver)
{
    AddModeEntry(500.0, "B");
    TEStopTimeDefined = 1;
    TEStopAtDateTime = 120.05;
    TESunDirAvailable = 1;
    TEProcessDualPass = 1;
    Start(0.0);
    StepAt(0.0);
    // This step is 120 s long, so its tolerance is 0.12 s and the stop time of 120.05 is reached.
    StepAt(120.0);
    ASSERT_EQ(TEExecutionState, TE_STATE_COMPLETE);
    TimelineExecutorCleanup();
    EXPECT_EQ(TESkipExecOnAdvance, 0);
    EXPECT_EQ(TESunDirAvailable, 0);
    EXPECT_EQ(TEProcessDualPass, 0);
    EXPECT_EQ(TEStopTimeDefined, 0);
    EXPECT_EQ(TEStopAtDateTime, 0.0);

    // Initialises directly, since Start would set TESkipExecOnAdvance again. The timeline entries
    // survive the cleanup, so the same entry at 500 is used; still running at 180, past the old
    // stop time, shows that the stop time is gone.
    TECurrentDateTime = 0.0;
    TimelineExecutorInitialise();
    StepAt(0.0);
    StepAt(180.0);
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    StepAt(500.0);
    EXPECT_STREQ(Mode(), "B");
    EXPECT_EQ(TEExecutionState, TE_STATE_COMPLETE);
}

TEST_F(TETimelineHandlerTest, ThePolicyOfMTLCommandsExemptsTheFollowPointsOfAMosaic)
{
    // In each case the mosaic start has 4 commands and its two follow points have none. Under
    // policy 1 the plain request without commands is the one invalid request; under policy 4 it is
    // the mosaic start. If follow points were checked too, policy 1 would count 3.
    const struct {
        int timelinePolicy;  // 0 not given, 1 MANDATORY to 4 NEVER
        int plainCommands;   // -1 not given
        Text lines;
    } cases[] = {
        {0, 3, {}},
        {1, -1,
         {"TimelineExecutor: Error: 1 invalid pointing requests found",
          "   Info: NR_OF_MTL_COMMANDS is mandatary for all PTRs"}},
        {2, -1, {}},
        {3, 3, {}},
        {4, -1,
         {"TimelineExecutor: Error: 1 invalid pointing requests found",
          "   Info: NR_OF_MTL_COMMANDS is not allowed on any PTR"}},
    };
    for (const auto& c : cases) {
        AddPointing(100.0, 200.0, PH_MOSAIC_START, 4);
        AddPointing(200.0, 300.0, PH_MOSAIC_INTER);
        AddPointing(300.0, 400.0, PH_MOSAIC_END);
        AddPointing(400.0, 500.0, 0, c.plainCommands);
        IRPTRMTLCommands = c.timelinePolicy;
        // A new stream for each case, so that the lines compared are not mixed with those of the
        // case before. It has to be handed to the executor at once, because the old stream is
        // destroyed here.
        stream_ = std::make_unique<CapturedStream>();
        TESetErrorFile(stream_->file());
        Start(0.0);
        EXPECT_EQ(Lines(), c.lines) << c.timelinePolicy;
        TimelineExecutorCleanup();
        // Removes the four requests of this case; otherwise the next one would count them again.
        IRReleaseLists();
    }
}

TEST_F(TETimelineHandlerTest, PointingTrackingFollowsRequestsAndSlewsAndKeepsTheRecords)
{
    IRPointingEndTime = 500.0;
    AddPointing(100.0, 200.0, PH_MOSAIC_START, 5);  // then a slew until 300
    AddPointing(300.0, 0.0, PH_MOSAIC_INTER, 7);    // until the next request
    AddPointing(400.0, 0.0, 0, 2);                  // until the end of the pointing input
    // Keeps the timeline from completing before the last step at 600.
    TEAddTimelineEntry(IR_REQUEST_ACTIVITY, 1000.0);
    Start(0.0);
    // Added after Start without a pointing index or an end, as an observation that is still open.
    // The tracking has to fill it in when the first request begins.
    TEObservationID_t* observation = TENewRecord<TEObservationID_t>();
    QUORStringCopy(observation->observationID, TE_LABEL_LENGTH, "OBS1");
    TEAppendToList(&TEObservationID, &TENrOfObservationIDs, observation);

    // The changed flag is 1 only in the step where a request or a slew begins or ends. The index
    // keeps its last value during the slew at 200 and after the end at 500, where no slew follows
    // as there is no next request. The command total goes from 0 to 5 and then to 7: the 7
    // commands of the follow point at 300 are not added, the 2 of the plain request at 400 are.
    const struct {
        double time;
        int index;
        int defined;
        int slew;
        int changed;
        unsigned commands;
    } steps[] = {
        {0.0, 0, 0, 0, 0, 0},     {99.9995, 0, 1, 0, 1, 5}, {150.0, 0, 1, 0, 0, 5}, {200.0, 0, 0, 1, 1, 5},
        {300.0, 1, 1, 0, 1, 5},   {400.0, 2, 1, 0, 1, 7},   {500.0, 2, 0, 0, 1, 7},  {600.0, 2, 0, 0, 0, 7},
    };
    for (const auto& step : steps) {
        StepAt(step.time);
        EXPECT_EQ(TECurrentPTRIndex, step.index) << step.time;
        EXPECT_EQ(TECurrentPTRDefined, step.defined) << step.time;
        EXPECT_EQ(TECurrentSlewDefined, step.slew) << step.time;
        EXPECT_EQ(TECurrentPTRChanged, step.changed) << step.time;
        EXPECT_EQ(TETimelineGetMTLCmdsTotal(-1), step.commands) << step.time;
    }
    ASSERT_EQ(TENrOfPointingRequests, 3);
    // A record starts at the time of the step that took the request, not at the requested time.
    // The first is taken at 99.9995, within the tolerance, and ends at 200, hence 100.0005. The
    // others last until the next request at 400 and until the pointing end at 500.
    const double records[][3] = {{0, 99.9995, 100.0005}, {1, 300.0, 100.0}, {2, 400.0, 100.0}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(TEPointingRequest[i]->pointingIndex, records[i][0]);
        EXPECT_DOUBLE_EQ(TEPointingRequest[i]->startTime, records[i][1]);
        EXPECT_EQ(TEPointingRequest[i]->ended, 1);
        EXPECT_DOUBLE_EQ(TEPointingRequest[i]->duration, records[i][2]);
    }
    // The observation took each new request, continued by a new record each time.
    ASSERT_EQ(TENrOfObservationIDs, 3);
    EXPECT_EQ(TEObservationID[0]->pointingIndex, 0);
    // The observation runs from 0 until the next request takes over at 300, so it includes the
    // slew.
    EXPECT_DOUBLE_EQ(TEObservationID[0]->duration, 300.0);
    EXPECT_STREQ(TEObservationID[1]->observationID, "OBS1");
    EXPECT_EQ(TEObservationID[1]->pointingIndex, 1);
    EXPECT_DOUBLE_EQ(TEObservationID[1]->startTime, 300.0);
    EXPECT_EQ(TEObservationID[2]->pointingIndex, 2);
    EXPECT_EQ(TEObservationID[2]->ended, 0);
    TimelineExecutorFinish();
    EXPECT_EQ(TEObservationID[2]->ended, 1);
    // The end of the pointing input at 500 did not close the last observation. Finishing closes it
    // at the time of the last step: 600 - 400 = 200.
    EXPECT_DOUBLE_EQ(TEObservationID[2]->duration, 200.0);
    IRPointingEndTime = 0.0;
}

TEST_F(TETimelineHandlerTest, InitialModesOfConditionalExperimentsComeAfterTheModuleStatesAndAreChecked)
{
    DRExperiment_t* conditional = DRAddExperiment("COND");
    conditional->moduleStateSetKind = DR_SET_KIND_CONDITIONAL;
    DRAddMode(conditional, "IDLE");
    DRMode_t* selected = DRAddMode(conditional, "SELECTED");
    DRModuleStateRef_t* condition = DRNewRecord<DRModuleStateRef_t>();
    QUORStringCopy(condition->module, sizeof(condition->module), "M1");
    QUORStringCopy(condition->moduleState, sizeof(condition->moduleState), "ON");
    // Makes the module state a condition for the mode: M1 in ON selects SELECTED. OFF is described
    // first, so ON can only come from the initial module state below.
    condition->isCondition = 1;
    DRAppendToList(&selected->moduleState, &selected->nrOfModuleStates, condition);
    DRModule_t* module = DRAddModule(conditional, "M1");
    DRAddModuleState(module, "OFF");
    DRAddModuleState(module, "ON");
    // The set-up has already numbered the description once; the records added since then need it
    // again.
    Describe();
    // At this level a mode update of the timeline would be ignored, yet the initial mode B of EXP
    // is accepted.
    CRDetailLevel = 3;
    const char* const modes[][2] = {{"COND", "IDLE"}, {"EXP", "B"}};
    for (const auto& mode : modes) {
        IRInitMode_t* record = IRNewRecord<IRInitMode_t>();
        QUORStringCopy(record->experiment, sizeof(record->experiment), mode[0]);
        QUORStringCopy(record->mode, sizeof(record->mode), mode[1]);
        IRAppendToList(&IRInitMode, &IRNrOfInitModes, record);
    }
    IRInitMS_t* state = IRNewRecord<IRInitMS_t>();
    QUORStringCopy(state->experiment, sizeof(state->experiment), "COND");
    QUORStringCopy(state->module, sizeof(state->module), "M1");
    QUORStringCopy(state->moduleState, sizeof(state->moduleState), "ON");
    IRAppendToList(&IRInitMS, &IRNrOfInitMSs, state);

    Start(0.0);
    EXPECT_STREQ(Mode(), "B");
    const TEExperiment_t* experiment = TEExperiment[TEGetExperimentID("COND")];
    EXPECT_STREQ(experiment->modules[0]->stateLabel, "ON");
    // The state selected SELECTED, the initial mode then set IDLE, and the check restored it.
    EXPECT_STREQ(experiment->modeLabel, "SELECTED");
    EXPECT_EQ(experiment->modeSource, TE_SET_BY_CONDITION);
    EXPECT_EQ(TEConflictTexts(), Text{"INIT_MODE_MS COND: Initial mode IDLE inconsistent with the module states - "
                                "setting mode to SELECTED"});
    // Setting the initial modes leaves no change records behind that the first step would take for
    // its own.
    EXPECT_EQ(TENrOfModeChanges, 0);
}

// MTL periods at every new MAX_MTL_SIZE value, with executed commands given per step.
class TEMTLPeriodsTest : public TETimelineHandlerTest {
protected:
    // Reads a limit of 10 commands per period and 8 per step before starting. The activity at 1000
    // keeps the timeline from ending, and each test begins with an initialised executor.
    void SetUp() override
    {
        TETimelineHandlerTest::SetUp();
        crtest::ReadText("Resource: MAX_MTL_SIZE 10\nResource: MAX_MTL_RATE 8\n");
        TEAddTimelineEntry(IR_REQUEST_ACTIVITY, 1000.0);
        Start(0.0);
    }

    // One step in which the limit takes a new value when newPeriod is set and the experiment
    // executes the commands.
    static void StepWith(double time, int newPeriod, unsigned commands)
    {
        // MAX_MTL_SIZE is the first resource read, hence index 0. Its changed flag is set by hand:
        // 1 closes the running period and begins a new one, 0 continues it.
        CRResource[0]->changed = newPeriod;
        TECurrentDateTime = time;
        TimelineExecutorTimeStepPreReset();
        TETimelineTimeUpdate();
        // The counts are filled in between the time update and the time step, so that they are in
        // place when the step adds them to the period and the total. The total and the share of
        // experiment 0 are kept equal.
        TENrOfExecutedMTLCmds = commands;
        TEExpNrOfExecutedMTLCmds[0] = commands;
        TETimelineTimeStep();
    }
};

TEST_F(TEMTLPeriodsTest, WithoutRedundancyAPeriodAboveItsMaximumIsAConflict)
{
    // Set after the start, which is early enough because the setting is used when a period is
    // checked.
    CRSetting[MTL_USES_REDUNDANCY].value.boolValue = 0;
    StepWith(0.0, 1, 6);
    StepWith(60.0, 0, 5);
    EXPECT_EQ(TETimelineGetMTLCmdsPeriod(-1), 11u);
    EXPECT_EQ(TETimelineGetMTLCmdsPeriod(0), 11u);
    // Index -1 asks for all experiments together and 0 for EXP. No experiment has index 1, and the
    // answer is 0.
    EXPECT_EQ(TETimelineGetMTLCmdsPeriod(1), 0u);
    // The new value closes the period of 6 + 5 = 11 commands, one above the maximum of 10. The 2
    // commands of this step already belong to the next period, while the total goes on to 13.
    StepWith(120.0, 1, 2);
    EXPECT_EQ(TEConflictTexts(), Text{"MAX_MTL_COMMANDS Exceeded maximum 10 MTL commands (actual 11)"});
    EXPECT_EQ(TEReportMTLResources, 1);
    EXPECT_EQ(TEMTLResourcesNrOfCmds, 11u);
    EXPECT_EQ(TEMTLResourcesTotal, 11u);
    EXPECT_EQ(TEMTLExpResourcesTotal[0], 11u);
    EXPECT_EQ(TETimelineGetMTLCmdsPeriod(-1), 2u);
    EXPECT_EQ(TETimelineGetMTLCmdsTotal(-1), 13u);
    EXPECT_EQ(TETimelineGetMTLCmdsTotal(0), 13u);
    EXPECT_EQ(TETimelineGetMTLCmdsTotal(1), 0u);
    StepWith(180.0, 0, 9);
    EXPECT_EQ(TEConflictTexts(), Text{"MAX_MTL_RATE Exceeded maximum MTL rate 8 (actual 9)"});
    // The last period has no new value to close it, so finishing checks it: 2 + 9 = 11 commands
    // since 120.
    TimelineExecutorFinish();
    EXPECT_EQ(TEConflictTexts(), Text{"MAX_MTL_COMMANDS Exceeded maximum 10 MTL commands (actual 11)"});
    EXPECT_EQ(TEReportLastResources, 1);
    EXPECT_EQ(TELastResourcesDefault, 0);
    EXPECT_DOUBLE_EQ(TELastResourcesTime, 120.0);
    EXPECT_EQ(TELastResourcesNrOfCmds, 11u);
}

TEST_F(TEMTLPeriodsTest, WithRedundancyAPeriodAndItsSuccessorMustFitTheMaximum)
{
    CRSetting[MTL_USES_REDUNDANCY].value.boolValue = 1;
    StepWith(0.0, 1, 6);
    // Closes the first period with 6 commands, but nothing is reported yet, because its successor
    // has only just begun.
    StepWith(60.0, 1, 5);
    EXPECT_EQ(TEConflictTexts(), Text{});
    EXPECT_EQ(TEReportMTLResources, 0);
    StepWith(120.0, 1, 0);
    // Each period alone stays below 10, but 6 + 5 = 11 would not fit together. The report is about
    // the first period, so it gives 6 as its commands and 11 as the sum with its successor.
    EXPECT_EQ(TEConflictTexts(), Text{"REDUNDANT_MTL_CMDS No redundant MTL period (maximum 10 actual 11)"});
    EXPECT_EQ(TEConflict[0].severity, TE_CONFLICT_WARNING);
    EXPECT_EQ(TEMTLResourcesNrOfCmds, 6u);
    EXPECT_EQ(TEMTLResourcesTotal, 11u);
    EXPECT_EQ(TEMTLExpResourcesNrOfCmds[0], 6u);
}

TEST_F(TEMTLPeriodsTest, WithoutAnyPeriodTheWholeRunIsTheLastPeriod)
{
    CRSetting[MTL_USES_REDUNDANCY].value.boolValue = 0;
    // No step brings a new value, so no period ever begins. Finishing then treats the 4 + 7 = 11
    // commands of the run as one period, marks it as the default and checks it against the maximum
    // of 10.
    StepWith(0.0, 0, 4);
    StepWith(60.0, 0, 7);
    TimelineExecutorFinish();
    EXPECT_EQ(TELastResourcesDefault, 1);
    EXPECT_EQ(TELastResourcesDefined, 1);
    EXPECT_EQ(TELastResourcesValue, 10u);
    EXPECT_EQ(TELastResourcesNrOfCmds, 11u);
    EXPECT_EQ(TEConflictTexts(), Text{"MAX_MTL_COMMANDS Exceeded maximum 10 MTL commands (actual 11)"});
}

}  // namespace
