/*
 * Carries a value that a plug-in wrote into the engine core: a mode, module state, constraint,
 * state parameter, memory figure, action duration or data rate. The constructor picks element type
 * and size from the kind, and update switches on that same kind to read the value back, so both
 * switches must stay in agreement. Trigger::applyResults calls update after the plug-in function,
 * for items the plug-in wrote. Modes, module states and changed state parameters are passed on
 * through engine functions, while the other kinds are written straight into engine records.
 */
#include "QUOROutputItem.h"

#include <stdexcept>

#include "DRDataHandler.h"
#include "EngineRecords.h"
#include "QUORStringUtils.h"
#include "TEConstraintHandler.h"
#include "TEModeHandler.h"
#include "TEStateParameters.h"

namespace quorng {

namespace {

const unsigned LABEL_TEXT_SIZE = 40;
const int UNRESOLVED_CONSTRAINT = -1;
const char* const PLUGIN_SOURCE_TEXT = "TRIGGER";

// The first state parameter of the experiment with the label, ignoring letter case.
DRParameter_s* findStateParameter(const char* experiment, const char* label)
{
    DRExperiment_t* description = DRGetExperimentL(experiment);
    for (int i = 0; i < DRGetNrOfParameters(description); i++) {
        DRParameter_s* parameter = DRGetParameter(description, i);
        if (parameter->stateParameter == DR_STATE_PARAM_YES && QUORStrCmpLabels(parameter->label, label) == 0) {
            return parameter;
        }
    }
    return nullptr;
}

// The element type of a state parameter: by its engineering type, else by its raw type.
DataType_t stateParameterType(const DRParameter_s& parameter)
{
    // A given engineering type decides alone: raw UINT with engineering REAL yields DT_DOUBLE. The
    // raw switch is reached only through DR_ENG_NOT_GIVEN, since the other cases return or throw.
    switch (parameter.engType) {
    case DR_ENG_UINT:
        return DT_UINT;
    case DR_ENG_INT:
        return DT_INT;
    case DR_ENG_REAL:
        return DT_DOUBLE;
    case DR_ENG_TEXT:
        return DT_STRING;
    case DR_ENG_NOT_GIVEN:
        break;
    default:
        throw std::runtime_error("Unknown type of state parameter");
    }
    switch (parameter.rawType) {
    case DR_RAW_BOOL:
    case DR_RAW_ENUM:
    case DR_RAW_UINT:
        return DT_UINT;
    case DR_RAW_INT:
        return DT_INT;
    case DR_RAW_REAL:
        return DT_DOUBLE;
    case DR_RAW_OCTET:
    case DR_RAW_STRING:
    case DR_RAW_DATE:
    case DR_RAW_TIME:
        return DT_STRING;
    default:
        throw std::runtime_error("Cannot determine Raw or Eng type of parameter, contact the QUORNG developers");
    }
}

}  // namespace

QUOROutputItem::QUOROutputItem(OutputUpdate_t kind, const char* experiment, const char* item)
    : QUORValueImpl(), m_kind(kind), m_constraintIndex(UNRESOLVED_CONSTRAINT)
{
    QUORStringCopy(m_experiment, sizeof(m_experiment), experiment != nullptr ? experiment : "");
    QUORStringCopy(m_item, sizeof(m_item), item != nullptr ? item : "");
    switch (kind) {
    case OU_MODE:
    case OU_MODULE_STATE:
        m_type = DT_STRING;
        m_size = LABEL_TEXT_SIZE;
        break;
    case OU_CONSTRAINT:
        m_type = DT_BOOL;
        break;
    case OU_STATE_PARAMETER:
        // Returns instead of breaking because the storage is created in the call; going on to
        // createStorage below would create it a second time.
        createStateParameterStorage();
        return;
    default:
        // Memory, action duration and data rate land here, which is why update reads them with
        // getDouble(0).
        m_type = DT_DOUBLE;
        break;
    }
    createStorage(m_type, m_size);
}

QUOROutputItem::~QUOROutputItem() = default;

void QUOROutputItem::createStateParameterStorage()
{
    const DRParameter_s* parameter = findStateParameter(m_experiment, m_item);
    // For an undescribed parameter no storage is created, and type and size stay as the base class
    // set them.
    if (parameter == nullptr) {
        return;
    }
    m_type = stateParameterType(*parameter);
    m_size = m_type == DT_STRING ? LABEL_TEXT_SIZE : 1;
    createStorage(m_type, m_size);
}

void QUOROutputItem::update(void* record)
{
    char label[TE_LABEL_LENGTH];
    switch (m_kind) {
    case OU_MODE:
        QUORStringCopy(label, sizeof(label), getString());
        TEUpdateMode(m_experiment, label, PLUGIN_SOURCE_TEXT, TE_SET_BY_PLUGIN);
        break;
    case OU_MODULE_STATE:
        QUORStringCopy(label, sizeof(label), getString());
        TEUpdateModuleState(m_experiment, m_item, label, PLUGIN_SOURCE_TEXT, TE_SET_BY_PLUGIN);
        break;
    case OU_CONSTRAINT:
        // The lookup waits for the first update and its result is kept. An answer of -1 equals
        // UNRESOLVED_CONSTRAINT, so it is looked up again next time.
        if (m_constraintIndex == UNRESOLVED_CONSTRAINT) {
            m_constraintIndex = TEGetConstraintID(m_experiment, m_item);
        }
        if (m_constraintIndex >= 0) {
            // The forcing outlasts this call; in this class deactivateConstraint is what ends it.
            TEConstraint[m_constraintIndex]->forced = 1;
            TEConstraint[m_constraintIndex]->forcedValue = getBool(0) ? 1 : 0;
        }
        break;
    case OU_STATE_PARAMETER:
        updateStateParameter();
        break;
    case OU_LOCAL_MEMORY: {
        TEExperiment_t* experiment = findExperimentRecord(m_experiment);
        if (experiment != nullptr) {
            experiment->memory = getDouble(0);
        }
        break;
    }
    case OU_ACTION_DURATION:
        if (record != nullptr) {
            // The cast cannot check the record, so this kind belongs on a trigger that fires with
            // a TEAction_t.
            TEAction_t* action = static_cast<TEAction_t*>(record);
            action->pluginDurationSet = 1;
            action->pluginDuration = getDouble(0);
        }
        break;
    case OU_DATA_RATE: {
        const double rate = getDouble(0);
        // Tested before anything is written. Trigger::applyResults does not catch the exception,
        // so updates queued behind this one are not applied.
        if (rate < 0.0) {
            throw std::runtime_error("Error, attempt to set Experiment data rate to a negative value");
        }
        DRExperiment_t* experiment = DRGetExperimentL(m_experiment);
        if (experiment != nullptr) {
            experiment->dataVolumeDataRate = rate;
        }
        break;
    }
    }
}

void QUOROutputItem::updateStateParameter()
{
    const int32_t index = TEGetStateParamID(m_experiment, m_item);
    if (index < 0) {
        return;
    }
    DRParamValue_t& value = TEStateParam[index]->value;
    // The type held by the engine's value, not m_type, chooses the member to write, so the getter
    // converts where the two differ.
    switch (value.type) {
    case DR_VALUE_BOOLEAN:
        value.unsignedValue = getBool(0) ? 1 : 0;
        break;
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        value.unsignedValue = getUInt(0);
        break;
    case DR_VALUE_INTEGER:
        value.intValue = getInt(0);
        break;
    case DR_VALUE_REAL:
        value.realValue = getDouble(0);
        break;
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_STRING:
    case DR_VALUE_TEXT:
        // Runs while the old text is still in place, hence before the copy.
        TEFreeParamValueText(&value);
        QUORStringCopy(value.text, sizeof(value.text), getString());
        break;
    default:
        // Leaves without the change report below, as nothing was written.
        return;
    }
    TEUpdateStateParamChange(m_experiment, m_item, value);
}

void QUOROutputItem::deactivateConstraint()
{
    if (m_kind != OU_CONSTRAINT) {
        throw std::runtime_error("deactivateConstraintForcing called with a OutputValue that is not a constraint");
    }
    // An index is resolved only by an update that forces the constraint, so without one there is
    // nothing to end.
    if (m_constraintIndex >= 0) {
        TEConstraint[m_constraintIndex]->forced = 0;
    }
}

}  // namespace quorng
