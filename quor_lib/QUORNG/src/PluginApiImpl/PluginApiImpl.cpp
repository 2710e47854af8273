/*
 * Connects the simulation plug-ins to the engine core: each one is initialised while its
 * experiment is current, then kept for the start and end notices. Firing starts from a trigger id,
 * which m_idTable maps to 1-based positions in the one trigger list that all plug-ins share.
 * Libraries have to be loaded before the start notice, because only plug-ins already kept receive
 * it, and closing registration also changes where log() sends its text.
 */
#include "PluginApiImpl.h"

#include <cstring>
#include <iterator>
#include <stdexcept>

#include "CRPlanningPeriods.h"
#include "DRErrorHandler.h"
#include "InputReader.h"
#include "LibraryLoader.h"
#include "QUORGlobal.h"
#include "QUORTimeUtils.h"
#include "TEErrorHandler.h"
#include "TimelineExecutor.h"
#include "abort_simulation.h"

namespace quorng {

namespace {

// The interface version that simulation plug-ins must be built against.
const uint32_t REQUIRED_API_VERSION = 0x01000010;

std::unique_ptr<PluginApiImpl>& instanceHolder()
{
    static std::unique_ptr<PluginApiImpl> instance;
    return instance;
}

int triggerHook(unsigned int id, void* record)
{
    PluginApiImpl::Instance()->QUOR_callback(id, record);
    return 1;
}

int deactivationHook(unsigned int id, void*)
{
    PluginApiImpl::Instance()->deactivateTrigger(id);
    return 1;
}

int stepHook(unsigned int code)
{
    PluginApiImpl* api = PluginApiImpl::Instance();
    if (code == 2) {
        return api->preTEStep() ? 1 : 0;
    }
    if (code == 3) {
        return api->postTEStep() ? 1 : 0;
    }
    return 0;
}

}  // namespace

PluginApiImpl::PluginApiImpl()
{
    QUORNG_PluginAPI = triggerHook;
    quorngFunctionPtr = stepHook;
    QUORNG_DeactivationPtr = deactivationHook;
}

PluginApiImpl::~PluginApiImpl() = default;

PluginApiImpl* PluginApiImpl::Instance()
{
    std::unique_ptr<PluginApiImpl>& instance = instanceHolder();
    if (!instance) {
        instance.reset(new PluginApiImpl());
    }
    return instance.get();
}

// The hooks have to go as well: one left installed would call Instance() and silently create a
// fresh, empty object.
void PluginApiImpl::resetInstance()
{
    instanceHolder().reset();
    QUORNG_PluginAPI = nullptr;
    quorngFunctionPtr = nullptr;
    QUORNG_DeactivationPtr = nullptr;
}

// The flag is set only after the loop, so a load failure leaves registration open, and so does a
// call with plug-ins disabled. Once it is set, further calls return at once.
void PluginApiImpl::initialiseLibraries()
{
    if (!m_pluginsEnabled || m_registrationClosed) {
        return;
    }
    const int count = DRGetNrOfExperiments();
    for (int index = 0; index < count; ++index) {
        const DRExperiment_t* experiment = DRGetExperiment(index);
        if (experiment != nullptr && experiment->library[0] != '\0') {
            loadLibrary(*experiment);
        }
    }
    m_registrationClosed = true;
}

void PluginApiImpl::loadLibrary(const DRExperiment_t& experiment)
{
    const std::string library = experiment.library;
    void* handle = LibraryLoader::Instance()->getLibraryHandle(library);
    if (handle == nullptr) {
        throw std::runtime_error("Could not load library " + library);
    }
    auto create = LibraryLoader::findFactory<IPlugin>(handle, "create");
    // A null factory is not an error and the library is passed over, whereas a factory that
    // returns no object throws below.
    if (create == nullptr) {
        return;
    }
    std::unique_ptr<IPlugin> plugin(create());
    if (!plugin) {
        throw std::runtime_error("Could not create libraryPtr in library " + library);
    }
    const uint32_t version = plugin->getApiVersion();
    // The match must be exact, and it is checked before initialise because the plug-in calls back
    // through IPluginApi, whose order of virtual operations is binding. On a mismatch the
    // unique_ptr deletes the plug-in.
    if (version != REQUIRED_API_VERSION) {
        throw std::runtime_error("Invalid API Version " + LibraryLoader::versionText(version) +
                                 " used to compile library in experiment " + library + ", expected " +
                                 LibraryLoader::versionText(REQUIRED_API_VERSION));
    }
    initialisePlugin(std::move(plugin), experiment.label, library);
}

void PluginApiImpl::initialisePlugin(std::unique_ptr<IPlugin> plugin, const std::string& experiment,
                                     const std::string& library)
{
    m_currentExperiment = experiment;
    m_currentLibrary = library;
    m_currentPlugin = plugin.get();
    // The count marks where this plug-in's registrations begin. With 3 triggers before and 2
    // added, a failure drops indexes 4 and 5, those above 3, and leaves the earlier plug-ins'
    // triggers alone.
    const size_t triggersBefore = m_triggers.size();
    try {
        plugin->initialise(this);
    } catch (const abort_simulation& aborted) {
        const std::string text =
            "Simulation aborted during the initialization of " + library + ". Reason: " + aborted.what();
        logError(text);
        discardTriggersFrom(triggersBefore);
        throw abort_simulation(text);
    } catch (...) {
        discardTriggersFrom(triggersBefore);
        throw;
    }
    m_currentPlugin = nullptr;
    m_plugins.push_back(std::move(plugin));
}

// The plug-in that failed its initialise is deleted with the exception: its triggers go with it,
// so that no engine-core id can fire into it.
void PluginApiImpl::discardTriggersFrom(size_t count)
{
    m_currentPlugin = nullptr;
    // The id entries go before the triggers, so the table never points past the end of the list;
    // erase() returns the next entry, which keeps the walk valid.
    for (auto entry = m_idTable.begin(); entry != m_idTable.end();) {
        entry = entry->second > count ? m_idTable.erase(entry) : std::next(entry);
    }
    m_triggers.resize(count);
}

void PluginApiImpl::notifySimulationStart()
{
    for (const std::unique_ptr<IPlugin>& plugin : m_plugins) {
        try {
            plugin->simulationStart();
        } catch (const abort_simulation& aborted) {
            const std::string text = std::string("Simulation aborted during simulation start function. Reason: ") +
                                     aborted.what();
            logError(text);
            throw abort_simulation(text);
        }
    }
}

void PluginApiImpl::notifySimulationEnd()
{
    // Triggers are reset first, so every end notice arrives with the triggers of all plug-ins
    // already reset.
    for (const std::unique_ptr<Trigger>& trigger : m_triggers) {
        trigger->reset();
    }
    for (const std::unique_ptr<IPlugin>& plugin : m_plugins) {
        try {
            plugin->simulationEnd();
        } catch (const abort_simulation& aborted) {
            const std::string text =
                std::string("Simulation aborted during simulation end function. Reason: ") + aborted.what();
            logError(text);
            throw abort_simulation(text);
        }
    }
}

void PluginApiImpl::triggerSignal(TriggerType_t type, QUORValue& value)
{
    if (type == TT_SHELL_SIGNAL) {
        if (m_shellTriggerId != 0) {
            QUOR_callback(m_shellTriggerId, nullptr);
        }
        return;
    }
    if (type != TT_VC_DOWNLINK_START) {
        return;
    }
    const std::string channel = value.getString();
    // Firing may not register, but copy the ids first so the list is never walked while it grows.
    std::vector<unsigned> ids;
    for (const std::pair<unsigned, std::string>& entry : m_channelTriggers) {
        if (entry.second == channel) {
            ids.push_back(entry.first);
        }
    }
    for (unsigned id : ids) {
        QUOR_callback(id, nullptr);
    }
}

void PluginApiImpl::QUOR_callback(unsigned id, void* record)
{
    // Equal keys in a multimap keep insertion order, which gives the firing order, and an unknown
    // id yields an empty range. If id 7 maps to indexes 2 and 5, m_triggers[1] fires before
    // m_triggers[4].
    const auto range = m_idTable.equal_range(id);
    for (auto entry = range.first; entry != range.second; ++entry) {
        m_triggers[entry->second - 1]->trigger(record);
    }
}

bool PluginApiImpl::postTEStep()
{
    for (const std::unique_ptr<Trigger>& trigger : m_triggers) {
        trigger->processPost();
    }
    // A second pass, so that no flags are cleared while later triggers still have work to process.
    for (const std::unique_ptr<Trigger>& trigger : m_triggers) {
        trigger->resetParams();
    }
    return true;
}

// Takes an id and so reaches every trigger sharing it, unlike deactivateConstraintForcing, which
// takes the index of one trigger.
void PluginApiImpl::deactivateTrigger(const unsigned& id)
{
    const auto range = m_idTable.equal_range(id);
    for (auto entry = range.first; entry != range.second; ++entry) {
        m_triggers[entry->second - 1]->deactivate();
    }
}

void PluginApiImpl::deactivateConstraintForcing(const unsigned& index, QUORValue* constraint)
{
    Trigger* trigger = triggerAt(index);
    if (trigger != nullptr) {
        trigger->deactivateConstraint(constraint);
    }
}

Trigger* PluginApiImpl::triggerAt(unsigned index) const
{
    return index >= 1 && index <= m_triggers.size() ? m_triggers[index - 1].get() : nullptr;
}

void PluginApiImpl::log(LogLevel_t level, const char* text)
{
    if (text == nullptr) {
        return;
    }
    const int32_t severity = level <= LOG_LEVEL_FATAL ? static_cast<int32_t>(level) + 1 : 0;
    if (!m_registrationClosed) {
        DRReportErrorString(severity, 0, "%s ", text);
    } else if (m_extLoggers.empty()) {
        // Without attached loggers the line is stamped with the time since the timeline reference;
        // attached loggers replace this report and receive the absolute time instead.
        char timeText[QUOR_TIME_TEXT_SIZE];
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 1, 0, timeText, getSimTime());
        TEReportErrorString2(severity, "%s %s", timeText, text);
    } else {
        for (ILogger* logger : m_extLoggers) {
            logger->log(level, text, 1, TECurrentDateTime);
        }
    }
}

double PluginApiImpl::getSimTime() const
{
    return TECurrentDateTime - IRGetTimelineRefDate();
}

double PluginApiImpl::getAbsoluteTimeJ2000() const
{
    return TECurrentDateTime;
}

// Both outputs are written even when the result is false, so neither pointer may be null and the
// values count only on true. A date of 0.0 is taken as missing, whichever end it belongs to.
bool PluginApiImpl::getOrbitTimingJ2000(int orbit, double* start, double* end) const
{
    *start = CRGetOrbitStartDate(orbit);
    *end = CRGetOrbitEndDate(orbit);
    return *start != 0.0 && *end != 0.0;
}

int PluginApiImpl::getCurrentOrbitNumber() const
{
    return CRGetOrbitNumber(getAbsoluteTimeJ2000());
}

void PluginApiImpl::abortSimulation(const std::string& reason)
{
    // The exception unwinds through the calling plug-in; from initialise or a start or end
    // function it is caught above, logged and thrown again with context.
    throw abort_simulation(reason);
}

}  // namespace quorng
