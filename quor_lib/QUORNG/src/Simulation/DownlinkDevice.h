#ifndef QUORNG_DOWNLINK_DEVICE_H
#define QUORNG_DOWNLINK_DEVICE_H

#include <memory>
#include <string>
#include <vector>

#include "ConflictProducer.h"
#include "IPluginApi.h"
#include "VirtualChannel.h"

namespace quorng {

// One experiment that downlinks during passes: it offers each step's downlink capacity
// (megabytes) to its virtual channels in priority order and keeps what was left unused.
class DownlinkDevice : public ConflictProducer {
public:
    struct VirtualChannelPriority_s {
        std::unique_ptr<VirtualChannel> channel;
        int priority;  // a lower value is served first
    };

    explicit DownlinkDevice(const std::string& name);
    virtual ~DownlinkDevice() = default;

    // Takes ownership of the channel.
    bool addVirtualChannel(VirtualChannel* channel, const int& priority);
    // The first channel of exactly that name, or null.
    VirtualChannel* getVirtualChannel(const std::string& name);
    bool updateVirtualChannelPriority(const std::string& name, const int& priority);
    // Makes the channel priorities distinct, keeping their order.
    bool checkPriorities();
    void setDownlinkActive(bool active);
    // Answers the capacity left unused.
    double processDownlink(const double& capacity);

    const std::string& getDeviceName() const { return m_deviceName; }
    bool getDownlinkActive() const { return m_downlinkActive; }
    void setTriggerConsumer(ITriggerConsumer* consumer) { m_triggerConsumer = consumer; }
    const std::vector<VirtualChannelPriority_s>& getVirtualChannels() const { return m_channels; }
    double getLastCapacity() const { return m_lastCapacity; }
    double getLastUnused() const { return m_lastUnused; }
    double getTotalCapacity() const { return m_totalCapacity; }
    double getTotalUnused() const { return m_totalUnused; }

private:
    static bool comparePriorities(const VirtualChannelPriority_s& a,
                                  const VirtualChannelPriority_s& b);
    void sortChannels();
    size_t positionOf(const VirtualChannel* channel) const;
    void signalFirstDownlink(VirtualChannel& channel);

    std::vector<VirtualChannelPriority_s> m_channels;
    std::string m_deviceName;
    bool m_downlinkActive = false;
    double m_lastCapacity = 0.0;
    double m_lastUnused = 0.0;
    double m_totalCapacity = 0.0;
    double m_totalUnused = 0.0;
    ITriggerConsumer* m_triggerConsumer = nullptr;
};

}  // namespace quorng

#endif
