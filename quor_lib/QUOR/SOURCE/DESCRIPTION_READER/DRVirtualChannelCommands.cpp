/*
 * Keeps the virtual channel commands in one growing array, whose list pointer and count are
 * globals that must change together.
 */
#include "DRVirtualChannelCommands.h"

#include <cstring>

#include "QUORMemoryUtils.h"

DRVCCommand_t *DRVirtualChannelCommandList = nullptr;
int DRNrOfVirtualChannelCommands = 0;

void DRCreateNewVirtualChannelCommand(void)
{
    // The array may move here, so pointers to earlier entries must not be kept across this call.
    DRVirtualChannelCommandList = static_cast<DRVCCommand_t *>(DRReallocateMemory(
        DRVirtualChannelCommandList, DRNrOfVirtualChannelCommands, sizeof(DRVCCommand_t), __FILE__, __LINE__));
    // The new entry starts zeroed at the old count, before the count includes it.
    memset(&DRVirtualChannelCommandList[DRNrOfVirtualChannelCommands], 0, sizeof(DRVCCommand_t));
    DRNrOfVirtualChannelCommands++;
}

void DRFreeVirtualChannelCommands(void)
{
    DRFreeMemory(DRVirtualChannelCommandList);
    DRVirtualChannelCommandList = nullptr;
    DRNrOfVirtualChannelCommands = 0;
}
