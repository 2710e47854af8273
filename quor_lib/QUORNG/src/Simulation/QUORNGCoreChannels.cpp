// The virtual-channel commands of the executor's step, applied to the extension's downlink
// devices; what cannot be applied becomes an "UPDATE_VC" conflict and the step goes on.
#include <cstring>
#include <string>

#include "QUORNGCore.h"
#include "TEActionProfiles.h"
#include "TEErrorHandler.h"

namespace quorng {

namespace {

// A label field of the command, read no further than its size.
template <size_t N>
std::string field(const char (&text)[N])
{
    // A label that fills its array has no terminator: four characters in a field of four are read
    // as exactly four.
    return std::string(text, strnlen(text, N));
}

}  // namespace

// Runs before the step's downlink, so a changed priority, channel state or store list already
// counts for the data downlinked in the same step.
void QUORNGCore::readFromQUORVirtualChannelChanges()
{
    if (TENrOfVirtualChannelCommands < 1) {
        return;
    }
    bool priorityChanged = false;
    for (int32_t i = 0; i < TENrOfVirtualChannelCommands; i++) {
        // The call stands left of the "or" on purpose: with the flag first, commands after the
        // first priority change would be skipped.
        priorityChanged = applyVirtualChannelCommand(TEVirtualChannelCommandsList[i]) || priorityChanged;
    }
    // Checked once after the whole list, so two channels that swap priorities 1 and 2 by two
    // commands are not judged halfway through the swap.
    if (priorityChanged) {
        for (const DeviceEntry_t& entry : m_devices) {
            entry.second->checkPriorities();
        }
    }
}

// Priority, enabling and store changes are independent parts of one command, applied in that
// order. An unknown experiment or channel ends the command before anything is changed.
bool QUORNGCore::applyVirtualChannelCommand(const TEVirtualChannelCommand_t& command)
{
    const std::string experiment = field(command.experiment);
    const std::string channelName = field(command.channel);
    const std::string action = field(command.action);
    DownlinkDevice* device = getDeviceByName(experiment);
    if (device == nullptr) {
        reportCommandConflict(experiment, "Experiment " + experiment + " requested in action " + action +
                                              " does not have virtual channels");
        return false;
    }
    VirtualChannel* channel = device->getVirtualChannel(channelName);
    if (channel == nullptr) {
        reportCommandConflict(device->getDeviceName(), "Action " + action + ": Could not find Virtual Channel " +
                                                           channelName + " in experiment " + experiment);
        return false;
    }
    if (command.priorityGiven) {
        device->updateVirtualChannelPriority(channelName, command.priority);
    }
    if (command.enableGiven) {
        channel->setIsActive(command.enable != 0);
    }
    if (command.storeGiven) {
        applyStoreCommand(*device, *channel, command);
    }
    // Answers true for a given priority even if it equals the old one; that only costs an extra
    // check.
    return command.priorityGiven != 0;
}

// Removes the store (entry update 0), gives it a round-robin priority or a file transfer.
void QUORNGCore::applyStoreCommand(DownlinkDevice& device, VirtualChannel& channel,
                                   const TEVirtualChannelCommand_t& command)
{
    const std::string action = field(command.action);
    const std::string storeName = field(command.store);
    AbstractDataStore* store = getStore(storeName);
    // Only the store part is dropped here; a priority or enable setting of the same command has
    // already taken effect.
    if (store == nullptr) {
        reportCommandConflict(device.getDeviceName(), "Action " + action + ": Could not find Data Store " + storeName);
        return;
    }
    // One case applies per command: removal comes before a priority, and a priority before a
    // volume. A nonzero entry update does nothing by itself and falls through to the other two.
    if (command.entryUpdateGiven && command.entryUpdate == 0) {
        channel.removeDataStore(store);
    } else if (command.storePriorityGiven) {
        if (!channel.changeDataStorePriority(store, command.storePriority)) {
            reportCommandConflict(device.getDeviceName(), "Action " + action + ": Cannot update Round Robin store " +
                                                              storeName + " to virtual channel " +
                                                              channel.getChannelName() + " as it already has a File Transfer");
        }
    } else if (command.volumeGiven) {
        // The command's volume is in bytes and becomes megabytes here. A refusal leaves a conflict
        // and the step continues.
        if (!channel.updateDataStore(store, command.volume / TEBytesPerMegaByte)) {
            reportCommandConflict(device.getDeviceName(), "Action " + action + ": Cannot add File Transfer store " +
                                                              storeName + " to virtual channel " +
                                                              channel.getChannelName() +
                                                              " as it already has a Round Robin store");
        }
    }
}

void QUORNGCore::reportCommandConflict(const std::string& source, const std::string& text)
{
    // The final 0 reports the conflict as active, not recovered.
    TEReportConflict(source.c_str(), "UPDATE_VC", text.c_str(), "ACTION", TE_CONFLICT_ERROR, 0);
}

}  // namespace quorng
