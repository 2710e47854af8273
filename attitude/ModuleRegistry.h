#ifndef ORVO_MODULE_REGISTRY_H
#define ORVO_MODULE_REGISTRY_H

#include "ModuleRegistryIF.h"

namespace orvo {

// The registry of one attitude generator: one non-owning pointer per module type, filled by
// the generator as it creates its modules. Registering a module replaces the one before.
// The environment interface has no registration: modules reach the environment through the
// environment handler, so getEnvironmentIF always answers null.
class ModuleRegistry : public ModuleRegistryIF {
public:
    ModuleRegistry() = default;
    ~ModuleRegistry() override = default;

    void registerUnit(SPICEWrapperIF* spiceWrapper);
    void registerUnit(MessageHandler* messageHandler);
    void registerUnit(ConfigHandler* configHandler);
    void registerUnit(EnvironmentHandler* environmentHandler);
    void registerUnit(BlockHandler* blockHandler);
    void registerUnit(SlewEstimator* slewEstimator);
    void registerUnit(AttitudeHandler* attitudeHandler);
    void registerUnit(TimelineHandler* timelineHandler);
    void registerUnit(ExtEventTimeline* extEventTimeline);

    SPICEWrapperIF* getSPICEWrapperIF() const override;
    EnvironmentIF* getEnvironmentIF() const override;
    MessageHandler* getMessageHandler() const override;
    ConfigHandler* getConfigHandler() const override;
    EnvironmentHandler* getEnvironmentHandler() const override;
    BlockHandler* getBlockHandler() const override;
    SlewEstimator* getSlewEstimator() const override;
    AttitudeHandler* getAttitudeHandler() const override;
    TimelineHandler* getTimelineHandler() const override;
    ExtEventTimeline* getExtEventTimeline() const override;

private:
    SPICEWrapperIF* m_spiceWrapper = nullptr;
    EnvironmentIF* m_environment = nullptr;
    MessageHandler* m_messageHandler = nullptr;
    ConfigHandler* m_configHandler = nullptr;
    EnvironmentHandler* m_environmentHandler = nullptr;
    BlockHandler* m_blockHandler = nullptr;
    SlewEstimator* m_slewEstimator = nullptr;
    AttitudeHandler* m_attitudeHandler = nullptr;
    TimelineHandler* m_timelineHandler = nullptr;
    ExtEventTimeline* m_extEventTimeline = nullptr;
};

} // namespace orvo

#endif
