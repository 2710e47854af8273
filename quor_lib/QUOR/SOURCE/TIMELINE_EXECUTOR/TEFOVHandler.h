// Field-of-view states of the executor: whether each described field of view is active and
// imaging, its sub-view edges (which may follow state parameters) and its pitch, yaw and roll,
// resolved once at initialisation and evaluated in every step in which its experiment changed.
#ifndef TE_FOV_HANDLER_H
#define TE_FOV_HANDLER_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEStateHandler.h"

// One active or imaging condition.
typedef struct TEFOVCondition_t {
    DRMode_t* drMode;                // MODE items
    int32_t moduleIndex;             // MS items
    DRModuleState_t* drModuleState;  // MS items
    int32_t actionIndex;             // ACTION items
    char actionLabel[TE_LABEL_LENGTH];
} TEFOVCondition_t;

// One edge of a sub-view.
typedef struct TEFOVEdge_t {
    DRFOVEdge_t* drEdge;   // kind CONST with its value, or SP with its parameter
    int32_t isPixels;      // the parameter's unit is "pixels"
    int32_t paramIndex;
    double factor;         // to degrees
    double defaultValue;   // -width/2 left, +width/2 right, -height/2 bottom, +height/2 top
    double value;
} TEFOVEdge_t;

// The part of a field of view in use.
typedef struct TEFOVSubView_t {
    double width;  // the geometric width angle
    int32_t horizontalPixels;
    TEFOVEdge_t left;
    TEFOVEdge_t right;
    int32_t hasVertical;
    double height;
    int32_t verticalPixels;
    TEFOVEdge_t bottom;
    TEFOVEdge_t top;
} TEFOVSubView_t;

// The state of one described field of view, in the experiment's fovs.
typedef struct TEFOV_t {
    DRFOV_t* drFOV;
    int32_t hasSubView;
    TEFOVSubView_t* subView;  // null without sub-view
    int32_t nrOfActiveConditions;
    TEFOVCondition_t** activeConditions;  // FOV_active items (MODE or MS)
    int32_t active;
    int32_t nrOfImagingConditions;
    TEFOVCondition_t** imagingConditions;  // FOV_imaging items (MS or ACTION)
    int32_t imaging;
    int32_t pitchParam;
    int32_t pitchModule;
    double pitch;
    int32_t yawParam;
    int32_t yawModule;
    double yaw;
    int32_t rollParam;
    int32_t rollModule;
    double roll;
} TEFOV_t;

// 0 until the first evaluation after initialisation.
extern int32_t TEInitialFOVStatesComputed;

// Resolves the references of the experiment's fields of view (part of the state initialisation).
void TEInitialiseFOVStates(int32_t experimentIndex);
// The step's evaluation: every field of view the first time, then those of the experiments that
// changed in the step, that a state-parameter or module-state change names, or that imaged only
// at the begin or end of a state in the previous step.
void TECheckFOVStates(void);

#endif
