#ifndef QUORNG_EXPERIMENT_PLUGIN_API_H
#define QUORNG_EXPERIMENT_PLUGIN_API_H

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "DateHelper.h"
#include "IExperimentPlugin.h"
#include "ITimeline.h"
#include "PluginLogger.h"
#include "QUORSettings.h"
#include "TimelineTypes.h"

namespace quorng {

class TimelineEntryInstance;

// Loads experiment plug-ins, keeps their timeline and pointing-request functions per experiment
// and function name, and calls them for one timeline entry instance at a time; the running
// function reads its instance and inserts entries through the interface. Plug-ins are never
// deleted and their libraries stay open.
class ExperimentPluginApi : public IExperimentPluginApi {
public:
    typedef std::pair<std::string, std::string> Key;
    struct TimelineCall {
        IExperimentPlugin* plugin;
        std::string name;
        ExpTimelineFunction_t function;
    };
    struct PTRCall {
        IExperimentPlugin* plugin;
        std::string name;
        ExpPTRFunction_t function;
    };

    ExperimentPluginApi();
    ~ExperimentPluginApi() override;
    ExperimentPluginApi(const ExperimentPluginApi&) = delete;
    ExperimentPluginApi& operator=(const ExperimentPluginApi&) = delete;

    bool loadLibrary(const std::string& experiment, const std::string& library);
    bool isTimelineFunctionRegistered(const std::string& experiment, const std::string& function) const;
    bool isPTRFunctionRegistered(const std::string& experiment, const std::string& function) const;
    bool callTimelineCallbacks(const std::string& experiment, const std::string& function,
                               TimelineEntryInstance* instance, ITimeline* timeline);
    std::string callPTRCallbacks(const std::string& experiment, const std::string& function,
                                 TimelineEntryInstance* instance);
    void finaliseExperimentPlugins();
    void unloadLibraries() {}
    bool isLibraryLoaded(const std::string& library) const { return loadedLibraries.count(library) != 0; }
    // Forgets the timeline and instance of the last call, so that calls outside one find nothing.
    void clearCurrent();
    static TimelineInstanceType_e toTimelineEntryType(ExpTimelineEntryType_e type);
    static Key generateKey(const std::string& experiment, const std::string& function);

    bool registerPluginTimelineFunction(const std::string& name, ExpTimelineFunction_t function) override;
    bool registerPluginPTRFunction(const std::string& name, ExpPTRFunction_t function) override;
    std::string getInstanceLabel() const override;
    std::string getExperimentLabel() const override;
    double getStartTime() const override;
    double getEndTime() const override;
    IExpParam* getParameter(const std::string& name) const override;
    std::vector<const IExpParam*> getParameters() const override;
    IExpTimelineEntry* insertTimelineEntry(ExpTimelineEntryType_e type, const std::string& label, double time,
                                           double unused) override;
    IPluginLogger* getLogger() const override { return &logger; }
    IDateHelper* getDateHelper() const override { return &dateHelper; }
    std::map<std::string, std::string> getPluginParameters() const override;
    ISettings* getSettings() const override { return &settings; }
    [[noreturn]] void abortSimulation(const std::string& reason) override;

private:
    template <typename Call, typename Function>
    bool registerFunction(std::map<Key, Call>& registry, const char* kind, const std::string& name, Function function);
    // Runs a registered function; a failure is logged and answers failed, an abort is passed on
    // with the function's name added.
    template <typename Call, typename Result>
    Result callFunction(const std::map<Key, Call>& registry, const std::string& experiment, const std::string& function,
                        const char* kind, Result failed);

    std::map<Key, TimelineCall> timelineFunctions;
    std::map<Key, PTRCall> ptrFunctions;
    ITimeline* currentTimeline;
    TimelineEntryInstance* currentInstance;
    IExperimentPlugin* currentPlugin;
    std::string currentExperiment;
    std::list<IExperimentPlugin*> plugins;
    std::set<std::string> loadedLibraries;
    // Handed out to plug-ins as non-const interfaces from const operations.
    mutable PluginLogger logger;
    mutable DateHelper dateHelper;
    mutable QUORSettings settings;
};

}  // namespace quorng

#endif
