/*
 * Writes a plug-in's computed power, data rate or data volume into the engine record of a mode, a
 * module state or an action. The constructor checks the labels, updatePointers() then fixes the
 * target record, and update() writes element 0 of the value, provided that target still holds. The
 * value goes either into a single figure with its flag or, when a data flow was named, into a list
 * of per-flow records. processProfile() repeats the write over time, taking one profile point
 * after another.
 */
#include "QUOROutput.h"

#include <cstdio>
#include <stdexcept>

#include "EngineRecords.h"
#include "QUORStringUtils.h"
#include "TEDataFlowHandler.h"
#include "TERecordMemory.h"

namespace quorng {

namespace {

const unsigned OUTPUT_MESSAGE_SIZE = 256;
const char* const NO_LABEL = "INVALID";

bool isGiven(const char* label)
{
    return label != nullptr && label[0] != '\0';
}

// Appends a plug-in value of a data flow to a list of the executor's memory.
template <typename FlowValue>
void appendFlowRecord(FlowValue*** list, int32_t* count, int32_t flowIndex, double value)
{
    // A new record is appended on every call, with no search for an earlier one of the same flow,
    // so repeated updates lengthen the list.
    FlowValue* record = TENewRecord<FlowValue>();
    record->flowIndex = flowIndex;
    record->value = value;
    TEAppendToList(list, count, record);
}

// Sets a plug-in figure and its flag.
template <typename Flag>
void setFigure(Flag* flag, double* figure, double value)
{
    *flag = 1;
    *figure = value;
}

}  // namespace

QUOROutput::QUOROutput(DataType_t type, unsigned size, ResourceType_t resource, ResourceLevel_t level,
                       const char* experiment, const char* module, const char* dataFlow)
    : QUORValueImpl(type, size),
      m_resource(resource),
      m_level(level),
      m_action(nullptr),
      m_mode(nullptr),
      m_module(nullptr),
      m_hasDataFlow(isGiven(dataFlow))
{
    QUORStringCopy(m_experiment, sizeof(m_experiment), experiment != nullptr ? experiment : "");
    QUORStringCopy(m_moduleLabel, sizeof(m_moduleLabel), isGiven(module) ? module : NO_LABEL);
    QUORStringCopy(m_dataFlow, sizeof(m_dataFlow), m_hasDataFlow ? dataFlow : NO_LABEL);
    char message[OUTPUT_MESSAGE_SIZE];
    // The module label matters only at module state level; at the other levels it may be missing
    // and stays "INVALID" without an error.
    if (level == RL_MODULE_STATE && DRGetModuleL(m_experiment, m_moduleLabel) == nullptr) {
        snprintf(message, sizeof(message), "Attempt to register invalid Module in experiment %s for output: %s",
                 m_experiment, m_moduleLabel);
        throw std::runtime_error(message);
    }
    TEExperiment_t* record = findExperimentRecord(m_experiment);
    // The data flow can be checked only when the experiment record is found. Without the record,
    // construction succeeds and the label remains unchecked.
    if (m_hasDataFlow && record != nullptr && TEGetDataFlowDefIndex(record, m_dataFlow) < 0) {
        snprintf(message, sizeof(message), "Attempt to register invalid data flow %s in experiment %s", m_dataFlow,
                 m_experiment);
        throw std::runtime_error(message);
    }
}

QUOROutput::~QUOROutput() = default;

void QUOROutput::updatePointers(void* record)
{
    TEExperiment_t* experiment = findExperimentRecord(m_experiment);
    // Only the pointer that belongs to this output's level is set. It may come out null, which
    // targetStillHolds() later treats as a target that is gone.
    switch (m_level) {
    case RL_MODE:
        m_mode = experiment != nullptr ? DRGetModeL(m_experiment, experiment->modeLabel) : nullptr;
        break;
    case RL_MODULE_STATE:
        m_module = findModuleRecord(m_experiment, m_moduleLabel);
        break;
    case RL_ACTION:
        m_action = static_cast<TEAction_t*>(record);
        break;
    }
}

bool QUOROutput::targetStillHolds(TEExperiment_t* experiment) const
{
    // Mode and module state are looked up afresh and compared by address with the record kept by
    // updatePointers(). For example, if the output was tied to mode A and the experiment is now in
    // mode B, the addresses differ and nothing is written. An action holds only while it is
    // running.
    switch (m_level) {
    case RL_MODE:
        return m_mode != nullptr && DRGetModeL(m_experiment, experiment->modeLabel) == m_mode;
    case RL_MODULE_STATE:
        return m_module != nullptr && findModuleRecord(m_experiment, m_moduleLabel) == m_module;
    case RL_ACTION:
        return m_action != nullptr && m_action->state == TE_ACTION_RUNNING;
    }
    return false;
}

void QUOROutput::update()
{
    TEExperiment_t* experiment = findExperimentRecord(m_experiment);
    if (experiment == nullptr) {
        return;
    }
    // This comes before the resource checks, so an output whose target is gone returns quietly,
    // even for a combination that would throw below. Clearing the flag marks its profile as no
    // longer in progress.
    if (!targetStillHolds(experiment)) {
        m_profileInProgress = false;
        return;
    }
    if (m_resource == RT_DATA_VOLUME && m_level == RL_MODE) {
        throw std::runtime_error("Error, attempt to set data volume on MODE");
    }
    if (m_resource == RT_DATA_VOLUME && m_level == RL_MODULE_STATE) {
        throw std::runtime_error("Error, attempt to set data volume on MODULE STATE");
    }
    // Power has no per-flow list, so it goes into the single figure even when a data flow was
    // named.
    if (m_resource == RT_POWER || !m_hasDataFlow) {
        writeFigure(getDouble(0));
    } else {
        appendFlowValue(getDouble(0));
    }
}

void QUOROutput::writeFigure(double value)
{
    // Has no volume case for modes and module states, because update() has already thrown for
    // those. The pointer used is non-null, since targetStillHolds() has just checked the one for
    // this level.
    if (m_level == RL_MODE) {
        if (m_resource == RT_POWER) {
            setFigure(&m_mode->hasPluginPower, &m_mode->pluginPower, value);
        } else if (m_resource == RT_DATA_RATE) {
            setFigure(&m_mode->hasPluginDataRate, &m_mode->pluginDataRate, value);
        }
    } else if (m_level == RL_MODULE_STATE) {
        if (m_resource == RT_POWER) {
            setFigure(&m_module->pluginPowerSet, &m_module->pluginPower, value);
        } else if (m_resource == RT_DATA_RATE) {
            setFigure(&m_module->pluginDataRateSet, &m_module->pluginDataRate, value);
        }
    } else if (m_resource == RT_POWER) {
        setFigure(&m_action->pluginPowerSet, &m_action->pluginPower, value);
    } else if (m_resource == RT_DATA_RATE) {
        setFigure(&m_action->pluginDataRateSet, &m_action->pluginDataRate, value);
    } else if (m_resource == RT_DATA_VOLUME) {
        setFigure(&m_action->pluginDataVolumeSet, &m_action->pluginDataVolume, value);
    }
}

void QUOROutput::appendFlowValue(double value)
{
    const int32_t flowIndex = DRGetDataFlowDefIndex(m_experiment, m_dataFlow);
    // Uses m_action without looking at the level: update() lets a data volume through only at
    // action level, where the pointer has been checked.
    if (m_resource == RT_DATA_VOLUME) {
        appendFlowRecord(&m_action->pluginFlowVolumes, &m_action->nrOfPluginFlowVolumes, flowIndex, value);
    } else if (m_resource != RT_DATA_RATE) {
        return;
    } else if (m_level == RL_MODE) {
        appendFlowRecord(&m_mode->pluginFlowRate, &m_mode->nrOfPluginFlowRates, flowIndex, value);
    } else if (m_level == RL_MODULE_STATE) {
        appendFlowRecord(&m_module->pluginFlowRates, &m_module->nrOfPluginFlowRates, flowIndex, value);
    } else {
        appendFlowRecord(&m_action->pluginFlowRates, &m_action->nrOfPluginFlowRates, flowIndex, value);
    }
}

bool QUOROutput::processProfile(const double& now)
{
    const std::pair<double, double>* point = nextProfilePoint();
    // A point's first member is an offset from the profile's start, in the same unit as now. With
    // a start of 1000 and an offset of 30, nothing is written until now reaches 1030.
    if (point == nullptr || now < getProfileStartDateTime() + point->first) {
        return true;
    }
    // The value must be set before update(), which reads element 0. The profile advances last, so
    // if update() throws, the same point remains next. One call applies at most one point, even
    // when several are already due.
    setDouble(point->second, 0);
    update();
    advanceProfile();
    return true;
}

}  // namespace quorng
