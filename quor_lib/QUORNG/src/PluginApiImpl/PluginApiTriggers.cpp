// Trigger registration of the plug-in API: finding the engine-core record that a registration
// names, sharing or drawing its trigger id, and creating the trigger.

#include <sstream>
#include <stdexcept>

#include "DescriptionReader.h"
#include "PluginApiImpl.h"
#include "PluginApiRefusal.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "TimelineExecutor.h"

namespace quorng {

namespace {

// Splits at any run of white space, so leading, trailing and doubled blanks yield no empty words.
// A null label gives an empty list.
std::vector<std::string> splitWords(const char* label)
{
    std::vector<std::string> words;
    std::istringstream stream(label != nullptr ? label : "");
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// A missing word reads as an empty text, so the resolvers can pass it straight to a lookup. The
// pointer belongs to the list and is valid only while the list lives unchanged.
const char* wordAt(const std::vector<std::string>& words, size_t index)
{
    return index < words.size() ? words[index].c_str() : "";
}

}  // namespace

// The shorter registration calls fill in defaults and all end in registerExternalCyclicTrigger.
// This one supplies the experiment of the plug-in that is being registered.
unsigned PluginApiImpl::registerCyclicTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                              double period, double delay)
{
    return registerExternalCyclicTrigger(callback, type, label, m_currentExperiment.c_str(), period, delay);
}

// A period of 0.0 means not cyclic: no period is set on the trigger and no cyclic slot is written.
unsigned PluginApiImpl::registerTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                        double delay)
{
    return registerCyclicTrigger(callback, type, label, 0.0, delay);
}

unsigned PluginApiImpl::registerExternalTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                                const char* experiment, double delay)
{
    return registerExternalCyclicTrigger(callback, type, label, experiment, 0.0, delay);
}

unsigned PluginApiImpl::registerEventCountTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                                  unsigned count, double delay)
{
    const unsigned index = registerTrigger(callback, type, label, delay);
    if (type != TT_EVENT_ACTIVE && type != TT_EVENT_INACTIVE) {
        PluginApiRefuse("Attempt to register an event count to trigger that is not an event active/inactive: %s",
               label != nullptr ? label : "", "");
    }
    // Index 0 means that no trigger was created. Other indices start at 1, so trigger 1 is found
    // at m_triggers[0].
    if (index != 0) {
        m_triggers[index - 1]->setEventCount(static_cast<int>(count));
    }
    return index;
}

// Resolves the label to an engine record, takes over the id already stored there, creates the
// trigger and writes the id back. The result is the trigger's own index, not the shared id: two
// registrations for the same action start get two indices but one id. 0 means nothing was
// registered, while a label that cannot be found usually throws instead.
unsigned PluginApiImpl::registerExternalCyclicTrigger(TriggerCallback_t callback, TriggerType_t type,
                                                      const char* label, const char* experiment, double period,
                                                      double delay)
{
    // Registrations after the closing, and type values beyond the last known one, are turned down
    // quietly with 0 and not with an exception.
    if (m_registrationClosed || type > TT_VC_DOWNLINK_START) {
        return 0;
    }
    const char* experimentLabel = experiment != nullptr ? experiment : "";
    TriggerTarget target;
    if (!resolveTarget(type, label != nullptr ? label : "", experimentLabel, target)) {
        return 0;
    }
    // Still 0 when this is the first trigger on the target; createTrigger then draws a new id and
    // returns it through this same variable, which storeId needs next.
    unsigned id = existingId(target);
    Trigger& trigger = createTrigger(callback, type, experimentLabel, target.secondName, id);
    trigger.setEventState(target.eventState);
    storeId(target, id, period);
    // Zero and negative values leave the trigger's own defaults in place.
    if (delay > 0.0) {
        trigger.setDelay(delay);
    }
    if (period > 0.0) {
        trigger.setPeriod(period);
    }
    return trigger.getIndex();
}

