/*
 * Decides which actions of an experiment count as global and then checks one action at a time,
 * sending each finding to the error handler as an Error followed by Infos that name the place.
 * Marking and checking are separate entry points; the profile and identifier checks read the
 * action's global flag, so the marking belongs before the checks. The check of an action calls the
 * specialised checkers of other modules in a fixed order and adds its own rules for profiles,
 * observation identifiers, run start time and run timing. The pass structure carries the settings
 * in, and collects the labels of global actions across calls.
 */
#include "DRActionConsistency.h"

#include <cstdio>

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRActionParameterChecks.h"
#include "DRActionReferenceChecks.h"
#include "DRComputedParameterChecks.h"
#include "DRDataHandler.h"
#include "DRDataflowChecks.h"
#include "DRErrorHandler.h"
#include "DRFlowValueChecks.h"
#include "DRLabelChecks.h"
#include "DRPIDChecks.h"
#include "DRUpdateChecks.h"
#include "DRVariableChecks.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

namespace {

// Room for a formatted time.
enum { DR_TIME_TEXT_SIZE = 128 };

// Stands in messages for the time of a run action without a delta time, which the timing check
// counts as zero.
const char DR_NO_DELTA_TIME[] = "<00:00:00>";

int DRIsBlockOrSequence(const DRAction_t *action)
{
    return action->type == DR_ACTION_TYPE_BLOCK || action->type == DR_ACTION_TYPE_SEQUENCE;
}

// Marks the described parameters, not the entries of the action, so whatever else refers to the
// same parameter sees the mark too. Entries whose parameter is not found are skipped.
void DRMarkCommandParameters(const char *experiment, DRAction_t *action)
{
    for (int i = 0; i < action->nrOfParameters; i++) {
        DRParameter_s *parameter = DRGetParameterAC(experiment, action->parameter[i], action);
        if (parameter != nullptr) {
            parameter->isCommandParameter = 1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Profiles and observation identifiers

void DRCheckProfiles(const DRAction_t *action, const char *experiment)
{
    // A BLOCK or SEQUENCE may have profiles even when it is not global; an action of another type
    // needs the global flag.
    if (action->isGlobal || DRIsBlockOrSequence(action)) {
        return;
    }
    // One Error at most: an action with both kinds of profile is reported for its power profile
    // alone.
    const char *format = action->nrOfPowerProfile > 0      ? "Power profile not allowed on action %s"
                         : action->nrOfDataRateProfile > 0 ? "Data rate profile not allowed on action %s"
                                                           : nullptr;
    if (format == nullptr) {
        return;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, action->label);
    DRReportInfo("Profiles only allowed on global actions,");
    DRReportInfo("or on actions of type BLOCK or SEQUENCE");
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In action of experiment %s", experiment);
}

void DRCheckObservationIds(const DRAction_t *action, const char *experiment)
{
    // DRIsCommandAction covers OBCP as well as COMMAND, so an OBCP with observation identifiers
    // passes too.
    if (action->nrOfObsIds == 0 || DRIsBlockOrSequence(action) || DRIsCommandAction(action->type)) {
        return;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Observation ID not allowed on action %s", action->label);
    DRReportInfo("Observation IDs only allowed on actions");
    DRReportInfo("of type BLOCK, SEQUENCE or COMMAND");
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In action of experiment %s", experiment);
}

// ---------------------------------------------------------------------------------------------
// Run start time and run timing

int DRIsListedParameter(const char *experiment, DRAction_t *action, const DRParameter_s *parameter)
{
    // Entries are compared by the label of the parameter they describe, not by the name written in
    // the call, so an entry that uses another name for the parameter still matches.
    for (int i = 0; i < action->nrOfParameters; i++) {
        if (QUORCompareLabels(DRGetCallParameterLabel(experiment, action->parameter[i], action), parameter->label)) {
            return 1;
        }
    }
    return 0;
}

// Why a run start time parameter can not be used: an Info (filled with the argument) and a rule.
struct DRRunStartFault {
    // The info is used as a format string with the argument, which is therefore an empty string,
    // not null, when the info has no %s. The rule is printed as it stands and may be null.
    const char *info;
    const char *argument;
    const char *rule;
};

// Answers 1 when the run start time parameter can be used, else 0 with the reason (none when
// the parameter does not exist).
int DRJudgeRunStartParameter(const char *experiment, DRAction_t *action, DRRunStartFault *fault)
{
    // An unknown name answers 0 with the fault untouched, so the caller prints its Error and the
    // action context without a reason.
    const DRParameter_s *parameter = DRGetParameterL(experiment, action->runStartTime, action);
    if (parameter == nullptr) {
        return 0;
    }
    const int raw = parameter->rawType;
    double seconds = 0.0;
    // The tests run in order and the first one that fails gives the reason. A state parameter of
    // raw type STRING, for example, is reported as a state parameter and its raw type is not
    // mentioned.
    if (parameter->stateParameter == DR_STATE_PARAM_YES) {
        *fault = {"State parameters are not allowed here", "", nullptr};
    } else if (!DRIsListedParameter(experiment, action, parameter)) {
        *fault = {"Parameter is not an action parameter", "", nullptr};
    } else if (raw == DR_RAW_BOOL || raw == DR_RAW_ENUM || raw == DR_RAW_OCTET || raw == DR_RAW_STRING) {
        *fault = {"Parameter has invalid raw type %s", DRGetEnumerationLabel(DR_ENUM_RAW_TYPE, raw),
                  "Raw type must be UINT|INT|REAL|DATE|TIME"};
    } else if (parameter->engType == DR_ENG_TEXT) {
        *fault = {"Parameter has invalid engineering type %s", DRGetEnumerationLabel(DR_ENUM_ENG_TYPE, DR_ENG_TEXT),
                  "Engineering type must be UINT|INT|REAL"};
    } else if (parameter->hasUnit && !QUORConvertValue(parameter->unit, "seconds", &seconds, 0.0)) {
        *fault = {"Parameter has invalid unit %s", parameter->unit, nullptr};
    } else {
        // A parameter without a unit gets here without a conversion. With a unit, only the success
        // of the conversion to seconds matters; the converted number is not used.
        return 1;
    }
    return 0;
}

// The run start time parameter; answers 0 after its Error and Infos.
int DRCheckRunStartTime(const char *experiment, DRAction_t *action)
{
    // Starts with null texts because the judge may answer 0 without giving a reason, and the tests
    // below rely on that.
    DRRunStartFault fault = {nullptr, nullptr, nullptr};
    if (!action->hasRunStartTime || DRJudgeRunStartParameter(experiment, action, &fault)) {
        return 1;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid run start time parameter %s", action->runStartTime);
    if (fault.info != nullptr) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, fault.info, fault.argument);
    }
    if (fault.rule != nullptr) {
        DRReportInfo(fault.rule);
    }
    DRReportActionContext(action->label, experiment);
    return 0;
}

// The text must have room for DR_TIME_TEXT_SIZE characters, since the function gets only a pointer
// and cannot tell the size itself.
void DRFormatRunTime(const DRActionCall_t *run, double time, char *text)
{
    if (run->hasDeltaTime) {
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 1, text, time);
    } else {
        QUORStringCopy(text, DR_TIME_TEXT_SIZE, DR_NO_DELTA_TIME);
    }
}

// Delta times are not negative; for runs at times from the start they do not go back.
void DRCheckRunTiming(const char *experiment, const DRAction_t *action)
{
    // Only for these run types is a delta time compared with the one before it. For other types,
    // delta times of 10 and then 5 seconds are accepted.
    const int fromStart = action->runType == DR_RUN_PARALLEL || action->runType == DR_RUN_ABSOLUTE;
    char text[DR_TIME_TEXT_SIZE];
    char previousText[DR_TIME_TEXT_SIZE];
    double previous = 0.0;
    for (int i = 0; i < action->nrOfRunActions; i++) {
        const DRActionCall_t *run = action->runAction[i];
        // A missing delta time counts as 0, not as the time of the previous run. In a PARALLEL
        // action with runs at 5 seconds, 10 seconds and no delta time, the third run is reported,
        // because 0 is before 10.
        const double time = run->hasDeltaTime ? run->deltaTime : 0.0;
        DRFormatRunTime(run, time, text);
        // The check ends at the first finding, so an action gets at most one timing Error.
        if (time < 0.0) {
            DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Negative delta time %s for run action %s", text,
                                 run->action);
            DRReportActionContext(action->label, experiment);
            return;
        }
        // Equal times pass, so several runs may start together. The test on i also keeps
        // previousText from being read before the first round has filled it.
        if (fromStart && i > 0 && time < previous) {
            DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Delta time %s before previous time %s", text,
                                 previousText);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In run action %s", run->action);
            DRReportActionContext(action->label, experiment);
            return;
        }
        previous = time;
        QUORStringCopy(previousText, sizeof(previousText), text);
    }
}

void DRCheckRuns(const char *experiment, DRAction_t *action)
{
    // Timing is checked only when the start time parameter is absent or usable. The calls
    // themselves are checked in either case.
    if (DRCheckRunStartTime(experiment, action)) {
        DRCheckRunTiming(experiment, action);
    }
    for (int i = 0; i < action->nrOfRunActions; i++) {
        DRCheckActionCall(action->runAction[i], DR_REFERENCE_RUN_ACTION, experiment, action->label, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Identifiers

void DRCheckGlobalAction(const char *experiment, const DRAction_t *action, DRFirstPass_t *pass)
{
    // A COMMAND or OBCP is handled here even when the settings do not make commands global.
    if (!action->isGlobal && !DRIsCommandAction(action->type)) {
        return;
    }
    if (DRIsSettingOn(CHECK_GLOBAL_ACTION) && !QUORCheckIfGlobalID(action->label)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid global action %s in exp %s", action->label,
                             experiment);
        DRReportInfo("Global identifiers have limited length");
    }
    // The label is added even if it was just reported as invalid or the identifier check is
    // switched off. The list does not depend on that setting.
    if (pass->checkGlobalList) {
        DRAppendLabelEntry(&pass->globalActions, &pass->nrOfGlobalActions, action->label);
    }
}

}  // namespace

void DRMarkGlobalActions(DRExperiment_t *experiment, const DRFirstPass_t *pass)
{
    const char *label = experiment->label;
    for (int i = 0; i < experiment->nrOfActions; i++) {
        DRAction_t *action = experiment->action[i];
        switch (action->type) {
        case DR_ACTION_TYPE_SEQUENCE:
            if (pass->sequenceIsGlobal) {
                DRMarkActionGlobal(label, action);
            }
            break;
        case DR_ACTION_TYPE_COMMAND:
        case DR_ACTION_TYPE_OBCP:
            // Done whatever commandIsGlobal says: the mark on the parameters depends on the action
            // type alone.
            DRMarkCommandParameters(label, action);
            if (pass->commandIsGlobal) {
                DRMarkActionGlobal(label, action);
            }
            break;
        case DR_ACTION_TYPE_BLOCK:
            // A block has no setting of its own; it follows the setting for commands, and only
            // when the search through its calls, started at depth 0, finds such a command.
            if (pass->commandIsGlobal && DRBlockCallsMTLCommands(action, label, 0)) {
                DRMarkActionGlobal(label, action);
            }
            break;
        case DR_ACTION_TYPE_MODELLING:
        case DR_ACTION_TYPE_MODELLING_BLOCKING:
            DRMarkActionGlobal(label, action);
            break;
        default:
            break;
        }
    }
}

// None of the checks stops the others, so one action can give findings from several of them in a
// single call.
void DRCheckActionConsistency(DRExperiment_t *experiment, DRAction_t *action, DRFirstPass_t *pass)
{
    const char *label = experiment->label;
    DRCheckActionType(action, label, action->label);
    if (action->hasSubsystem && QUORCompareLabels(action->subsystem, label)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Sub-system %s same as parent experiment", action->subsystem);
        DRReportActionContext(action->label, label);
    }
    DRCheckActionParameters(action, label, action->label);
    DRCheckInternalVariables(action, label, action->label);
    DRCheckComputedParameters(action, label, action->label);
    DRCheckRepeatResource(action, label, action->label);
    DRCheckDataflow(experiment, action, nullptr, nullptr, DR_FLOW_OF_ACTION, label, action->label);
    DRCheckPIDRouting(experiment, action, nullptr, nullptr, nullptr, DR_PID_ACTION, label, action->label, "", 0, 0);
    // The count is passed by address, unlike in the update checks below, so the callee is able to
    // change the length of the action's list.
    DRCheckFlowValueList(&action->nrOfDataRateIncreases, action->dataRateIncrease, DR_FLOW_LIST_ACTION_INCREASE,
                         experiment, nullptr, nullptr, action, label, action->label, nullptr);
    DRCheckFlowValueList(&action->nrOfDataVolumes, action->dataVolume, DR_FLOW_LIST_ACTION_VOLUME, experiment, nullptr,
                         nullptr, action, label, action->label, nullptr);
    DRCheckProfiles(action, label);
    DRCheckObservationIds(action, label);
    DRCheckUpdateChange(action->nrOfUpdatesAtStart, action->updateAtStart, action, DR_UPDATES_AT_START, label,
                        action->label);
    DRCheckUpdateChange(action->nrOfUpdatesWhenReady, action->updateWhenReady, action, DR_UPDATES_WHEN_READY, label,
                        action->label);
    // Holds two labels and a few words, which fits the room for three labels that the size allows;
    // snprintf would cut a longer text instead of writing past the end.
    char place[DR_PLACE_TEXT_SIZE];
    snprintf(place, sizeof(place), "exp %s action %s", label, action->label);
    DRCheckConstraintReferences(label, action->nrOfConstraints, action->constraint, place);
    DRCheckRuns(label, action);
    DRCheckGlobalAction(label, action, pass);
}
