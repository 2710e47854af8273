// What an experiment plug-in library implements, and the interface it receives. The orders of
// the virtual operations are binding for the libraries compiled against them.
#ifndef QUORNG_I_EXPERIMENT_PLUGIN_H
#define QUORNG_I_EXPERIMENT_PLUGIN_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IDateHelper.h"
#include "IExpParam.h"
#include "IExpTimelineEntry.h"
#include "IPluginLogger.h"
#include "ISettings.h"

namespace quorng {

class IExperimentPluginApi;

// The interface version experiment plug-ins must be built against (v1.0.0r8).
const uint32_t EXPERIMENT_PLUGIN_API_VERSION = 0x01000008;

class IExperimentPlugin {
public:
    virtual ~IExperimentPlugin() = default;
    virtual void initialise(IExperimentPluginApi* api) = 0;
    virtual void finalise() = 0;
    virtual uint32_t getApiVersion() = 0;
};

typedef bool (IExperimentPlugin::*ExpTimelineFunction_t)();
typedef std::string (IExperimentPlugin::*ExpPTRFunction_t)();

// The kinds of entry a timeline function may insert. Over int, so that a plug-in's other value,
// which the insertion refuses, is a value of the type.
enum ExpTimelineEntryType_e : int { ETE_ACTIVITY = 0, ETE_ACTION = 1 };

class IExperimentPluginApi {
public:
    virtual ~IExperimentPluginApi() = default;
    virtual bool registerPluginTimelineFunction(const std::string& name, ExpTimelineFunction_t function) = 0;
    virtual bool registerPluginPTRFunction(const std::string& name, ExpPTRFunction_t function) = 0;
    virtual std::string getInstanceLabel() const = 0;
    virtual std::string getExperimentLabel() const = 0;
    virtual double getStartTime() const = 0;
    virtual double getEndTime() const = 0;
    // New parameter objects, owned by the caller.
    virtual IExpParam* getParameter(const std::string& name) const = 0;
    virtual std::vector<const IExpParam*> getParameters() const = 0;
    // A new view of the inserted entry, owned by the caller; null when refused.
    virtual IExpTimelineEntry* insertTimelineEntry(ExpTimelineEntryType_e type, const std::string& label, double time,
                                                   double unused) = 0;
    virtual IPluginLogger* getLogger() const = 0;
    virtual IDateHelper* getDateHelper() const = 0;
    virtual std::map<std::string, std::string> getPluginParameters() const = 0;
    virtual ISettings* getSettings() const = 0;
    [[noreturn]] virtual void abortSimulation(const std::string& reason) = 0;
};

}  // namespace quorng

#endif
