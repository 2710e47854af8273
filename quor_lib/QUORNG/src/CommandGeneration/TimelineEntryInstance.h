// One instance of the command-generation timeline over its own copy of an engine-core timeline
// entry: every entry uses it as it stands, and observations, activities and actions derive from
// it. The instance owns its entry copy (freed with the engine core's entry release) and its own
// parameter list; its definition is shared.
#ifndef QUORNG_TIMELINE_ENTRY_INSTANCE_H
#define QUORNG_TIMELINE_ENTRY_INSTANCE_H

#include <string>

#include "ITimelineInstance.h"
#include "PluginLogger.h"

namespace quorng {

class TimelineEntryDefinition;

class TimelineEntryInstance : public ITimelineInstance {
public:
    // No entry yet: subclasses build theirs with createTimelineInstance().
    explicit TimelineEntryInstance(TimelineInstanceType_e type);
    // Keeps a deep copy of entry; the caller keeps its own.
    TimelineEntryInstance(IRTimelineEntry_t* entry, TimelineInstanceType_e type);
    // Deep copies of the entry and of the parameter list, the same definition.
    TimelineEntryInstance(const TimelineEntryInstance& other);
    TimelineEntryInstance& operator=(const TimelineEntryInstance& other);
    ~TimelineEntryInstance() override;

    QUORValue* getParameter(char const* name) const override;
    std::map<std::string, QUORValue*> getParameters() const override;
    // The timeline reference date plus the time of a plain entry, else the event reference
    // date plus the entry's resolved event time.
    double getExecutionTime() const override;
    // Moves a plain entry to dateTime within the timeline's bounds (inclusive); refusals are
    // logged as errors and answer false.
    bool setExecutionTime(double dateTime) override;
    std::string getQuorEventState() const override;
    int getEventCount() const override;
    double getDuration() const override;
    const char* getExperimentLabel() const override;
    const char* getInstanceLabel() const override;
    void setObservationPrime(bool prime) override;
    TimelineEntryInstance* clone() const override;
    void setDuration(const double& duration) override;
    IRTimelineEntry_t* getUpdatedInstance() override;
    int init() override;
    // With a definition, adds an instance per own timeline entry of the definition, placed
    // relative to this one; an entry still waiting for its event adds nothing.
    void expand(ITimeline* timeline, const CGExpLevel_t& level) override;
    DRParameterCall_t**& getInstanceParameters() override;
    int& getNrOfInstanceParameters() override;
    // Appends a copy of every parameter of the definition that the instance does not name yet;
    // answers the definition's parameter count (0 without a definition).
    int updateParameters() override;
    // Replaces a parameter value text that names one of calls by that call's value text.
    void applyParameters(const int& count, DRParameterCall_t**& calls) override;
    // The delta of a part tagged to this instance's end: duration + part time (+ own delta).
    void modifyEndTaggedEntry(IRTimeEntry_t* timeEntry) override;

    IRTimelineEntry_t* getTimelineInstance() const;
    TimelineInstanceType_e getInstanceType() const;
    TimelineEntryDefinition* getDefinition() const;
    void setDefinition(TimelineEntryDefinition* definition);
    // The first instance parameter whose label equals name ignoring letter case, or null.
    DRParameterCall_t* getInstanceParameter(const char* name);

    void reportError(const std::string& text) const;
    void reportWarning(const std::string& text) const;
    void reportInfo(const std::string& text) const;

    // The entry takes the part over and becomes a plain-time entry, or an event-based one.
    void setTimeEntry(IRTimeEntry_t* timeEntry);
    void setEventEntry(IREventEntry_t* eventEntry);

    // Writes element 0 of value into target by target's value type and rewrites its text.
    static void setParamValue(DRParamValue_t* target, QUORValue* value);
    // True when first executes strictly before second.
    static bool compareTimelineEntryInstances(TimelineEntryInstance* first, TimelineEntryInstance* second);

protected:
    // Gives the instance a new empty entry: a plain time part at 0 and nothing else. The caller
    // sets the time kind and the entry kind.
    void createTimelineInstance();
    // Adds the definition's own time-based entries as new instances of timeline.
    void expandTimeBasedEntry(ITimeline* timeline);

private:
    void copyFrom(const TimelineEntryInstance& other);
    void release();
    IRTimeEntry_t* newChildTimeEntry(const IRTimelineEntry_t* definitionEntry);

    IRTimelineEntry_t* m_entry = nullptr;
    TimelineInstanceType_e m_instanceType;
    int m_nrOfInstanceParameters = 0;
    DRParameterCall_t** m_instanceParameters = nullptr;
    TimelineEntryDefinition* m_definition = nullptr;
    PluginLogger m_logger;
};

}  // namespace quorng

#endif
