// Resource parameters of a starting action: each parameter with a resource kind sets a run
// figure of the action (duration, repetition, power, data rate, data volume), the experiment's
// current data store, or is collected into a setting that is applied once all parameters are
// known: the routing through a packet identifier (PID), a PID definition, file-transfer slots,
// a deletion or a transfer between data stores. A conflict on a parameter drops only its setting.
#ifndef TE_ACTION_RESOURCES_H
#define TE_ACTION_RESOURCES_H

#include <cstdint>

#include "TEActionHandler.h"

// One file-transfer slot: by store identifier or by entry index (from 1), with its settings.
typedef struct TEFTSSlot_t {
    int32_t hasStore;
    uint32_t storeId;
    int32_t hasIndex;
    int32_t index;
    int32_t hasUpdate;
    uint32_t update;
    int32_t hasEnable;
    uint32_t enable;
    int32_t hasVolume;
    double volume;
} TEFTSSlot_t;

// A time parameter: absolute date or seconds after the timeline reference date.
typedef struct TETransferTime_t {
    int32_t given;
    int32_t isDate;
    double value;
} TETransferTime_t;

// What the resource parameters of one start collected.
typedef struct TEResourceSettings_t {
    // Routing.
    int32_t pidNumberGiven;
    int32_t pidNumber;  // -1: no packet identifier
    int32_t moduleGiven;
    int32_t moduleIndex;
    int32_t actionGiven;
    int32_t actionIndex;
    int32_t routingDropped;
    // PID definition.
    int32_t pidDefGiven;
    int32_t pidDef;
    int32_t enableGiven;
    uint32_t enable;
    int32_t pidStoreGiven;
    uint32_t pidStore;
    int32_t pidDefDropped;
    // File transfers: at most one slot per file-transfer entry of the experiment.
    int32_t maxSlots;
    int32_t nrOfSlots;
    TEFTSSlot_t* slots;
    int32_t ftsDropped;
    // Deletion.
    int32_t deleteStoreGiven;
    int32_t deleteStore;  // store index
    int32_t deleteVolumeGiven;
    double deleteVolume;  // bytes
    int32_t deletionDropped;
    // Transfer.
    int32_t sourceGiven;
    uint32_t sourceId;
    int32_t targetGiven;
    uint32_t targetId;
    TETransferTime_t start;
    TETransferTime_t end;
    int32_t deltaGiven;
    double delta;
    int32_t volumeGiven;
    double volume;  // bytes
    int32_t transferDropped;
} TEResourceSettings_t;

// The parameter's signed number for a signed value, else its unsigned number.
int64_t TEParamNumber(const DRParamValue_t* value);
// The value's number times the parameter's unit factor.
double TEParamAmount(const TEActionParam_t* param);
// For a text value the raw value of the first value entry with that engineering label (none is
// the internal error code), else the unsigned number.
uint32_t TEParamIdentifier(const TEActionParam_t* param, int32_t code);

void TEInitResourceSettings(const TEAction_t* action, TEResourceSettings_t* settings);
void TEFreeResourceSettings(TEResourceSettings_t* settings);
// Applies the described resource kind of a parameter with a current value.
void TEApplyResourceParameter(TEAction_t* action, TEActionParam_t* param, TEResourceSettings_t* settings);
// Applies what was collected, in order: routing, PID definition, file transfers, then a
// deletion or else a transfer.
void TEApplyResourceSettings(TEAction_t* action, TEResourceSettings_t* settings);

#endif
