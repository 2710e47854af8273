// The interface that every command-generation plug-in receives: its functions' registry, the
// queries and changes of the timeline of instances, of state parameters, downlink rates and
// events, logging and a few services. Times are absolute seconds; a count argument receives the
// number of elements of the array answered. The order of the virtual operations is binding for
// the libraries compiled against it.
#ifndef QUORNG_I_COM_GEN_PLUGIN_API_H
#define QUORNG_I_COM_GEN_PLUGIN_API_H

#include <map>
#include <string>
#include <vector>

#include "IComGenPlugin.h"
#include "IEventInstance.h"
#include "ISettings.h"
#include "ITimelineInstance.h"
#include "LogLevel.h"
#include "QUORValue.h"

namespace quorng {

// Most searches come in two forms: one answers a raw array plus a count and leaves ownership with
// the host, the other answers a vector the plug-in may keep or change. In both forms the elements
// are pointers to the host's own instances, so a plug-in must not delete them.
class IComGenPluginApi {
public:
    virtual ~IComGenPluginApi() = default;
    // The function type is a pointer to a member of IComGenPlugin, so a plug-in that registers a
    // member of its own class has to cast it to this type. The cast is valid as long as the
    // function is called on an object of that class.
    virtual bool registerPluginFunction(const char* name, ComGenPluginFunction_t function) = 0;
    virtual ITimelineInstance** getAction(const char* experiment, const char* action, unsigned& count, double start,
                                          double end) const = 0;
    // Vectors, strings and maps cross the library boundary by value or reference here, so host and
    // plug-in must be built with matching compilers and standard libraries.
    virtual std::vector<const ITimelineInstance*> getAllActions(double start, double end) const = 0;
    virtual std::vector<const ITimelineInstance*> getAllExperimentsActions(const std::string& experiment, double start,
                                                                           double end) const = 0;
    virtual std::vector<const ITimelineInstance*> findActionInstances(const std::string& experiment,
                                                                      const std::string& action, double start,
                                                                      double end) const = 0;
    // The count must equal that of the occurrence exactly; the time is meaningful only when the
    // answer is true.
    virtual bool getCountedEventTime(const char* state, int count, double& time) const = 0;
    virtual double* getEventTimes(const char* state, unsigned& count, double start, double end) const = 0;
    // Answers null when a label is null or no timeline is being worked on, so check the result
    // before setting parameters on it.
    virtual ITimelineInstance* createActionInstance(const char* experiment, const char* action) = 0;
    virtual ITimelineInstance* createActionInstance(const std::string& experiment, const std::string& action) = 0;
    virtual ITimelineInstance* createObservationInstance(const char* experiment, const char* observation) = 0;
    virtual ITimelineInstance* createObservationInstance(const std::string& experiment,
                                                         const std::string& observation) = 0;
    // After a successful removal, treat the pointer as dead, and with it the same pointer in
    // arrays or vectors obtained earlier.
    virtual bool deleteActionInstance(ITimelineInstance* instance) = 0;
    virtual ITimelineInstance* copyActionInstance(ITimelineInstance* instance) = 0;
    virtual void log(LogLevel_t level, const char* text) const = 0;
    virtual void log(LogLevel_t level, const std::string& text) const = 0;
    virtual void logInfo(const char* text) const = 0;
    virtual void logInfo(const std::string& text) const = 0;
    virtual void logWarning(const char* text) const = 0;
    virtual void logWarning(const std::string& text) const = 0;
    virtual void logError(const char* text) const = 0;
    virtual void logError(const std::string& text) const = 0;
    virtual void logFatal(const char* text) const = 0;
    virtual void logFatal(const std::string& text) const = 0;
    virtual double getTimelineStartTime() const = 0;
    virtual double getTimelineEndTime() const = 0;
    virtual ITimelineInstance** getObservationInstances(const char* experiment, const char* observation,
                                                        unsigned& count, double start, double end) const = 0;
    virtual void getJ2000AsString(double time, char* text) const = 0;
    virtual double getJ2000AsDouble(const char* text) const = 0;
    // Answers a new value built from the described default on every call, so changing it does not
    // alter the description or what a later call answers.
    virtual QUORValue* getStateParameter(const char* experiment, const char* parameter) const = 0;
    // For a multi-event the count is required and must select one of its sub-events; for a plain
    // event a negative count means none.
    virtual bool createEventAtTime(const char* label, bool start, double time, int count) = 0;
    // With a null moduleState, the second argument names a mode of the experiment; otherwise it
    // names the module which that state belongs to.
    virtual bool getDownlinkValueAtTime(const char* experiment, const char* modeOrModule, const char* moduleState,
                                        double& value, double& time) const = 0;
    virtual IEventInstance* createEventInstance(const char* label, bool start, double time) = 0;
    virtual std::vector<const IEventInstance*> getAllEvents(double start, double end) const = 0;
    // Here the count comes last, after the bounds, unlike in the action and observation queries.
    virtual IEventInstance** getEventInstances(const char* label, double start, double end,
                                               unsigned& count) const = 0;
    virtual std::vector<const IEventInstance*> findEventInstances(const std::string& label, double start,
                                                                  double end) const = 0;
    virtual IEventInstance* getCountedEventInstance(const char* label, int count) const = 0;
    virtual bool getEnvParam(const char* name, double time, double* values) const = 0;
    virtual std::map<std::string, std::string> getPluginParameters() const = 0;
    // The settings are only lent: the pointer refers to an object the host keeps.
    virtual const ISettings* getSettings() const = 0;
};

}  // namespace quorng

#endif