// Fills the target with the places where the engine keeps the trigger id. It returns false only
// when both ends of a mode or module state transition are unknown; other failed lookups throw.
bool PluginApiImpl::resolveTarget(TriggerType_t type, const std::string& label, const char* experiment,
                                  TriggerTarget& target)
{
    const std::vector<std::string> words = splitWords(label.c_str());
    // The full label is the default second name. The mode, module state and event resolvers
    // replace it with a text of their own.
    target.secondName = label;
    switch (type) {
    case TT_ACTION_START:
    case TT_ACTION_STOP:
        resolveActionTarget(type, label.c_str(), experiment, target);
        return true;
    case TT_MODE_TRANSITION:
    case TT_MODE_ENTRY:
    case TT_MODE_EXIT:
        return resolveModeTarget(type, words, experiment, target);
    case TT_MS_TRANSITION:
    case TT_MS_ENTRY:
    case TT_MS_EXIT:
        return resolveModuleStateTarget(type, words, experiment, target);
    case TT_CONSTRAINT_VIOLATED:
    case TT_CONSTRAINT_RECOVERED:
        resolveConstraintTarget(type, label.c_str(), experiment, target);
        return true;
    case TT_EVENT_ACTIVE:
    case TT_EVENT_INACTIVE:
        resolveEventTarget(type, words, experiment, target);
        return true;
    case TT_SHELL_SIGNAL:
        // Shell signals have no engine record, so all such triggers share the one id held in this
        // object.
        target.slot = &m_shellTriggerId;
        break;
    case TT_END_OF_TIMELINE:
        // The end of the timeline has a signed global with -1 for unset, which does not fit an
        // unsigned slot, so existingId and storeId handle it through this flag.
        target.isEndOfTimeline = true;
        break;
    case TT_VC_DOWNLINK_START:
        resolveChannelTarget(label, experiment, target);
        break;
    }
    return true;
}

// Start and stop triggers use separate id slots of the action. Only a start can be cyclic, so a
// period on a stop trigger reaches the trigger itself but no slot of the action. The refusal never
// returns, which is why the pointer is used afterwards without another test.
void PluginApiImpl::resolveActionTarget(TriggerType_t type, const char* label, const char* experiment,
                                        TriggerTarget& target)
{
    DRAction_t* action = DRGetActionL(experiment, label);
    if (action == nullptr) {
        PluginApiRefuse("Could not find action %s in experiment %s", label, experiment);
    }
    target.slot = type == TT_ACTION_START ? &action->startTriggerId : &action->endTriggerId;
    target.cyclicSlot = type == TT_ACTION_START ? &action->deactivationTriggerId : nullptr;
}

// Entry and exit labels hold one mode name, transition labels hold two, the mode left and the mode
// entered. For "A B" the id slot belongs to A, while the cyclic slot belongs to B.
bool PluginApiImpl::resolveModeTarget(TriggerType_t type, const std::vector<std::string>& words,
                                      const char* experiment, TriggerTarget& target)
{
    target.secondName = " ";
    DRMode_t* mode = DRGetModeL(experiment, wordAt(words, 0));
    if (type != TT_MODE_TRANSITION) {
        if (mode == nullptr) {
            PluginApiRefuse("Could not find mode %s in experiment %s", wordAt(words, 0), experiment);
        }
        target.slot = type == TT_MODE_ENTRY ? &mode->startTriggerId : &mode->endTriggerId;
        target.cyclicSlot = &mode->deactivationTriggerId;
        return true;
    }
    DRMode_t* entered = DRGetModeL(experiment, wordAt(words, 1));
    // If neither mode exists the registration is skipped and the plug-in gets index 0. If just one
    // is missing, the refusal below names that one.
    if (mode == nullptr && entered == nullptr) {
        return false;
    }
    if (mode == nullptr || entered == nullptr) {
        PluginApiRefuse("Could not find mode %s in experiment %s", wordAt(words, mode == nullptr ? 0 : 1), experiment);
    }
    target.slot = &mode->transitionTriggerId;
    // Only the destination is noted here; storeId copies the entered mode's label into it once the
    // trigger exists.
    target.transitionTarget = mode->transitionTarget;
    target.targetLabel = entered->label;
    target.cyclicSlot = &entered->deactivationTriggerId;
    return true;
}

