// The list of virtual-channel commands that the check of an action's parameters fills: one
// record per command, with a flag for each virtual-channel resource the command was found to set.
#ifndef DR_VIRTUAL_CHANNEL_COMMANDS_H
#define DR_VIRTUAL_CHANNEL_COMMANDS_H

#include <cstdint>

typedef struct DRVCCommand_t {
    int32_t hasChannelId;
    int32_t hasEnableFlag;
    int32_t hasPriority;
    int32_t hasStoreId;
    int32_t hasEntryUpdateFlag;
    int32_t hasStorePriority;
    int32_t hasDataVolume;
} DRVCCommand_t;

// Empty at load; its users fill it and free it again.
extern DRVCCommand_t *DRVirtualChannelCommandList;
extern int DRNrOfVirtualChannelCommands;

// Appends a record with every flag cleared.
void DRCreateNewVirtualChannelCommand(void);
// Frees the list and empties it.
void DRFreeVirtualChannelCommands(void);

#endif
