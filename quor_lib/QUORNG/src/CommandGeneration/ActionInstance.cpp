#include "ActionInstance.h"

#include <stdexcept>

#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace quorng {

ActionInstance::ActionInstance(IRTimelineEntry_t* entry) : TimelineEntryInstance(entry, TIMELINE_INSTANCE_ACTION) {}

ActionInstance::ActionInstance(const std::string& experiment, const std::string& action)
    : TimelineEntryInstance(TIMELINE_INSTANCE_ACTION), m_experiment(experiment), m_action(action)
{
}

TimelineEntryInstance* ActionInstance::clone() const
{
    return new ActionInstance(*this);
}

// Not complete yet: the definition made from the action call comes later.
int ActionInstance::init()
{
    if (getTimelineInstance() == nullptr) {
        createTimelineInstance(m_experiment, m_action);
    }
    return updateParameters();
}

// Labels longer than the entry's label fields are cut.
void ActionInstance::createTimelineInstance(const std::string& experiment, const std::string& action)
{
    DRAction_t* described = DRGetActionL(experiment.c_str(), action.c_str());
    if (described == nullptr) {
        throw std::runtime_error("Error creating new action, action could not be found : " + action);
    }
    TimelineEntryInstance::createTimelineInstance();
    IRTimelineEntry_t* entry = getTimelineInstance();
    entry->requestType = IR_REQUEST_ACTION;
    entry->actionDef = IRNewRecord<IRActionDef_t>();
    QUORStringCopy(entry->actionDef->experiment, sizeof(entry->actionDef->experiment), experiment.c_str());
    entry->actionDef->source = IR_SOURCE_TIMELINE;
    entry->actionDef->hasActionCall = 1;
    entry->actionDef->actionCall = IRNewRecord<IRActionCall_t>();
    QUORStringCopy(entry->actionDef->actionCall->action, sizeof(entry->actionDef->actionCall->action), action.c_str());
    entry->actionDef->actionCall->cachedAction = described;
}

DRParameterCall_t**& ActionInstance::getInstanceParameters()
{
    return getTimelineInstance()->actionDef->actionCall->parameter;
}

int& ActionInstance::getNrOfInstanceParameters()
{
    return getTimelineInstance()->actionDef->actionCall->nrOfParameters;
}

}  // namespace quorng
