/*
 * Fills one plug-in input from the engine's records and guards how it is read. update() is the
 * entry: it calls updateFromEngine(), which picks a source by the input's kind and stores the
 * result through the inherited setters. Events and environment values also need the pointers
 * handed in through setEventPtr() and setEnvPtr() beforehand. A source that cannot be found mostly
 * leaves the value untouched rather than failing, and the getters then refuse to read it unless
 * isUpdated() holds. Looked-up indexes and the action record are kept in the object for later
 * updates.
 */
#include "QUORInput.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "DRValueChecks.h"
#include "EngineRecords.h"
#include "QUORAbortedCall.h"
#include "QUORMessageOutput.h"
#include "QUORStringUtils.h"
#include "TEConstraintHandler.h"
#include "TETimelineHandler.h"

namespace quorng {

namespace {

// Marks an m_elementID that still has to be looked up. A lookup that itself returns -1 is
// therefore repeated on the next update, while any other result, or an id given through
// setElementID(), is kept.
const int UNRESOLVED = -1;
const unsigned MESSAGE_SIZE = 256;

// The figure of the experiment's record that a numeric input reads, null for other kinds.
const double* experimentFigure(const TEExperiment_t& experiment, InputParmType_t kind)
{
    // The result points into the experiment record itself, so it is valid only as long as that
    // record. updateFromEngine() dereferences it unchecked: a new kind that reaches its default
    // branch needs a case here too.
    switch (kind) {
    case IPT_MEMORY:
        return &experiment.memory;
    case IPT_LAST_POWER:
        return &experiment.power.average;
    case IPT_LAST_DATARATE_UPLOAD:
        return &experiment.dataRate.average;
    case IPT_LAST_DATARATE_DOWNLOAD:
        return &experiment.downloadRate.average;
    case IPT_ACCUMULATED_MEMORY:
        return &experiment.accumulatedMemory;
    default:
        return nullptr;
    }
}

}  // namespace

QUORInput::QUORInput(DataType_t type, unsigned size, InputParmType_t kind, const char* experiment, const char* item)
    : QUORValueImpl(type, size),
      m_kind(kind),
      m_elementID(UNRESOLVED),
      m_eventState(nullptr),
      m_action(nullptr),
      m_environment(nullptr)
{
    if (kind == IPT_CONSTRAINT && type != DT_BOOL) {
        throw std::runtime_error("Constraint Input requested with non-boolean type");
    }
    if (kind == IPT_EVENT && type != DT_BOOL && type != DT_STRING) {
        throw std::runtime_error("Event Input requested with non-boolean or string type");
    }
    if (kind == IPT_ENVIRONMENT && type != DT_DOUBLE) {
        throw std::runtime_error("Environment Input requested with non-double type");
    }
    // Null labels are replaced before copying, so QUORStringCopy gets a real source string.
    // Lookups for a missing experiment then search for "UNDEFINED", and those for a missing item
    // search for an empty label.
    QUORStringCopy(m_experiment, sizeof(m_experiment), experiment != nullptr ? experiment : "UNDEFINED");
    QUORStringCopy(m_item, sizeof(m_item), item != nullptr ? item : "");
}

QUORInput::~QUORInput() = default;

void QUORInput::update(void* record)
{
    // Relies on the declaration order of InputParmType_t: kinds placed after
    // IPT_ACCUMULATED_MEMORY are not filled here. A new kind that the engine should fill must be
    // declared at or before it.
    if (m_kind > IPT_ACCUMULATED_MEMORY) {
        return;
    }
    try {
        updateFromEngine(record);
    } catch (const std::exception& failure) {
        // An exception that QUORAbortsCall recognises passes through with its own type and text,
        // unprinted. Wrapping it in a runtime_error would hide from callers that the call is being
        // aborted.
        if (QUORAbortsCall(failure)) {
            throw;
        }
        const std::string text = std::string("Object ") + m_item + " : " + failure.what();
        QUORWriteMessageLine(stdout, (" buffer: " + text + "\n").c_str());
        throw std::runtime_error(text);
    }
}

void QUORInput::updateFromEngine(void* record)
{
    // A null result matters only to the mode and default branches, which then store nothing. The
    // other kinds do their own lookups with the stored labels.
    TEExperiment_t* experiment = findExperimentRecord(m_experiment);
    switch (m_kind) {
    case IPT_ACTION_PARAMETER:
        updateActionParameter(static_cast<TEAction_t*>(record));
        break;
    case IPT_STATE_PARAMETER:
        updateStateParameter();
        break;
    case IPT_MODE:
        if (experiment != nullptr) {
            setString(experiment->modeLabel);
        }
        break;
    case IPT_MODULE_STATE: {
        const TEModule_t* module = findModuleRecord(m_experiment, m_item);
        if (module != nullptr) {
            setString(module->stateLabel);
        }
        break;
    }
    case IPT_EVENT:
        updateEvent();
        break;
    case IPT_ENVIRONMENT:
        updateEnvironment();
        break;
    case IPT_CONSTRAINT:
        updateConstraint();
        break;
    case IPT_ACTION_STATUS:
        updateActionStatus();
        break;
    case IPT_LAST_MTL_TOTAL:
    case IPT_LAST_MTL_PERIOD:
        updateCommandCount();
        break;
    default:
        if (experiment != nullptr) {
            setDouble(*experimentFigure(*experiment, m_kind), 0);
        }
        break;
    }
}

void QUORInput::updateActionParameter(TEAction_t* action)
{
    if (action == nullptr) {
        return;
    }
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        TEActionParam_t* parameter = action->params[i];
        // The scan goes on after storeValue(), so if two parameters carry the same label the later
        // one overwrites the earlier.
        if (QUORStrCmpLabels(parameter->description->label, m_item) != 0) {
            continue;
        }
        DRParamValue_t& value = parameter->value;
        // A raw value is first offered to setEngValue(), and success ends the search at once. If
        // that returns false, or the value is not marked raw, the value is stored as it stands
        // according to its type.
        if (value.rawEng == DR_QUALIFIER_RAW && setEngValue(parameter->description, &value)) {
            return;
        }
        storeValue(value, false);
    }
}

