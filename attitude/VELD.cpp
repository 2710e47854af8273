/*
 * Builds the attitude generator's object graph around one module registry and supplies the shared
 * helpers for messages, exceptions and parser choice. Modules are created and registered one after
 * another, so that each is given a registry already holding the units before it. Parser, event,
 * schedule, reporting and template objects follow, bound to the same registry but not registered
 * in it. Failures go through the reporting interface and come back as false, while exhausted
 * memory passes through as an exception.
 */
#include "VELD.h"

#include <exception>
#include <new>

#include "AttitudeEventHandler.h"
#include "AttitudeHandler.h"
#include "AttitudeSchedule.h"
#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "ExtEventTimeline.h"
#include "FDXmlParserGen.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"
#include "MessageHandler.h"
#include "MessageHandlerIF.h"
#include "ModuleRegistry.h"
#include "PositionDefinition.h"
#include "SPICEAttitudeData.h"
#include "SlewEstimator.h"
#include "SurfaceDefinition.h"
#include "TimelineHandler.h"

namespace orvo {

VELD::VELD()
{
    // The creation order below matches the order in which the header declares these members.
    // Destruction follows the declarations, not these assignments, so a new module needs the same
    // place in both.
    m_registry = std::make_unique<ModuleRegistry>();
    // Registered ahead of the first module, so the entry is already there when any module
    // constructor receives the registry.
    m_registry->registerUnit(getSPICEWrapperIF());
    m_messageHandler = std::make_unique<MessageHandler>(m_registry.get());
    m_registry->registerUnit(m_messageHandler.get());
    m_configHandler = std::make_unique<ConfigHandler>(m_registry.get());
    m_registry->registerUnit(m_configHandler.get());
    m_environmentHandler = std::make_unique<EnvironmentHandler>(m_registry.get());
    m_registry->registerUnit(m_environmentHandler.get());
    m_blockHandler = std::make_unique<BlockHandler>(m_registry.get());
    m_registry->registerUnit(m_blockHandler.get());
    m_slewEstimator = std::make_unique<SlewEstimator>(m_registry.get());
    m_registry->registerUnit(m_slewEstimator.get());
    m_attitudeHandler = std::make_unique<AttitudeHandler>(m_registry.get());
    m_registry->registerUnit(m_attitudeHandler.get());
    m_timelineHandler = std::make_unique<TimelineHandler>(m_registry.get());
    m_registry->registerUnit(m_timelineHandler.get());
    m_extEventTimeline = std::make_unique<ExtEventTimeline>();
    m_registry->registerUnit(m_extEventTimeline.get());
    // Matches the initial value of m_mission and takes the default branch of createParser.
    m_parser = createParser(ConfigDefinitions::MISSION_GENERIC);
    m_eventHandler = std::make_unique<EventHandler>(m_registry.get());
    m_attitudeSchedule = std::make_unique<AttitudeSchedule>(m_registry.get());
    m_kernelWriter = std::make_unique<SPICEAttitudeData>(m_registry.get());
    m_reporter = std::make_unique<MessageHandlerIF>(m_registry.get());
    m_positionTemplate = std::make_unique<PositionDefinition>(m_registry.get());
    m_directionTemplate = std::make_unique<DirectionDefinition>(m_registry.get());
    m_surfaceTemplate = std::make_unique<SurfaceDefinition>(m_registry.get());
    m_blockTemplate = std::make_unique<BlockDefinition>(m_registry.get());
}

// Defined here, where the module types are complete, as the unique_ptr members need for deletion.
VELD::~VELD()
{
    // The templates go first, in the order they were made; the members then go in reverse
    // order of creation, the registry last.
    m_positionTemplate.reset();
    m_directionTemplate.reset();
    m_surfaceTemplate.reset();
    m_blockTemplate.reset();
}

SPICEWrapperIF*& VELD::getSPICEWrapperIF()
{
    // A function-local static, so that wrappers built while the library loads can set it
    // whatever the order in which source files are initialised.
    static SPICEWrapperIF* spiceWrapper = nullptr;
    return spiceWrapper;
}

void VELD::setSPICEWrapperIF(SPICEWrapperIF* spiceWrapper) { getSPICEWrapperIF() = spiceWrapper; }

MessageHandlerIF* VELD::getMessageHandlerIF() const { return m_reporter.get(); }

// The reference stays valid only as long as this facade, which owns the template.
const PositionDefinition& VELD::getNewPositionDefinition() const { return *m_positionTemplate; }

const DirectionDefinition& VELD::getNewDirectionDefinition() const { return *m_directionTemplate; }

const SurfaceDefinition& VELD::getNewSurfaceDefinition() const { return *m_surfaceTemplate; }

const BlockDefinition& VELD::getNewBlockDefinition() const { return *m_blockTemplate; }

// Can be const because a const unique_ptr still gives access to a modifiable handler.
void VELD::resetMessages() const { m_messageHandler->resetMessageBuffer(); }

bool VELD::failWith(const char* context) const
{
    m_reporter->reportInfo(context, 0.0);
    return false;
}

bool VELD::checkConfiguration(const char* context) const
{
    // The context is reported only when the check fails, since || stops at a true left side.
    return m_configHandler->checkAllValuesDefined() || failWith(context);
}

// Nothing the operation changed before it threw is undone. An operation named "load" that throws a
// std::exception with the text "bad index" yields the Error "Unexpected exception: bad index",
// then the Info "When executing load", and false.
bool VELD::runGuarded(const char* operationName, const std::function<void()>& operation) const
{
    std::string text;
    // std::bad_alloc derives from std::exception, so its handler has to come first or it would be
    // reported like the others.
    try {
        operation();
        return true;
    } catch (const std::bad_alloc&) {
        // The operation is abandoned, and the call of the front end that made it answers so.
        throw;
    } catch (const std::exception& exception) {
        // Copied because the exception object may be gone once the handler ends, before the text
        // is reported.
        text = exception.what();
    } catch (...) {
        text = "unknown exception";
    }
    m_reporter->reportError("Unexpected exception: " + text, 0.0);
    m_reporter->reportInfo(std::string("When executing ") + operationName, 0.0);
    return false;
}

std::unique_ptr<FDXmlParser> VELD::createParser(ConfigDefinitions::Mission_e mission) const
{
    switch (mission) {
    case ConfigDefinitions::MISSION_PLOVER:
        return std::make_unique<FDXmlParserPlover>(m_registry.get(), nullptr);
    case ConfigDefinitions::MISSION_TERN:
        return std::make_unique<FDXmlParserTern>(m_registry.get(), nullptr);
    case ConfigDefinitions::MISSION_HERON:
        return std::make_unique<FDXmlParserHeron>(m_registry.get(), nullptr);
    // Takes MISSION_GENERIC and any value without a case, so the result is never null.
    default:
        return std::make_unique<FDXmlParserGen>(m_registry.get(), nullptr);
    }
}

} // namespace orvo
