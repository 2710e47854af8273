// A simulation plug-in made by the tests: its initialise runs the test's registrations, its
// trigger function records the trigger index and the date-time of each call and then runs what
// the test asks of it.
#ifndef RECORDING_PLUGIN_H
#define RECORDING_PLUGIN_H

#include <functional>
#include <vector>

#include "IPluginApi.h"
#include "TimelineExecutor.h"

class RecordingPlugin : public quorng::IPlugin {
public:
    void initialise(quorng::IPluginApi* api) override
    {
        quorng::IPlugin::initialise(api);
        if (registrations) {
            registrations(*api);
        }
    }
    void simulationStart() override {}
    void simulationEnd() override {}
    uint32_t getApiVersion() override { return 0x01000010; }

    uint32_t onTrigger(uint32_t index)
    {
        indices.push_back(index);
        callTimes.push_back(TECurrentDateTime);
        if (work) {
            work();
        }
        return 0;
    }

    std::function<void(quorng::IPluginApi&)> registrations;
    std::vector<uint32_t> indices;
    std::vector<double> callTimes;
    std::function<void()> work;
};

const quorng::TriggerCallback_t ON_TRIGGER = static_cast<quorng::TriggerCallback_t>(&RecordingPlugin::onTrigger);

#endif