// The label starts with the module, followed by one state for entry and exit or by two for a
// transition. For "M S1 S2" the slot is that of S1, the cyclic slot that of S2, and the trigger's
// second name is M.
bool PluginApiImpl::resolveModuleStateTarget(TriggerType_t type, const std::vector<std::string>& words,
                                             const char* experiment, TriggerTarget& target)
{
    const char* module = wordAt(words, 0);
    target.secondName = module;
    // Checked before the states, so that a wrong module name is reported as such and not as a
    // missing state.
    if (DRGetModuleL(experiment, module) == nullptr) {
        PluginApiRefuse("When registering Module State Trigger, could not find module %s in experiment %s", module,
               experiment);
    }
    const char* stateMessage =
        "When registering Module State Trigger, could not find module state %s, \n associated with module %s in "
        "experiment %s";
    DRModuleState_t* state = DRGetModuleStateL(experiment, module, wordAt(words, 1));
    if (type != TT_MS_TRANSITION) {
        if (state == nullptr) {
            PluginApiRefuse(stateMessage, wordAt(words, 1), module, experiment);
        }
        target.slot = type == TT_MS_ENTRY ? &state->startTriggerId : &state->endTriggerId;
        target.cyclicSlot = &state->deactivationTriggerId;
        return true;
    }
    DRModuleState_t* entered = DRGetModuleStateL(experiment, module, wordAt(words, 2));
    // Same rule as for modes: two unknown states skip the registration, one unknown state is
    // refused by name.
    if (state == nullptr && entered == nullptr) {
        return false;
    }
    if (state == nullptr || entered == nullptr) {
        PluginApiRefuse(stateMessage, wordAt(words, state == nullptr ? 1 : 2), module, experiment);
    }
    target.slot = &state->transitionTriggerId;
    target.transitionTarget = state->transitionTarget;
    target.targetLabel = entered->label;
    target.cyclicSlot = &entered->deactivationTriggerId;
    return true;
}

// A recovery trigger has no cyclic slot; only the violation side of a constraint can repeat
// through the engine record.
void PluginApiImpl::resolveConstraintTarget(TriggerType_t type, const char* label, const char* experiment,
                                            TriggerTarget& target)
{
    DRConstraint_t* constraint = DRGetConstraintL(experiment, label);
    if (constraint == nullptr) {
        PluginApiRefuse("Could not find constraint trigger %s in experiment %s", label, experiment);
    }
    target.slot = type == TT_CONSTRAINT_VIOLATED ? &constraint->violationTriggerId : &constraint->recoveryTriggerId;
    target.cyclicSlot = type == TT_CONSTRAINT_VIOLATED ? &constraint->deactivationTriggerId : nullptr;
}

// Accepts an event name, or failing that the label of its active or inactive state, optionally
// followed by an item name. The experiment is compared only if an item is given; without one the
// first state of a matching event is taken.
void PluginApiImpl::resolveEventTarget(TriggerType_t type, const std::vector<std::string>& words,
                                       const char* experiment, TriggerTarget& target)
{
    const char* name = wordAt(words, 0);
    const bool stateLevel = words.size() > 1;
    target.secondName = name;
    EHStateItem_s* found = nullptr;
    // Event names take precedence: the second loop does nothing once this one has found a state.
    for (int index = 0; index < EHNrOfEventStates && found == nullptr; ++index) {
        EHStateItem_s* state = EHEventStateList[index];
        if (QUORCompareLabels(state->eventDef->eventName, name) &&
            (!stateLevel || (QUORCompareLabels(state->experimentLabel, experiment) &&
                             QUORCompareLabels(state->itemLabel, wordAt(words, 1))))) {
            found = state;
        }
    }
    for (int index = 0; index < EHNrOfEventStates && found == nullptr; ++index) {
        EHStateItem_s* state = EHEventStateList[index];
        const bool namesInactive = QUORCompareLabels(state->eventDef->inactiveLabel, name);
        if (!namesInactive && !QUORCompareLabels(state->eventDef->activeLabel, name)) {
            continue;
        }
        if (stateLevel && !(QUORCompareLabels(state->experimentLabel, experiment) &&
                            QUORCompareLabels(state->itemLabel, wordAt(words, 1)))) {
            break;
        }
        // A label that contradicts the trigger type is only warned about. The type decides which
        // slot is used, not the label.
        if (namesInactive && type == TT_EVENT_ACTIVE) {
            logWarning("Attempt to use TT_EVENT_ACTIVE with a QUOR label linked to inactive state");
        } else if (!namesInactive && type == TT_EVENT_INACTIVE) {
            logWarning("Attempt to use TT_EVENT_INACTIVE with a QUOR label linked to active state");
        }
        found = state;
    }
    if (found == nullptr) {
        PluginApiRefuse("Could not find event definition %s in experiment %s", name, experiment);
    }
    target.eventState = found;
    EHEventDef_t* definition = found->eventDef;
    // With an item name the id is kept on that single event state, otherwise on the event
    // definition, which its states share.
    if (stateLevel) {
        target.slot = type == TT_EVENT_ACTIVE ? &found->activationTriggerId : &found->deactivationTriggerId;
        target.cyclicSlot = &definition->cyclicTriggerId;
    } else {
        target.slot = type == TT_EVENT_ACTIVE ? &definition->activationTriggerId : &definition->deactivationTriggerId;
        target.cyclicSlot = &found->cyclicTriggerId;
    }
}

