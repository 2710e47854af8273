// The instance of one entry of the command-generation timeline that calls an action of an
// experiment (instance type 3), or of an action call made by name. It hands the call's
// parameters to plug-ins as typed values, made on first request from the entry, the described
// action or the parameter's type, and writes the values a plug-in changed into a fresh copy of
// the entry.
#ifndef QUORNG_ACTION_INSTANCE_H
#define QUORNG_ACTION_INSTANCE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TimelineEntryDefinition.h"
#include "TimelineEntryInstance.h"

namespace quorng {

class QUORValueImpl;

class ActionInstance : public TimelineEntryInstance {
public:
    explicit ActionInstance(IRTimelineEntry_t* entry);
    // No entry yet: init() builds it from the labels.
    ActionInstance(const std::string& experiment, const std::string& action);
    // A deep copy of the entry with no value handed out yet and a definition of its own.
    ActionInstance(const ActionInstance& other);
    ActionInstance& operator=(const ActionInstance&) = delete;
    ~ActionInstance() override;

    // The typed value of the named parameter (letter case ignored), made once and then kept;
    // null for a parameter neither the entry nor the described action has, or one of value
    // type 11.
    QUORValue* getParameter(char const* name) const override;
    // The described action's duration, seconds.
    double getDuration() const override;
    const char* getExperimentLabel() const override;
    const char* getInstanceLabel() const override;
    TimelineEntryInstance* clone() const override;
    // A new copy of the entry carrying the values plug-ins set; the caller owns it. The
    // instance's own entry is left as it is.
    IRTimelineEntry_t* getUpdatedInstance() override;
    int init() override;
    // The parameter records of the entry's action call.
    DRParameterCall_t**& getInstanceParameters() override;
    int& getNrOfInstanceParameters() override;
    // Gives the instance a plain-time entry at 0 calling the described action, with no
    // parameters; throws std::runtime_error when the experiment does not describe it (or a
    // label does not fit the entry's label fields).
    virtual void createTimelineInstance(const std::string& experiment, const std::string& action);

    IRActionDef_t* getActionDefinition() const;

    // New values from the input reader's allocator, so that the engine core frees them with
    // their entry: a copy of value (its long text duplicated), or an empty value of the
    // parameter's type.
    static DRParamValue_t* createParamValueFromDefault(const DRParamValue_t* value);
    static DRParamValue_t* createParamValue(const DRParameter_s* parameter);
    // Whether the entry's action call has a valued parameter of that name (letter case
    // ignored), and its value (null when none).
    static bool isParamInITL(IRTimelineEntry_t* entry, const char* name);
    static DRParamValue_t* getParamInITL(IRTimelineEntry_t* entry, const char* name);

private:
    // A definition of its own, labelled with the action, of the entry's experiment.
    void setTimelineDefinition();
    // Keeps value (null for value type 11) under name.
    QUORValue* cacheValue(QUORValueImpl* value, const char* name) const;
    // The value of copy that the parameter named name is written to, appending a call for a
    // parameter of the described action that copy lacks; null when the action has none.
    static DRParamValue_t* updateTarget(IRTimelineEntry_t* copy, const std::string& name);

    mutable std::vector<std::pair<QUORValueImpl*, std::string>> m_valueCache;
    std::unique_ptr<TimelineEntryDefinition> m_ownDefinition;
    std::string m_experiment;
    std::string m_action;
};

}  // namespace quorng

#endif
