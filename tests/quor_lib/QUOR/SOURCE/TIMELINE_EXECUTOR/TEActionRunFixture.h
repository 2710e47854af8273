// Fixture of the action start and run tests: one experiment "EXP" to which a test adds its
// actions, timeline entries that call them, and steps of the executor whose action changes are
// collected as "time ACTION RUNNING|IDLE" lines.
#ifndef TE_ACTION_RUN_FIXTURE_H
#define TE_ACTION_RUN_FIXTURE_H

#include <cstdio>
#include <string>
#include <vector>

#include "IRRecordMemory.h"
#include "InputReader.h"
#include "TEActionHandler.h"
#include "TEActionStart.h"
#include "TEActionTestSupport.h"
#include "TETestSupport.h"

class TEActionRunTest : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        experiment_ = DRAddExperiment("EXP");
    }

    void TearDown() override
    {
        TECurrentDateTime = 0.0;
        TEStopTimeDefined = 0;
        QUORNG_PluginAPI = nullptr;
        TEExecutorTest::TearDown();
    }

    DRAction_t* AddAction(const char* label, int type = DR_ACTION_TYPE_COMMAND, double duration = 0.0)
    {
        DRAction_t* action = DRAddAction(experiment_, label);
        action->type = type;
        action->duration = duration;
        return action;
    }

    // A timeline entry at the time that calls the action with the parameters (name, value).
    static IRActionDef_t* AddEntry(double time, const char* action,
                                   std::vector<std::pair<const char*, DRParamValue_t*>> parameters = {})
    {
        IRActionDef_t* entry = TEAddTimelineEntry(IR_REQUEST_ACTION, time)->actionDef;
        QUORStringCopy(entry->experiment, sizeof(entry->experiment), "EXP");
        entry->hasActionCall = 1;
        entry->actionCall = IRNewRecord<IRActionCall_t>();
        QUORStringCopy(entry->actionCall->action, sizeof(entry->actionCall->action), action);
        for (const auto& parameter : parameters) {
            DRParameterCall_t* call = TENewParameterCall(parameter.first, parameter.second);
            IRAppendToList(&entry->actionCall->parameter, &entry->actionCall->nrOfParameters, call);
        }
        return entry;
    }

    // A timeline entry that runs the action count times, separation seconds apart.
    static IRActionDef_t* AddRepeatedEntry(double time, const char* action, int32_t count, double separation)
    {
        IRActionDef_t* entry = AddEntry(time, action);
        entry->hasRepeat = 1;
        entry->repeatCount = count;
        entry->separation = separation;
        return entry;
    }

    // Completes the description and initialises the run at date 0; the timeline ends far away.
    static void Start()
    {
        Describe();
        TEStopTimeDefined = 1;
        TEStopAtDateTime = 1.0e9;
        TECurrentDateTime = 0.0;
        TimelineExecutorInitialise();
    }

    // One step at the date; its action changes are kept in changes_, its conflicts in conflicts_.
    void StepAt(double dateTime)
    {
        TECurrentDateTime = dateTime;
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        conflicts_ = TEConflictTexts();
        for (int32_t i = 0; i < TENrOfActionChanges; i++) {
            char line[160];
            snprintf(line, sizeof(line), "%g %s %s", dateTime, TEActionChange[i].action,
                     TEActionChange[i].state ? "RUNNING" : "IDLE");
            changes_.push_back(line);
        }
        TimelineExecutorTimeStepResetChanges();
    }

    void StepUntil(double end, double step = 1.0)
    {
        for (double t = 0.0; t <= end + 1e-9; t += step) {
            StepAt(t);
        }
    }

    // The start times of the action in the collected changes.
    std::vector<double> StartsOf(const std::string& action) const
    {
        std::vector<double> starts;
        for (const std::string& line : changes_) {
            double time = 0.0;
            char label[64] = {};
            char state[16] = {};
            if (sscanf(line.c_str(), "%lf %63s %15s", &time, label, state) == 3 && action == label &&
                std::string(state) == "RUNNING") {
                starts.push_back(time);
            }
        }
        return starts;
    }

    static TEAction_t* Action(const char* label) { return TEAction[TEGetActionID("EXP", label)]; }

    DRExperiment_t* experiment_ = nullptr;
    std::vector<std::string> changes_;
    std::vector<std::string> conflicts_;
};

#endif
