#ifndef ORVO_MODULE_REGISTRY_IF_H
#define ORVO_MODULE_REGISTRY_IF_H

namespace orvo {

class SPICEWrapperIF;
class EnvironmentIF;
class MessageHandler;
class ConfigHandler;
class EnvironmentHandler;
class BlockHandler;
class SlewEstimator;
class AttitudeHandler;
class TimelineHandler;
class ExtEventTimeline;

// How every module of one attitude generator finds its peers. The pointers it hands out
// are not owned by the modules that ask for them.
class ModuleRegistryIF {
public:
    virtual ~ModuleRegistryIF() = default;

    virtual SPICEWrapperIF* getSPICEWrapperIF() const = 0;
    virtual EnvironmentIF* getEnvironmentIF() const = 0;
    virtual MessageHandler* getMessageHandler() const = 0;
    virtual ConfigHandler* getConfigHandler() const = 0;
    virtual EnvironmentHandler* getEnvironmentHandler() const = 0;
    virtual BlockHandler* getBlockHandler() const = 0;
    virtual SlewEstimator* getSlewEstimator() const = 0;
    virtual AttitudeHandler* getAttitudeHandler() const = 0;
    virtual TimelineHandler* getTimelineHandler() const = 0;
    virtual ExtEventTimeline* getExtEventTimeline() const = 0;
};

} // namespace orvo

#endif
