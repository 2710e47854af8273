/*
 * Command generation libraries are loaded here, and the functions that their plug-ins register are
 * kept in one list and run by their number in it. Loading a library makes its plug-in current and
 * initialises it, and functions registered from then on belong to that plug-in until another is
 * loaded. A caller looks up a number by name and executes it with a working timeline, which stays
 * set until it is cleared or replaced. The class also offers the plug-ins logging, time conversion
 * and environment values, and it owns the arrays and values in its lists until the reset.
 */
#include "ComGenPluginApi.h"

#include <cstring>
#include <exception>

#include "InputReader.h"
#include "LibraryLoader.h"
#include "PluginKeeper.h"
#include "PluginParameters.h"
#include "QUORAbortedCall.h"

namespace quorng {

ComGenPluginApi::ComGenPluginApi() : currentPlugin(nullptr), timeline(nullptr), environment(nullptr) {}

ComGenPluginApi::~ComGenPluginApi()
{
    // The plug-ins go before the arrays, so the arrays still exist while the plug-in destructors
    // run.
    for (IComGenPlugin* plugin : plugins) {
        delete plugin;
    }
    reset();
}

bool ComGenPluginApi::addCallbackLibrary(const std::string& name)
{
    // Names are compared as plain text, so the same library given under two different spellings is
    // not recognised here.
    for (const std::string& loaded : libraryNames) {
        if (loaded == name) {
            logInfo("Command Generation Library " + name + "  has already been loaded, stopping QUORNG");
            return false;
        }
    }
    void* handle = LibraryLoader::Instance()->getLibraryHandle(name);
    if (handle == nullptr) {
        return false;
    }
    auto create = LibraryLoader::findFactory<IComGenPlugin>(handle, "createCGPlugin");
    if (create == nullptr) {
        logError("Could not create library instance " + name + " missing a CREATE_CG_LIBRARY macro");
        return false;
    }
    IComGenPlugin* plugin = create();
    if (plugin == nullptr) {
        logError("Could not create library instance " + name + ", failure in constructor");
        return false;
    }
    const int version = plugin->getApiVersion();
    // A plug-in with another interface version is neither initialised nor added to the list. It is
    // handed to KeepPluginForTheProcess, so the destructor here does not delete it.
    if (version != COM_GEN_PLUGIN_API_VERSION) {
        KeepPluginForTheProcess(plugin);
        logError(LibraryLoader::versionRefusalText(static_cast<uint32_t>(version), COM_GEN_PLUGIN_API_VERSION, name));
        return false;
    }
    // The current plug-in must be set before initialise, because registerPluginFunction takes it
    // as the owner of the functions registered during that call.
    currentPlugin = plugin;
    plugin->initialise(this);
    // Both lists grow together, so the same index gives a plug-in and its library name.
    // getFunctionLibraryName depends on this.
    plugins.push_back(plugin);
    libraryNames.push_back(name);
    return true;
}

bool ComGenPluginApi::registerPluginFunction(const char* name, ComGenPluginFunction_t function)
{
    const std::string functionName = name != nullptr ? name : "";
    for (const functionCall_s& call : functions) {
        if (call.name == functionName) {
            logError("Plugin function " + functionName + " has already been registered");
            return false;
        }
    }
    // The position in the list is the number under which the function is run. New entries go to
    // the end, so numbers already given out stay valid.
    functions.push_back({functionName, function, currentPlugin});
    return true;
}

// When the name is not found, the number is left untouched and must not be used.
bool ComGenPluginApi::getPluginFunc(const std::string& name, unsigned long& number) const
{
    for (unsigned long i = 0; i < functions.size(); i++) {
        if (functions[i].name == name) {
            number = i;
            return true;
        }
    }
    return false;
}

std::string ComGenPluginApi::getFunctionName(unsigned long number) const
{
    return number < functions.size() ? functions[number].name : "";
}

std::string ComGenPluginApi::getPluginName(unsigned long index) const
{
    return index < libraryNames.size() ? libraryNames[index] : "";
}

std::string ComGenPluginApi::getFunctionLibraryName(unsigned long number) const
{
    if (number >= functions.size()) {
        return "";
    }
    // The owner is found by comparing pointers: if the function belongs to the second loaded
    // plug-in, the match is at index 1 and libraryNames[1] is the answer.
    for (size_t i = 0; i < plugins.size() && i < libraryNames.size(); i++) {
        if (plugins[i] == functions[number].plugin) {
            return libraryNames[i];
        }
    }
    return "";
}

bool ComGenPluginApi::executePluginFunc(unsigned long number, CallbackOrigin_e origin, ITimeline* workingTimeline)
{
    // The timeline is set before the number is checked, so it replaces the earlier one even when
    // the call is refused.
    timeline = workingTimeline;
    if (number >= functions.size()) {
        return false;
    }
    const functionCall_s& call = functions[number];
    if (call.plugin == nullptr || call.function == nullptr) {
        return false;
    }
    try {
        return (call.plugin->*call.function)(origin);
    } catch (const std::exception& failure) {
        // An exception that stands for an aborted call must go on to the caller. Other standard
        // exceptions end here as an error message and a result of false, so one failing plug-in
        // function does not stop the run.
        if (QUORAbortsCall(failure)) {
            throw;
        }
        logError("Critical Failure during plugin " + call.name + " execution: " + failure.what());
        return false;
    }
}

void ComGenPluginApi::initialiseEvents()
{
    events.initialise();
}

// The provider is not deleted by this class, so it must outlive its use here.
void ComGenPluginApi::registerEnvironment(IEnv* provider)
{
    environment = provider;
}

// Pointers from these lists that a plug-in still holds are invalid afterwards. The entries of the
// first three lists must come from new[], those of the last from new. Clearing the lists keeps the
// destructor, which calls this again, from freeing anything twice.
void ComGenPluginApi::reset()
{
    for (ITimelineInstance** array : instanceArrays) {
        delete[] array;
    }
    for (double* array : timeArrays) {
        delete[] array;
    }
    for (IEventInstance** array : eventArrays) {
        delete[] array;
    }
    for (QUORValue* value : stateValues) {
        delete value;
    }
    instanceArrays.clear();
    timeArrays.clear();
    eventArrays.clear();
    stateValues.clear();
}

// Only the working timeline is dropped; the plug-ins, their functions and the arrays stay.
void ComGenPluginApi::clearCurrent()
{
    timeline = nullptr;
}

std::map<std::string, std::string> ComGenPluginApi::getPluginParameters() const
{
    return readPluginParameters();
}

void ComGenPluginApi::log(LogLevel_t level, const char* text) const
{
    // A null text is dropped here because a std::string must not be built from a null pointer.
    if (text != nullptr) {
        log(level, std::string(text));
    }
}

void ComGenPluginApi::log(LogLevel_t level, const std::string& text) const
{
    switch (level) {
    case LOG_LEVEL_INFO:
        logInfo(text);
        break;
    case LOG_LEVEL_WARNING:
        logWarning(text);
        break;
    case LOG_LEVEL_ERROR:
        logError(text);
        break;
    case LOG_LEVEL_FATAL:
        logFatal(text);
        break;
    default:
        break;  // debug and unknown levels write nothing
    }
}

void ComGenPluginApi::logInfo(const char* text) const { logger.logInfo(text); }
void ComGenPluginApi::logInfo(const std::string& text) const { logger.logInfo(text); }
void ComGenPluginApi::logWarning(const char* text) const { logger.logWarning(text); }
void ComGenPluginApi::logWarning(const std::string& text) const { logger.logWarning(text); }
void ComGenPluginApi::logError(const char* text) const { logger.logError(text); }
void ComGenPluginApi::logError(const std::string& text) const { logger.logError(text); }
void ComGenPluginApi::logFatal(const char* text) const { logger.logFatal(text); }
void ComGenPluginApi::logFatal(const std::string& text) const { logger.logFatal(text); }

double ComGenPluginApi::getTimelineStartTime() const
{
    // The start is kept relative to the reference date: with a reference date of 1000 and a start
    // of 60 the answer is 1060.
    return IRTimelineRefDate + IRTimelineStartTime;
}

double ComGenPluginApi::getTimelineEndTime() const
{
    return IRTimelineRefDate + IRTimelineEndTime;
}

void ComGenPluginApi::getJ2000AsString(double time, char* text) const
{
    if (text == nullptr) {
        return;
    }
    // The caller's room is taken to be a date text of 40 characters with its terminator.
    const std::string date = dateHelper.secondsToDate(time);
    const size_t room = 40;
    // A longer date is cut to leave room for the terminator: of 45 characters, 39 are copied and
    // the terminator goes to index 39.
    const size_t length = date.size() < room - 1 ? date.size() : room - 1;
    std::memcpy(text, date.c_str(), length);
    text[length] = '\0';
}

double ComGenPluginApi::getJ2000AsDouble(const char* text) const
{
    // A null text gives -1.0 without any message.
    return text != nullptr ? dateHelper.dateToSeconds(text) : -1.0;
}

bool ComGenPluginApi::getEnvParam(const char* name, double time, double* values) const
{
    // Without a registered environment the answer is false and the values are not touched.
    if (environment == nullptr) {
        return false;
    }
    try {
        environment->getParameterAtTime(name, time, values);
        return true;
    } catch (const std::exception& failure) {
        // Aborts pass through as in executePluginFunc, while other standard exceptions are logged
        // and answered with false. The values count only after an answer of true.
        if (QUORAbortsCall(failure)) {
            throw;
        }
        logError(std::string("Error during environment parsing ") + failure.what());
        return false;
    }
}

}  // namespace quorng
