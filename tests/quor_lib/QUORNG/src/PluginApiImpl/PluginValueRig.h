// Shared set-up of the plug-in value and trigger tests: an executor initialised from an
// in-memory description of the experiment EXP (modes A and B, module M1 with states ON and OFF,
// the data flow SCI, the data store SSMM, the state parameters LEVEL and NAME, the action ACT with the parameter
// COUNT), with the executor's messages captured and its clock at 1000 s.
#ifndef PLUGIN_VALUE_RIG_H
#define PLUGIN_VALUE_RIG_H

#include <functional>
#include <stdexcept>
#include <string>

#include "../../../QUOR/SOURCE/TIMELINE_EXECUTOR/TEActionTestSupport.h"
#include "../../../QUOR/SOURCE/TIMELINE_EXECUTOR/TETestSupport.h"
#include "TEActionHandler.h"

class PluginValueRig : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        DRExperiment_t* experiment = DRAddExperiment("EXP");
        DRAddMode(experiment, "A");
        DRAddMode(experiment, "B");
        DRModule_t* module = DRAddModule(experiment, "M1");
        DRAddModuleState(module, "ON");
        DRAddModuleState(module, "OFF");
        DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
        QUORStringCopy(flow->label, sizeof(flow->label), "SCI");
        flow->type = DR_FLOWDEF_TO_LOCAL;
        DRAppendToList(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions, flow);
        TEDescribeParameter(experiment, "LEVEL", TEUnsignedValue(3))->rawType = DR_RAW_UINT;
        TEDescribeParameter(experiment, "NAME", TETextValue("FIRST"))->rawType = DR_RAW_STRING;
        TEDescribeParameter(experiment, "COUNT")->rawType = DR_RAW_UINT;
        TEDescribeActionParam(DRAddAction(experiment, "ACT"), "COUNT", TEUnsignedValue(7));
        TEDescribeDataStore(experiment, "SSMM")->memorySize = 100.0;
        Describe();
        TECurrentDateTime = 1000.0;
        TimelineExecutorInitialise();
    }

    void TearDown() override
    {
        TEExecutionState = TE_STATE_NONE;
        TEExecutorTest::TearDown();
        TECurrentDateTime = 0.0;
    }

    static TEExperiment_t* Experiment() { return TEExperiment[0]; }
    static TEModule_t* Module() { return Experiment()->modules[0]; }
    static TEAction_t* Action() { return TEAction[TEGetActionID("EXP", "ACT")]; }
    static DRMode_t* Mode(const char* label) { return DRGetModeL("EXP", label); }
    static TEStateParam_t* StateParam(const char* label) { return TEStateParam[TEGetStateParamID("EXP", label)]; }

    // Marks the action running, as its start does.
    static void StartAction() { Action()->state = TE_ACTION_RUNNING; }

    // The text of the std::exception that the call throws, or "" when it throws none.
    static std::string Refusal(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }
};

#endif
