/*
 * Declares the object through which command-generation plug-ins reach the host: it offers the host
 * a registry of named functions that are run by number, and it implements the interface the
 * plug-ins call back into. The timeline queries share one working timeline pointer and answer with
 * nothing while it is null. Event calls take two routes: some use the event handler's global input
 * list, the others this object's own event timeline. Arrays and parameter values handed out by the
 * const queries are recorded in mutable vectors, so a plug-in must not free them itself.
 */
#ifndef QUORNG_COM_GEN_PLUGIN_API_H
#define QUORNG_COM_GEN_PLUGIN_API_H

#include <map>
#include <string>
#include <vector>

#include "DateHelper.h"
#include "EventTimeline.h"
#include "IComGenPluginApi.h"
#include "IPluginApi.h"
#include "ITimeline.h"
#include "PluginLogger.h"
#include "QUORSettings.h"

namespace quorng {

// Loads command-generation plug-in libraries, keeps the registry of the functions they offer,
// runs those functions on the working timeline, and serves the plug-ins' queries. Arrays and
// values that the queries hand out stay valid until reset.
class ComGenPluginApi : public IComGenPluginApi {
public:
    // One registered function. A pointer to member can only be called on an object, so the plug-in
    // it belongs to is kept beside it.
    struct functionCall_s {
        std::string name;
        ComGenPluginFunction_t function;
        IComGenPlugin* plugin;
    };

    ComGenPluginApi();
    ~ComGenPluginApi() override;
    // Copying is ruled out because the object keeps raw pointers to arrays and values it has
    // allocated; two copies would hold the same allocations.
    ComGenPluginApi(const ComGenPluginApi&) = delete;
    ComGenPluginApi& operator=(const ComGenPluginApi&) = delete;

    // Operations of the command-generation object.
    bool addCallbackLibrary(const std::string& name);
    bool getPluginFunc(const std::string& name, unsigned long& number) const;
    std::string getFunctionName(unsigned long number) const;
    std::string getPluginName(unsigned long index) const;
    // The name of the library that registered the function of that number; empty when none did.
    std::string getFunctionLibraryName(unsigned long number) const;
    bool executePluginFunc(unsigned long number, CallbackOrigin_e origin, ITimeline* workingTimeline);
    void initialiseEvents();
    void registerEnvironment(IEnv* provider);
    void reset();
    // Forgets the working timeline, so that calls outside a dispatch find nothing.
    void clearCurrent();

    // The plug-in interface.
    bool registerPluginFunction(const char* name, ComGenPluginFunction_t function) override;
    // The array belongs to this object and its elements to the timeline. With no match the answer
    // is null and count is 0, so test either before indexing.
    ITimelineInstance** getAction(const char* experiment, const char* action, unsigned& count, double start,
                                  double end) const override;
    std::vector<const ITimelineInstance*> getAllActions(double start, double end) const override;
    std::vector<const ITimelineInstance*> getAllExperimentsActions(const std::string& experiment, double start,
                                                                   double end) const override;
    std::vector<const ITimelineInstance*> findActionInstances(const std::string& experiment,
                                                              const std::string& action, double start,
                                                              double end) const override;
    // When the answer is false, time has been set to 0.0, so the caller must look at the result
    // and not at the time.
    bool getCountedEventTime(const char* state, int count, double& time) const override;
    double* getEventTimes(const char* state, unsigned& count, double start, double end) const override;
    // The pointer overloads hold the null checks and the work; the string overloads forward to
    // them.
    ITimelineInstance* createActionInstance(const char* experiment, const char* action) override;
    ITimelineInstance* createActionInstance(const std::string& experiment, const std::string& action) override;
    ITimelineInstance* createObservationInstance(const char* experiment, const char* observation) override;
    ITimelineInstance* createObservationInstance(const std::string& experiment,
                                                 const std::string& observation) override;
    bool deleteActionInstance(ITimelineInstance* instance) override;
    ITimelineInstance* copyActionInstance(ITimelineInstance* instance) override;
    void log(LogLevel_t level, const char* text) const override;
    void log(LogLevel_t level, const std::string& text) const override;
    void logInfo(const char* text) const override;
    void logInfo(const std::string& text) const override;
    void logWarning(const char* text) const override;
    void logWarning(const std::string& text) const override;
    void logError(const char* text) const override;
    void logError(const std::string& text) const override;
    void logFatal(const char* text) const override;
    void logFatal(const std::string& text) const override;
    double getTimelineStartTime() const override;
    double getTimelineEndTime() const override;
    ITimelineInstance** getObservationInstances(const char* experiment, const char* observation, unsigned& count,
                                                double start, double end) const override;
    void getJ2000AsString(double time, char* text) const override;
    double getJ2000AsDouble(const char* text) const override;
    QUORValue* getStateParameter(const char* experiment, const char* parameter) const override;
    // Adds to the event handler's global input list and takes a count, whereas createEventInstance
    // goes through the events member and takes none.
    bool createEventAtTime(const char* label, bool start, double time, int count) override;
    bool getDownlinkValueAtTime(const char* experiment, const char* modeOrModule, const char* moduleState,
                                double& value, double& time) const override;
    IEventInstance* createEventInstance(const char* label, bool start, double time) override;
    std::vector<const IEventInstance*> getAllEvents(double start, double end) const override;
    IEventInstance** getEventInstances(const char* label, double start, double end, unsigned& count) const override;
    std::vector<const IEventInstance*> findEventInstances(const std::string& label, double start,
                                                          double end) const override;
    IEventInstance* getCountedEventInstance(const char* label, int count) const override;
    bool getEnvParam(const char* name, double time, double* values) const override;
    std::map<std::string, std::string> getPluginParameters() const override;
    // The pointer leads into this object and is valid no longer than the object itself.
    const ISettings* getSettings() const override { return &settings; }

private:
    // The filter shared by getAction and getObservationInstances; it compares against the bounds
    // exactly as given, so a caller that accepts negative bounds must replace them first.
    ITimelineInstance** getInstancesFromName(const std::vector<const ITimelineInstance*>& candidates,
                                             const char* experiment, const char* label, unsigned& count,
                                             double start, double end) const;
    // Changes its arguments in place: a negative start or end becomes that of the timeline.
    void replaceBounds(double& start, double& end) const;

    std::vector<functionCall_s> functions;
    IComGenPlugin* currentPlugin;
    std::vector<IComGenPlugin*> plugins;
    // Not created by the queries and null when no timeline is being worked on, so each use needs a
    // null check first.
    ITimeline* timeline;
    // The queries are const for the plug-ins but hand out arrays and values kept for reset.
    mutable EventTimeline events;
    // Every entry comes from an array new, so it takes delete[]; the instances it points to are
    // not owned through it.
    mutable std::vector<ITimelineInstance**> instanceArrays;
    mutable std::vector<double*> timeArrays;
    // Unlike the arrays around it, every entry is a single object made by getStateParameter, so it
    // takes a plain delete.
    mutable std::vector<QUORValue*> stateValues;
    // Arrays made by getEventInstances; their elements are instances of the events member and must
    // not be deleted through these arrays.
    mutable std::vector<IEventInstance**> eventArrays;
    IEnv* environment;
    std::vector<std::string> libraryNames;
    PluginLogger logger;
    DateHelper dateHelper;
    QUORSettings settings;
};

}  // namespace quorng

#endif