void QUORInput::updateStateParameter()
{
    const int32_t index = TEGetStateParamID(m_experiment, m_item);
    if (index < 0) {
        return;
    }
    storeValue(TEStateParam[index]->value, true);
}

void QUORInput::storeValue(const DRParamValue_t& value, bool booleanAsUnsigned)
{
    switch (value.type) {
    case DR_VALUE_BOOLEAN:
        if (booleanAsUnsigned) {
            setUInt(value.unsignedValue, 0);
        } else {
            setBool(value.unsignedValue != 0, 0);
        }
        break;
    // An enumeration reaches the plug-in as its number, through the same setter as an unsigned
    // value.
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        setUInt(value.unsignedValue, 0);
        break;
    case DR_VALUE_INTEGER:
        setInt(value.intValue, 0);
        break;
    case DR_VALUE_REAL:
        setDouble(value.realValue, 0);
        break;
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_STRING:
    case DR_VALUE_TEXT:
        setString(engineText(value));
        break;
    default:
        break;
    }
}

void QUORInput::updateEvent()
{
    // Without a state item from setEventPtr() there is nothing to read, so the value stays as it
    // was.
    if (m_eventState == nullptr) {
        return;
    }
    if (m_type == DT_STRING) {
        const EHEventDef_t* definition = m_eventState->eventDef;
        setString(m_eventState->state != 0 ? definition->activeLabel : definition->inactiveLabel);
    } else {
        setBool(m_eventState->state == 1, 0);
    }
}

void QUORInput::updateEnvironment()
{
    if (m_environment == nullptr) {
        return;
    }
    if (m_elementID == UNRESOLVED) {
        m_elementID = m_environment->getParameterId(m_item);
    }
    // Zero counts as not found as well. Because it differs from UNRESOLVED, a zero is kept and the
    // lookup is not tried again.
    if (m_elementID <= 0) {
        return;
    }
    // getParameterValues() is given no length, so the size declared for this input must cover the
    // number of values the environment writes.
    std::vector<double> values(m_size);
    m_environment->getParameterValues(m_elementID, values.data());
    for (unsigned i = 0; i < m_size; i++) {
        setDouble(values[i], i);
    }
}

void QUORInput::updateConstraint()
{
    if (m_elementID == UNRESOLVED) {
        m_elementID = TEGetConstraintID(m_experiment, m_item);
    }
    // The range check covers both a failed lookup and an id set from outside, before the id is
    // used as an index into TEConstraint.
    if (m_elementID >= 0 && m_elementID < TENrOfConstraints) {
        setBool(TEConstraint[m_elementID]->violated == 1, 0);
    }
}

void QUORInput::updateActionStatus()
{
    // The record is looked up once and its pointer reused, so it must stay in place while this
    // input is being updated. Unlike the other lookups, a missing action throws, and update()
    // normally puts the item's name in front of the text.
    if (m_action == nullptr) {
        const int32_t index = TEGetActionID(m_experiment, m_item);
        if (index < 0) {
            char message[MESSAGE_SIZE];
            snprintf(message, sizeof(message), "Action %s is not in the TEAction_t list, contact the developers",
                     m_item);
            throw std::runtime_error(message);
        }
        m_action = TEAction[index];
    }
    // True only while the action is running; every other state gives false.
    setBool(m_action->state == TE_ACTION_RUNNING, 0);
}

void QUORInput::updateCommandCount()
{
    if (m_elementID == UNRESOLVED) {
        m_elementID = TEGetExperimentID(m_experiment);
    }
    if (m_elementID >= 0) {
        setUInt(m_kind == IPT_LAST_MTL_TOTAL ? TETimelineGetMTLCmdsTotal(m_elementID)
                                             : TETimelineGetMTLCmdsPeriod(m_elementID),
                0);
    }
}

void QUORInput::refuseUnlessUpdated(const char* text) const
{
    // Each getter calls this before the base class getter, so a value left over from an earlier
    // firing, or never filled, raises an error instead of being returned.
    if (!isUpdated()) {
        throw std::runtime_error(text);
    }
}

unsigned QUORInput::getUInt(unsigned index) const
{
    refuseUnlessUpdated("Error: Attempt to get UInt when the value has not been updated by QUORNG\n");
    return QUORValueImpl::getUInt(index);
}

int QUORInput::getInt(unsigned index) const
{
    refuseUnlessUpdated("Error: Attempt to get Int when the value has not been updated by QUORNG\n");
    return QUORValueImpl::getInt(index);
}

double QUORInput::getDouble(unsigned index) const
{
    refuseUnlessUpdated("Error: Attempt to get Double when the value has not been updated by QUORNG\n");
    return QUORValueImpl::getDouble(index);
}

bool QUORInput::getBool(unsigned index) const
{
    refuseUnlessUpdated("Error: Attempt to get Bool when the value has not been updated by QUORNG\n");
    return QUORValueImpl::getBool(index);
}

const char* QUORInput::getString() const
{
    refuseUnlessUpdated("Warning: Attempt to get string when the value has not been updated by QUORNG\n");
    return QUORValueImpl::getString();
}

}  // namespace quorng
