// Builders of described fields of view and state parameters for the executor's field-of-view and
// constraint tests, on the action-run fixture's experiment "EXP".
#ifndef TE_FOV_TEST_SUPPORT_H
#define TE_FOV_TEST_SUPPORT_H

#include <string>

#include "DRDataHandler.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"
#include "TEActionRunFixture.h"
#include "TEFOVHandler.h"

class TEFOVFixture : public TEActionRunTest {
public:
    DRFOV_t* AddFOV(const char* label, int type, double width, int pixels = 0, double height = 0.0,
                    int pixelHeight = 0)
    {
        DRFOV_t* fov = DRAddFOV(experiment_, label);
        fov->type = type;
        fov->geometricAngle[0] = width;
        fov->geometricAngle[1] = height;
        fov->pixelWidth = pixels;
        fov->pixelHeight = pixelHeight;
        return fov;
    }

    // A state parameter with a unit (none when null) and its default value.
    DRParameter_s* AddStateParam(const char* label, const char* unit, DRParamValue_t* defaultValue)
    {
        DRParameter_s* parameter = TEDescribeParameter(experiment_, label, defaultValue);
        if (unit != nullptr) {
            parameter->hasUnit = 1;
            parameter->unit = DRDuplicateText(unit);
        }
        return parameter;
    }

    DRModule_t* AddModule(const char* label, std::vector<const char*> states)
    {
        DRModule_t* module = DRAddModule(experiment_, label);
        for (const char* state : states) {
            DRAddModuleState(module, state);
        }
        return module;
    }

    static void SetEdge(DRFOVEdge_t* edge, int type, double value, const char* unitOrParameter)
    {
        edge->type = type;
        edge->value = value;
        QUORStringCopy(type == DR_FOV_SP ? edge->parameter : edge->unit, DR_LABEL_LENGTH, unitOrParameter);
    }

    static DRStateRef_t* AddStateRef(int* count, DRStateRef_t*** list, int kind, const char* first,
                                     const char* second = "")
    {
        DRStateRef_t* item = DRNewRecord<DRStateRef_t>();
        item->kind = kind;
        QUORStringCopy(kind == DR_STATE_MODE ? item->mode : kind == DR_STATE_MS ? item->module : item->action,
                       DR_LABEL_LENGTH, first);
        QUORStringCopy(item->moduleState, sizeof(item->moduleState), second);
        DRAppendToList(list, count, item);
        return item;
    }

    static void AddActiveState(DRFOV_t* fov, int kind, const char* first, const char* second = "")
    {
        AddStateRef(&fov->nrOfActiveStates, &fov->activeState, kind, first, second);
    }

    static void AddImagingState(DRFOV_t* fov, int kind, const char* first, const char* second = "")
    {
        AddStateRef(&fov->nrOfImagingStates, &fov->imagingState, kind, first, second);
    }

    static TEFOV_t* FOV(int32_t index) { return TEExperiment[0]->fovs[index]; }

    // Gives the state parameter a signed, unsigned or real value.
    static void SetParamValue(const char* label, DRValueType_t type, double number)
    {
        DRParamValue_t* value = &TEStateParam[TEGetStateParamID("EXP", label)]->value;
        value->type = type;
        value->intValue = static_cast<int>(number);
        value->unsignedValue = static_cast<unsigned int>(number < 0 ? 0 : number);
        value->realValue = number;
    }

    // Completes the description and expects the initialisation to stop at the internal error of
    // the code.
    void ExpectInitialisationEndsWith(int code)
    {
        Describe();
        ExpectInternalError(code, TimelineExecutorInitialise);
    }

    // Evaluates every field of view again, as in the first step.
    static void Reevaluate()
    {
        TEInitialFOVStatesComputed = 0;
        TECheckFOVStates();
    }
};

#endif
