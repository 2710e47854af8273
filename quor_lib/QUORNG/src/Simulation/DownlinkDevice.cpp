/*
 * Shares out each step's downlink capacity among virtual channels held in a list sorted by
 * priority. Every change of priority sorts the list again, so that processing can simply walk it
 * from the front, handing each active channel what the ones before it left. A flag on each channel
 * marks whether its start has been signalled in the current downlink period; ending the period
 * clears it.
 */
#include "DownlinkDevice.h"

#include <algorithm>

#include "QUORValue.h"

namespace quorng {

DownlinkDevice::DownlinkDevice(const std::string& name) : m_deviceName(name) {}

bool DownlinkDevice::comparePriorities(const VirtualChannelPriority_s& a,
                                       const VirtualChannelPriority_s& b)
{
    return a.priority < b.priority;
}

void DownlinkDevice::sortChannels()
{
    // The stable sort leaves channels of equal priority in the order they had.
    std::stable_sort(m_channels.begin(), m_channels.end(), comparePriorities);
}

// The channel must be in the list, as the search has no end check.
size_t DownlinkDevice::positionOf(const VirtualChannel* channel) const
{
    size_t index = 0;
    while (m_channels[index].channel.get() != channel) {
        ++index;
    }
    return index;
}

bool DownlinkDevice::addVirtualChannel(VirtualChannel* channel, const int& priority)
{
    m_channels.push_back(VirtualChannelPriority_s{std::unique_ptr<VirtualChannel>(channel), priority});
    sortChannels();
    return true;
}

VirtualChannel* DownlinkDevice::getVirtualChannel(const std::string& name)
{
    for (auto& entry : m_channels) {
        if (entry.channel->getChannelName() == name) {
            return entry.channel.get();
        }
    }
    return nullptr;
}

bool DownlinkDevice::updateVirtualChannelPriority(const std::string& name, const int& priority)
{
    for (auto& entry : m_channels) {
        if (entry.channel->getChannelName() == name) {
            entry.priority = priority;
            // Sorting moves the entries under the loop, so the method must return straight after
            // it.
            sortChannels();
            return true;
        }
    }
    return false;
}

// Raises the priority of any channel that shares one with the channel being looked at, until no
// two are equal. Priorities 1, 1, 2 become 1, 2, 2 and then 1, 2, 3.
bool DownlinkDevice::checkPriorities()
{
    for (size_t index = 0; index < m_channels.size(); ++index) {
        const VirtualChannel* current = m_channels[index].channel.get();
        size_t other = 0;
        while (other < m_channels.size()) {
            if (other != index && m_channels[other].priority == m_channels[index].priority) {
                ++m_channels[other].priority;
                sortChannels();
                // The sort may have moved the current channel, so its index is looked up again and
                // the comparison restarts from the front, as the raised value may now equal
                // another.
                index = positionOf(current);
                other = 0;
            } else {
                ++other;
            }
        }
    }
    return true;
}

void DownlinkDevice::setDownlinkActive(bool active)
{
    m_downlinkActive = active;
    // Clearing the flags makes each channel signal its start again in the next period.
    if (!active) {
        for (auto& entry : m_channels) {
            entry.channel->setActiveInDownlinkPeriod(false);
        }
    }
}

void DownlinkDevice::signalFirstDownlink(VirtualChannel& channel)
{
    if (m_triggerConsumer != nullptr) {
        QUORValue name;
        name.setString(channel.getChannelName());
        m_triggerConsumer->triggerSignal(TT_VC_DOWNLINK_START, name);
    }
    // The flag is set even without a consumer, so a consumer attached later in the period gets no
    // late start signal.
    channel.setActiveInDownlinkPeriod(true);
}

double DownlinkDevice::processDownlink(const double& capacity)
{
    if (m_channels.empty()) {
        // Without channels the capacity goes back untouched and is not counted in the last or
        // total figures.
        return capacity;
    }
    double remaining = capacity;
    for (auto& entry : m_channels) {
        if (remaining <= AbstractDataStore::NEGLIGIBLE_VOLUME) {
            break;
        }
        VirtualChannel& channel = *entry.channel;
        if (!channel.getIsActive()) {
            continue;
        }
        if (!channel.getActiveInDownlinkPeriod()) {
            // The start is signalled before the channel is offered any capacity.
            signalFirstDownlink(channel);
        }
        channel.downlink(remaining);
    }
    m_lastCapacity = capacity;
    m_lastUnused = remaining;
    m_totalCapacity += capacity;
    m_totalUnused += remaining;
    return remaining;
}

}  // namespace quorng
