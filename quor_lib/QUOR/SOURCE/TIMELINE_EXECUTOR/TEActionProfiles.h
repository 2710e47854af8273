// Services of the action start for the resource computation, the report writers and the
// extension layer: the profiles that an action brings into force (written back into the timeline
// entry when profiles are corrected or checked), the virtual-channel commands of the step, and
// data transfers and deletions between the data stores of one experiment.
#ifndef TE_ACTION_PROFILES_H
#define TE_ACTION_PROFILES_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEActionHandler.h"

struct IRActionDef_t;

// One virtual-channel command of the step, applied by the extension layer's downlink model.
typedef struct TEVirtualChannelCommand_t {
    char experiment[TE_LABEL_LENGTH];  // the downlink device that owns the channel
    char channel[TE_LABEL_LENGTH];     // text of the VIRTUAL_CHANNEL_ID parameter
    char action[TE_LABEL_LENGTH];
    int32_t enableGiven;
    int32_t enable;
    int32_t priorityGiven;
    int32_t priority;
    int32_t storeGiven;
    char store[TE_LABEL_LENGTH];
    int32_t entryUpdateGiven;
    int32_t entryUpdate;  // 0 to 2
    int32_t storePriorityGiven;
    int32_t storePriority;
    int32_t volumeGiven;
    double volume;  // bytes
    int32_t entryUpdateInvalid;  // a VC_ENTRY_UPDATE_FLAG above 2 was given
} TEVirtualChannelCommand_t;

// One requested transfer of the step, read by the extension layer.
typedef struct TEDataTransferRequest_t {
    double startTime;  // window, seconds after the timeline reference date
    double endTime;
    int32_t volumeLimited;  // a volume was given
    double volume;          // MB when limited, else the value given (0: everything)
    TEDataStore_t* source;
    TEDataStore_t* target;
} TEDataTransferRequest_t;

// One transfer performed by the executor in the step.
typedef struct TEDataTransfer_t {
    char experiment[TE_LABEL_LENGTH];
    char sourceStore[TE_LABEL_LENGTH];
    char targetStore[TE_LABEL_LENGTH];
    int32_t latencyModelled;  // moved with its generation times
    double oldestDataTime;    // seconds after the timeline reference date
    double newestDataTime;
    double volume;  // MB
} TEDataTransfer_t;

// Commands live until the action changes are reset; requests and transfers until the next
// pre-step reset.
extern TEVirtualChannelCommand_t* TEVirtualChannelCommandsList;
extern int32_t TENrOfVirtualChannelCommands;
extern TEDataTransferRequest_t* TEDataTransferRequest;
extern int32_t TENrOfDataTransferRequests;
extern TEDataTransfer_t* TEDataTransfer;
extern int32_t TENrOfDataTransfers;

int32_t TEGetActionMayHaveProfiles(TEAction_t* action, DRAction_t* description);
void TECheckProfileAction(int32_t actionIndex, IRActionDef_t* actionDef);
DRProfileValue_t* TECreatePowerProfileEntry(IRActionDef_t* actionDef, double deltaTime, double value);
DRProfileValue_t* TECreateDataRateProfileEntry(IRActionDef_t* actionDef, double deltaTime, double value);
void TECreateNewVirtualChannelCommand(int32_t copy);
void TEUpdateVirtualChannelCommand(TEActionParam_t* parameter);
// Volumes in bytes, times in seconds after the timeline reference date.
void TETransferData(int32_t experimentIndex, int32_t sourceStore, int32_t targetStore, double startTime,
                    double endTime, double volume);
void TEDeleteData(int32_t experimentIndex, int32_t store, double volume);

#endif
