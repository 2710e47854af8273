#include "TEActionProfiles.h"

TEVirtualChannelCommand_t* TEVirtualChannelCommandsList = nullptr;
int32_t TENrOfVirtualChannelCommands = 0;
TEDataTransferRequest_t* TEDataTransferRequest = nullptr;
int32_t TENrOfDataTransferRequests = 0;
TEDataTransfer_t* TEDataTransfer = nullptr;
int32_t TENrOfDataTransfers = 0;

// Not complete yet: no action changes the experiment's profiles.
int32_t TEGetActionMayHaveProfiles(TEAction_t*, DRAction_t*)
{
    return 0;
}

// Not complete yet: no profile is applied.
void TECheckProfileAction(int32_t, IRActionDef_t*)
{
}

// Not complete yet: no point is added.
DRProfileValue_t* TECreatePowerProfileEntry(IRActionDef_t*, double, double)
{
    return nullptr;
}

// Not complete yet: no point is added.
DRProfileValue_t* TECreateDataRateProfileEntry(IRActionDef_t*, double, double)
{
    return nullptr;
}

// Not complete yet: no command is opened.
void TECreateNewVirtualChannelCommand(int32_t)
{
}

// Not complete yet: no command changes.
void TEUpdateVirtualChannelCommand(TEActionParam_t*)
{
}

// Not complete yet: no data is moved.
void TETransferData(int32_t, int32_t, int32_t, double, double, double)
{
}

// Not complete yet: no data is deleted.
void TEDeleteData(int32_t, int32_t, double)
{
}
