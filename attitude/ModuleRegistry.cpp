/*
 * Stores and hands back the module pointers of one generator, without creating, checking or
 * deleting anything. A getter answers null until its module is registered, so a module has to be
 * registered before others look it up.
 */
#include "ModuleRegistry.h"

namespace orvo {

// The pointer's static type picks the overload and with it the slot. A typed null empties a slot
// again, while a bare nullptr does not compile because it fits every overload.
void ModuleRegistry::registerUnit(SPICEWrapperIF* spiceWrapper) { m_spiceWrapper = spiceWrapper; }
void ModuleRegistry::registerUnit(MessageHandler* messageHandler) { m_messageHandler = messageHandler; }
void ModuleRegistry::registerUnit(ConfigHandler* configHandler) { m_configHandler = configHandler; }
void ModuleRegistry::registerUnit(EnvironmentHandler* environmentHandler)
{
    m_environmentHandler = environmentHandler;
}
void ModuleRegistry::registerUnit(BlockHandler* blockHandler) { m_blockHandler = blockHandler; }
void ModuleRegistry::registerUnit(SlewEstimator* slewEstimator) { m_slewEstimator = slewEstimator; }
void ModuleRegistry::registerUnit(AttitudeHandler* attitudeHandler) { m_attitudeHandler = attitudeHandler; }
void ModuleRegistry::registerUnit(TimelineHandler* timelineHandler) { m_timelineHandler = timelineHandler; }
void ModuleRegistry::registerUnit(ExtEventTimeline* extEventTimeline) { m_extEventTimeline = extEventTimeline; }

// MessageHandlerIF asks for the wrapper and the message handler once, at construction, so a
// replacement registered later does not reach modules already built on it.
SPICEWrapperIF* ModuleRegistry::getSPICEWrapperIF() const { return m_spiceWrapper; }
EnvironmentIF* ModuleRegistry::getEnvironmentIF() const { return m_environment; }
MessageHandler* ModuleRegistry::getMessageHandler() const { return m_messageHandler; }
ConfigHandler* ModuleRegistry::getConfigHandler() const { return m_configHandler; }
EnvironmentHandler* ModuleRegistry::getEnvironmentHandler() const { return m_environmentHandler; }
BlockHandler* ModuleRegistry::getBlockHandler() const { return m_blockHandler; }
SlewEstimator* ModuleRegistry::getSlewEstimator() const { return m_slewEstimator; }
AttitudeHandler* ModuleRegistry::getAttitudeHandler() const { return m_attitudeHandler; }
TimelineHandler* ModuleRegistry::getTimelineHandler() const { return m_timelineHandler; }
ExtEventTimeline* ModuleRegistry::getExtEventTimeline() const { return m_extEventTimeline; }

} // namespace orvo
