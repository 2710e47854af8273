/*
 * Runs a plug-in function when the engine core fires, and carries values to and from it. A firing
 * passes through trigger in a fixed order: count condition, delay, start of the repetition,
 * inputs, plug-in call, results. A delay or repetition keeps the record in m_storedRecord, and
 * processPost later re-enters trigger with it, so processPost has to run each step for either to
 * make progress. Ordinary failures in inputs or plug-in set TEExecutionState to aborted and end
 * the firing, while aborting exceptions also travel on to the caller.
 */
#include "Trigger.h"

#include <cstdio>
#include <stdexcept>

#include "EngineRecords.h"
#include "QUORAbortedCall.h"
#include "QUORMessageOutput.h"
#include "QUORStringUtils.h"
#include "TEErrorHandler.h"
#include "TimelineExecutor.h"
#include "abort_simulation.h"

namespace quorng {

namespace {

// Stands both for no count condition and for no event state. A condition on another count
// therefore fails when no event state is set and there is no delay.
const int NO_COUNT = -1;

// Ends the run through the executor's execution level.
void abortRun(const char* format, const char* text)
{
    TEReportErrorString(QUOR_ERROR, format, text);
    TEExecutionState = TE_STATE_ABORTED;
}

}  // namespace

Trigger::Trigger(const std::string& library, IPlugin* plugin, TriggerCallback_t callback, unsigned index,
                 const char* experiment, const char* secondName)
    : m_plugin(plugin),
      m_callback(callback),
      m_index(index),
      m_type(TT_MODE_TRANSITION),
      m_delay(0.0),
      m_remainingDelay(0.0),
      m_delayReferenceTime(0.0),
      m_delayElapsed(false),
      m_delayPending(false),
      m_storedRecord(nullptr),
      m_period(0.0),
      m_lastCyclicTime(0.0),
      m_cyclicActive(false),
      m_eventCount(NO_COUNT),
      m_countAtDelayStart(NO_COUNT),
      m_eventState(nullptr),
      m_library(library)
{
    QUORStringCopy(m_experiment, sizeof(m_experiment), experiment != nullptr ? experiment : "");
    QUORStringCopy(m_secondName, sizeof(m_secondName), secondName != nullptr ? secondName : "");
}

// With a delay, the first firing notes the count and passes, and the comparison follows when the
// delay has run out. For a condition of 2, a firing at count 2 still leads to the call even if the
// count has reached 3 by then. The method thus changes m_countAtDelayStart and is more than a
// query.
bool Trigger::checkCondition()
{
    if (m_eventCount == NO_COUNT) {
        return true;
    }
    const int currentCount = m_eventState != nullptr ? m_eventState->count : NO_COUNT;
    if (m_delay <= 0.0) {
        return m_eventCount == currentCount;
    }
    if (!m_delayPending) {
        m_countAtDelayStart = currentCount;
        return true;
    }
    return m_eventCount == m_countAtDelayStart;
}

void Trigger::trigger(void* record)
{
    if (!checkCondition()) {
        return;
    }
    if (m_delay > 0.0 && !startOrPassDelay(record)) {
        return;
    }
    // Reached once the delay is over, so the period counts from the first real call. Later firings
    // during the repetition keep the stored record and time.
    if (m_period > 0.0 && !m_cyclicActive) {
        m_cyclicActive = true;
        m_storedRecord = record;
        m_lastCyclicTime = TECurrentDateTime;
    }
    if (!updateInputs(record)) {
        return;
    }
    // Stops profiles left from the previous call. This has to precede the plug-in call, or it
    // would also stop a profile that the plug-in starts now.
    for (auto& output : m_outputs) {
        output->disableProfile();
    }
    if (!callPlugin()) {
        return;
    }
    applyResults(record);
}

// True when the call goes on now: the delay has just elapsed, or a repetition is running.
bool Trigger::startOrPassDelay(void* record)
{
    // Set by processPost just before it re-enters trigger, which tells the end of the delay from a
    // new firing.
    if (m_delayElapsed) {
        m_delayElapsed = false;
        m_delayPending = false;
        return true;
    }
    // There is one stored record and one countdown, so a second firing cannot be queued. It ends
    // the run, or is ignored during a repetition.
    if (m_delayPending) {
        if (!m_cyclicActive) {
            QUORWriteMessageLine(stderr, "Timeline Execution error, previous Trigger delay still active\n");
            TEExecutionState = TE_STATE_ABORTED;
        }
        return false;
    }
    if (m_cyclicActive) {
        return true;
    }
    m_storedRecord = record;
    m_remainingDelay = m_delay;
    m_delayReferenceTime = TECurrentDateTime;
    m_delayPending = true;
    return false;
}

bool Trigger::updateInputs(void* record)
{
    try {
        for (auto& input : m_inputs) {
            input->update(record);
        }
    } catch (const std::exception& failure) {
        // Exceptions that must abort the whole call pass through; others end the run here, and the
        // false answer keeps the plug-in from being called with partly filled inputs.
        if (QUORAbortsCall(failure)) {
            throw;
        }
        abortRun("Caught exception during input parameter update: %s", failure.what());
        return false;
    }
    return true;
}

bool Trigger::callPlugin()
{
    // A registration made while no plug-in was being initialised has nothing to call.
    if (m_plugin == nullptr || m_callback == nullptr) {
        const std::string text = "Trigger " + std::to_string(m_index) + " of experiment " + m_experiment +
                                 " has no plug-in function to call";
        abortRun("%s", text.c_str());
        return false;
    }
    // The abort handler comes first so that the reason gains the library and experiment names
    // before it is thrown on.
    try {
        (m_plugin->*m_callback)(m_index);
    } catch (const abort_simulation& abort) {
        const std::string text = "Simulation aborted during the execution of " + m_library + " for experiment " +
                                 m_experiment + ". Reason: " + abort.what();
        abortRun("%s", text.c_str());
        throw abort_simulation(text);
    } catch (const std::exception& failure) {
        if (QUORAbortsCall(failure)) {
            throw;
        }
        abortRun("Caught exception during trigger execution: %s", failure.what());
        return false;
    }
    return true;
}

void Trigger::applyResults(void* record)
{
    // Outputs are bound even when not written, because processPost may still apply profile points
    // to them. The update flags are left set; resetParams clears them.
    for (auto& output : m_outputs) {
        output->updatePointers(record);
        if (output->isUpdated()) {
            output->update();
        }
    }
    for (auto& update : m_updates) {
        if (update->isUpdated()) {
            update->update(record);
        }
    }
}

// Counts the delay down by the time passed since the last look. A delay of 10 s with steps of 4 s
// goes to 6, 2 and -2, so the call comes 12 s after the firing.
void Trigger::processPost()
{
    if (m_delayPending) {
        m_remainingDelay -= TECurrentDateTime - m_delayReferenceTime;
        if (m_remainingDelay <= 0.0) {
            // Must be set before trigger is called, or startOrPassDelay would take the call for a
            // second firing and end the run.
            m_delayElapsed = true;
            m_remainingDelay = 0.0;
            trigger(m_storedRecord);
            // A call that the event-count condition dropped ends the delay all the same, so
            // that the next firing starts a new one.
            m_delayElapsed = false;
            m_delayPending = false;
        } else {
            m_delayReferenceTime = TECurrentDateTime;
        }
    }
    // The next period counts from the actual call, not the due time: a period of 10 s with steps
    // of 4 s, started at 0, repeats at 12 and 24. A repetition dropped by the count condition also
    // moves the time on.
    if (m_cyclicActive && TECurrentDateTime >= m_lastCyclicTime + m_period) {
        trigger(m_storedRecord);
        m_lastCyclicTime = TECurrentDateTime;
    }
    for (auto& output : m_outputs) {
        if (output->profileInProgress() && output->processProfile(TECurrentDateTime)) {
            markExperimentChanged();
        }
    }
}

void Trigger::markExperimentChanged()
{
    TEExperiment_t* experiment = findExperimentRecord(m_experiment);
    if (experiment != nullptr) {
        experiment->pluginOutputChanged = 1;
        experiment->stateChanged = 1;
    }
}

void Trigger::resetParams()
{
    for (auto& input : m_inputs) {
        input->reset();
    }
    for (auto& output : m_outputs) {
        output->reset();
    }
    for (auto& update : m_updates) {
        update->reset();
    }
}

// Delay, period and count condition are kept, so the trigger can fire again in a further run. The
// stored record is let go because it belongs to the engine core.
void Trigger::reset()
{
    m_cyclicActive = false;
    m_lastCyclicTime = 0.0;
    m_remainingDelay = 0.0;
    m_delayReferenceTime = 0.0;
    m_delayElapsed = false;
    m_delayPending = false;
    m_storedRecord = nullptr;
    for (auto& output : m_outputs) {
        output->disableProfile();
    }
    resetParams();
}

void Trigger::deactivateConstraint(QUORValue* value)
{
    // The cast answers null for a null pointer as well as for a value of another class, so one
    // test covers both.
    QUOROutputItem* update = dynamic_cast<QUOROutputItem*>(value);
    if (update == nullptr) {
        throw std::runtime_error("deactivateConstraintForcing called with an invalid constraint pointer");
    }
    update->deactivateConstraint();
}

}  // namespace quorng