// Channels have no id slot in their description record, so the target carries the name and
// m_channelTriggers keeps the id. The name must still be one that the experiment describes.
void PluginApiImpl::resolveChannelTarget(const std::string& label, const char* experiment, TriggerTarget& target)
{
    DRExperiment_t* described = DRGetExperimentL(experiment);
    if (described == nullptr) {
        PluginApiRefuse("Could not find experiment %s", experiment, "");
    }
    bool known = false;
    for (int index = 0; index < described->nrOfVirtualChannels && !known; ++index) {
        known = QUORCompareLabels(described->virtualChannel[index]->label, label.c_str());
    }
    if (!known) {
        PluginApiRefuse("Could not find virtual channel %s in experiment %s", label.c_str(), experiment);
    }
    target.isChannel = true;
    target.channel = label;
}

// Reads the id that earlier registrations left on the target; 0 means there is none yet. It
// changes nothing, so storeId can call it again to test for an entry.
unsigned PluginApiImpl::existingId(const TriggerTarget& target) const
{
    if (target.isEndOfTimeline) {
        // The global uses -1 for unset, which is mapped to the 0 that the rest of this code
        // expects.
        return TEEndOfTimelinePluginId != -1 ? static_cast<unsigned>(TEEndOfTimelinePluginId) : 0;
    }
    if (target.slot != nullptr) {
        return *target.slot;
    }
    unsigned id = 0;
    for (const std::pair<unsigned, std::string>& entry : m_channelTriggers) {
        if (target.isChannel && QUORCompareLabels(entry.second.c_str(), target.channel.c_str())) {
            id = entry.first;
        }
    }
    return id;
}

// Appends the trigger and links its index to the id in m_idTable. With 4 triggers present the new
// index is 5; if id comes in as 0 and the last id drawn was 7, id goes out as 8. The index must
// remain the position plus one, so triggers cannot be taken out of the vector.
Trigger& PluginApiImpl::createTrigger(TriggerCallback_t callback, TriggerType_t type, const char* experiment,
                                      const std::string& secondName, unsigned& id)
{
    const unsigned index = static_cast<unsigned>(m_triggers.size()) + 1;
    m_triggers.push_back(std::make_unique<Trigger>(m_currentLibrary, m_currentPlugin, callback, index, experiment,
                                                   secondName.c_str()));
    // The reference outlives later growth of the vector, because the vector holds pointers and the
    // trigger itself does not move.
    Trigger& trigger = *m_triggers.back();
    trigger.setType(type);
    if (id == 0) {
        id = static_cast<unsigned>(++m_lastTriggerId);
    }
    // A multimap keeps equal keys in insertion order when inserted at the end of their range.
    m_idTable.insert(m_idTable.upper_bound(id), std::make_pair(id, index));
    return trigger;
}

// Makes the id visible to the engine and to later registrations on the same target. It needs the
// final id, so it must run after createTrigger.
void PluginApiImpl::storeId(const TriggerTarget& target, unsigned id, double period)
{
    if (target.isEndOfTimeline) {
        TEEndOfTimelinePluginId = static_cast<int32_t>(id);
    } else if (target.isChannel) {
        // A channel gets one entry only; later triggers on it find that entry and share its id.
        if (existingId(target) == 0) {
            m_channelTriggers.emplace_back(id, target.channel);
        }
    } else if (target.slot != nullptr) {
        *target.slot = id;
    }
    // Set for transitions only. The copy is limited to DR_LABEL_LENGTH, the size passed for the
    // mode's or state's label field.
    if (target.transitionTarget != nullptr) {
        QUORStringCopy(target.transitionTarget, DR_LABEL_LENGTH, target.targetLabel);
    }
    // The cyclic slot is written only for a positive period, so a plain trigger does not mark the
    // record as cyclic.
    if (period > 0.0 && target.cyclicSlot != nullptr) {
        *target.cyclicSlot = id;
    }
}

}  // namespace quorng
