// Interface of one instance of the command-generation timeline: an observation, an activity, an
// action or any other entry, over its own copy of an engine-core timeline entry. Plug-ins are
// compiled against the order of its virtual operations, so it never changes.
#ifndef QUORNG_ITIMELINE_INSTANCE_H
#define QUORNG_ITIMELINE_INSTANCE_H

#include <map>
#include <string>

#include "InputReader.h"
#include "TimelineTypes.h"

namespace quorng {

class ITimeline;
class QUORValue;
class TimelineEntryInstance;

class ITimelineInstance {
public:
    virtual ~ITimelineInstance() = default;
    virtual QUORValue* getParameter(char const* name) const = 0;
    virtual std::map<std::string, QUORValue*> getParameters() const = 0;
    // Absolute date-time, seconds.
    virtual double getExecutionTime() const = 0;
    virtual bool setExecutionTime(double dateTime) = 0;
    virtual std::string getQuorEventState() const = 0;
    virtual int getEventCount() const = 0;
    virtual double getDuration() const = 0;
    virtual const char* getExperimentLabel() const = 0;
    virtual const char* getInstanceLabel() const = 0;
    virtual void setObservationPrime(bool prime) = 0;
    virtual TimelineEntryInstance* clone() const = 0;
    virtual void setDuration(const double& duration) = 0;
    // A new copy of the entry with the current parameter values; the caller owns it.
    virtual IRTimelineEntry_t* getUpdatedInstance() = 0;
    virtual int init() = 0;
    virtual void expand(ITimeline* timeline, const CGExpLevel_t& level) = 0;
    virtual DRParameterCall_t**& getInstanceParameters() = 0;
    virtual int& getNrOfInstanceParameters() = 0;
    virtual int updateParameters() = 0;
    virtual void applyParameters(const int& count, DRParameterCall_t**& calls) = 0;
    virtual void modifyEndTaggedEntry(IRTimeEntry_t* timeEntry) = 0;
};

}  // namespace quorng

#endif
