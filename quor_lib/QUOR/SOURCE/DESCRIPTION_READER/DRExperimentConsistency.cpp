/*
 * Runs the per-experiment checks of the description reader over records that have already been
 * read, reporting faults and carrying on with the next check. DRCheckExperimentConsistency drives
 * the pass from the global references over fields of view, parameters, modules and modes to
 * actions, constraints and flows. Several helpers follow one pattern: they check record by record
 * and then test the labels of the whole list for duplicates. The pass also writes to the records,
 * as with noCommandUse, and collects labels in the DRFirstPass_t that the caller hands on from one
 * experiment to the next.
 */
#include "DRExperimentConsistency.h"

#include <cstdio>

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRActionConsistency.h"
#include "DRActionReferenceChecks.h"
#include "DRConstraintChecks.h"
#include "DRDataHandler.h"
#include "DRDataflowChecks.h"
#include "DRErrorHandler.h"
#include "DRFOVChecks.h"
#include "DRFlowValueChecks.h"
#include "DRLabelChecks.h"
#include "DRModuleHierarchyChecks.h"
#include "DRModuleStateSetChecks.h"
#include "DRPIDChecks.h"
#include "DRParameterChecks.h"
#include "DRParameterValueChecks.h"
#include "DRPowerParameterChecks.h"
#include "QUORStringUtils.h"

namespace {

const char DR_GLOBAL_ID_INFO[] = "Global identifiers have limited length";

// A null parameter means that none was given, which is allowed. The lookup is made without an
// action.
void DRCheckDataflowStateParameter(const char *experiment, const char *parameter)
{
    if (parameter != nullptr && DRGetParameterL(experiment, parameter, nullptr) == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                             "Cannot find dataflow state parameter: %s for experiment: %s", parameter, experiment);
    }
}

// The name is only reported; the rest of the pass still runs on the experiment.
void DRCheckReservedName(const char *experiment)
{
    if (QUORCompareLabels(experiment, "SHARED") || QUORCompareLabels(experiment, "HK")) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Experiment %s matching a reserved name", experiment);
    }
}

// Values are checked one record at a time, but labels need the whole list, since a duplicate shows
// only in comparison with the others. Areas get the label check alone.
void DRCheckFOVs(DRExperiment_t *experiment)
{
    for (int i = 0; i < experiment->nrOfFOVs; i++) {
        DRCheckFOVValues(experiment->fov[i], experiment->label, experiment->fov[i]->label);
    }
    DRCheckRecordLabels(experiment->fov, experiment->nrOfFOVs, DR_LABELS_FOVS, experiment->label, nullptr);
    DRCheckRecordLabels(experiment->area, experiment->nrOfAreas, DR_LABELS_AREAS, experiment->label, nullptr);
}

// Parameters of SEQUENCE, COMMAND and OBCP actions are used in commanding; no other is.
void DRMarkCommandUse(DRExperiment_t *experiment)
{
    // The flag is negative: each parameter starts as not used in commanding, and the second loop
    // clears the flag for those named by a commanding action. Finishing this loop first makes the
    // result depend on the present actions alone, whatever the flag held before.
    for (int i = 0; i < experiment->nrOfParameters; i++) {
        experiment->parameter[i]->noCommandUse = 1;
    }
    for (int a = 0; a < experiment->nrOfActions; a++) {
        DRAction_t *action = experiment->action[a];
        // The type test stands in the loop condition, so the body is not entered for other
        // actions.
        for (int i = 0; DRIsCommandingAction(action->type) && i < action->nrOfParameters; i++) {
            DRParameter_s *parameter = DRGetParameterAC(experiment->label, action->parameter[i], action);
            if (parameter != nullptr) {
                parameter->noCommandUse = 0;
            }
        }
    }
}

void DRCheckModuleStates(DRExperiment_t *experiment, DRModule_t *module)
{
    const char *label = experiment->label;
    char place[DR_PLACE_TEXT_SIZE];
    for (int s = 0; s < module->nrOfModuleStates; s++) {
        DRModuleState_t *state = module->moduleState[s];
        // The routine is called twice because its kind argument selects which identifier of the
        // state is checked, the plain or the AUX one.
        DRCheckPIDRouting(experiment, nullptr, module, state, nullptr, DR_PID_MODULE_STATE, label, module->label,
                          state->label, 0, 0);
        DRCheckPIDRouting(experiment, nullptr, module, state, nullptr, DR_PID_MODULE_STATE_AUX, label, module->label,
                          state->label, 0, 0);
        DRCheckMSParameters(state, label, module->label, state->label);
        DRCheckFlowValueList(&state->nrOfDataRates, state->dataRate, DR_FLOW_LIST_MODULE_STATE, experiment, module,
                             state, nullptr, label, module->label, state->label);
        // The text is refilled for each state and names the origin of a fault: state S of module M
        // in experiment E gives "exp E module M MS S". A text longer than the buffer is cut off by
        // snprintf, which shortens the message but does not affect the check.
        snprintf(place, sizeof(place), "exp %s module %s MS %s", label, module->label, state->label);
        DRCheckConstraintReferences(label, state->nrOfConstraints, state->constraint, place);
        // The flag, not the content of repeatAction, tells whether an action was given.
        if (state->hasRepeatAction) {
            DRCheckActionCall(state->repeatAction, DR_REFERENCE_REPEAT_ACTION, label, module->label, state->label);
        }
    }
    // State labels are compared within their own module only, so two modules may use the same
    // state label.
    DRCheckRecordLabels(module->moduleState, module->nrOfModuleStates, DR_LABELS_MODULE_STATES, label, module->label);
}

void DRCheckModules(DRExperiment_t *experiment)
{
    const char *label = experiment->label;
    for (int m = 0; m < experiment->nrOfModules; m++) {
        DRModule_t *module = experiment->module[m];
        DRCheckDataflow(experiment, nullptr, module, nullptr, DR_FLOW_OF_MODULE, label, module->label);
        DRCheckPIDRouting(experiment, nullptr, module, nullptr, nullptr, DR_PID_MODULE, label, module->label, "", 0, 0);
        DRCheckPIDRouting(experiment, nullptr, module, nullptr, nullptr, DR_PID_MODULE_AUX, label, module->label, "", 0,
                          0);
        DRCheckModuleHierarchy(module, label, module->label, 0);
        DRCheckDataflowStateParameter(label, module->dataflowParameter);
        DRCheckModuleStates(experiment, module);
    }
    DRCheckRecordLabels(experiment->module, experiment->nrOfModules, DR_LABELS_MODULES, label, nullptr);
}

// One loop serves both transitions and mode actions; the role tells DRCheckAction which of the two
// a label stands for.
void DRCheckModeActions(const char *experiment, int count, char **labels, int role, const char *mode)
{
    for (int i = 0; i < count; i++) {
        DRCheckAction(labels[i], DR_REFERENCE_MODE, role, experiment, mode, nullptr);
    }
}

void DRCheckModes(DRExperiment_t *experiment)
{
    const char *label = experiment->label;
    char place[DR_PLACE_TEXT_SIZE];
    for (int m = 0; m < experiment->nrOfModes; m++) {
        DRMode_t *mode = experiment->mode[m];
        DRCheckModuleStateList(mode->nrOfModuleStates, mode->moduleState, experiment, label, mode->label);
        DRCheckPIDEnableFlags(mode->nrOfPIDFlags, mode->pidFlag, experiment, label, mode->label);
        DRCheckModeParameters(mode, label, mode->label);
        // The rates of a mode belong to no single module or module state, hence the null context;
        // the mode label goes where the module label stands in the call for module states.
        DRCheckFlowValueList(&mode->nrOfNominalDataRates, mode->nominalDataRate, DR_FLOW_LIST_MODE_NOMINAL, experiment,
                             nullptr, nullptr, nullptr, label, mode->label, nullptr);
        DRCheckFlowValueList(&mode->nrOfEquivalentDataRates, mode->equivalentDataRate, DR_FLOW_LIST_MODE_EQUIVALENT,
                             experiment, nullptr, nullptr, nullptr, label, mode->label, nullptr);
        DRCheckModeActions(label, mode->nrOfTransitions, mode->transition, DR_ROLE_MODE_TRANSITION, mode->label);
        DRCheckModeActions(label, mode->nrOfModeActions, mode->modeAction, DR_ROLE_MODE_ACTION, mode->label);
        snprintf(place, sizeof(place), "exp %s mode %s", label, mode->label);
        DRCheckConstraintReferences(label, mode->nrOfModeConstraints, mode->modeConstraint, place);
    }
    DRCheckRecordLabels(experiment->mode, experiment->nrOfModes, DR_LABELS_MODES, label, nullptr);
}

// Global and command parameters need global identifiers and units.
void DRCheckGlobalParameter(const char *experiment, const DRParameter_s *parameter, DRFirstPass_t *pass)
{
    // Identifier and unit are tested under separate settings, so one parameter can yield both
    // faults.
    if (DRIsSettingOn(CHECK_GLOBAL_PARAM) && !QUORCheckIfGlobalID(parameter->label)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid global parameter %s in exp %s", parameter->label,
                             experiment);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, DR_GLOBAL_ID_INFO);
    }
    if (DRIsSettingOn(CHECK_GLOBAL_UNIT) && parameter->hasUnit && !QUORCheckIfGlobalUnit(parameter->unit)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid global unit %s", parameter->unit);
        DRReportParameterContext(experiment, parameter->label);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, DR_GLOBAL_ID_INFO);
    }
    // The two lists are parallel: entry n of the experiments tells where entry n of the parameters
    // comes from. Both appends therefore have to stay together under the same condition.
    if (pass->checkGlobalList && !parameter->hasAction) {
        DRAppendLabelEntry(&pass->globalParameters, &pass->nrOfGlobalParameters, parameter->label);
        DRAppendLabelEntry(&pass->globalParameterExperiments, &pass->nrOfGlobalParameterExperiments, experiment);
    }
}

// Parameters bound to an action are unique with their action, the others on their own; their
// aliases count as labels.
void DRCheckParameters(DRExperiment_t *experiment, DRFirstPass_t *pass)
{
    const char *label = experiment->label;
    DRLabelEntries_t bound;
    DRLabelEntries_t plain;
    for (int i = 0; i < experiment->nrOfParameters; i++) {
        DRParameter_s *parameter = experiment->parameter[i];
        const int hasAlias = parameter->alias[0] != '\0';
        // A parameter whose action cannot be found goes into neither list. It has no action label
        // to form a pair with, and counting it as a plain parameter could report a duplicate that
        // does not exist.
        const DRAction_t *action = parameter->hasAction ? DRGetActionL(label, parameter->action) : nullptr;
        if (action != nullptr) {
            // The pair is what must be unique: P bound to action A and P bound to action B give
            // two different pairs. An alias forms a pair of its own, so alias Q of one parameter
            // clashes with label Q of another under the same action.
            DRAppendLabelPairEntry(&bound.list, &bound.count, parameter->label, action->label);
            if (hasAlias) {
                DRAppendLabelPairEntry(&bound.list, &bound.count, parameter->alias, action->label);
            }
        } else if (!parameter->hasAction) {
            DRAppendLabelEntry(&plain.list, &plain.count, parameter->label);
            if (hasAlias) {
                DRAppendLabelEntry(&plain.list, &plain.count, parameter->alias);
            }
        }
        DRCheckParameterValues(parameter, label, parameter->label);
        if (parameter->isGlobal || parameter->isCommandParameter) {
            DRCheckGlobalParameter(label, parameter, pass);
        }
    }
    DRCheckLabelReoccurance(bound.list, bound.count, DR_LABELS_BOUND_PARAMETERS, label, nullptr);
    DRCheckLabelReoccurance(plain.list, plain.count, DR_LABELS_PARAMETERS, label, nullptr);
}

// Labels and aliases share one list, so an alias that equals the label of another action is found
// as well. The list is complete only after the loop, hence the test at its end.
void DRCheckActions(DRExperiment_t *experiment, DRFirstPass_t *pass)
{
    DRLabelEntries_t labels;
    for (int i = 0; i < experiment->nrOfActions; i++) {
        DRAction_t *action = experiment->action[i];
        DRAppendLabelEntry(&labels.list, &labels.count, action->label);
        if (action->alias[0] != '\0') {
            DRAppendLabelEntry(&labels.list, &labels.count, action->alias);
        }
        DRCheckActionConsistency(experiment, action, pass);
    }
    DRCheckLabelReoccurance(labels.list, labels.count, DR_LABELS_ACTIONS, experiment->label, nullptr);
}

void DRCheckConstraints(DRExperiment_t *experiment)
{
    for (int i = 0; i < experiment->nrOfConstraints; i++) {
        DRCheckCondition(experiment->constraint[i], experiment->label, experiment->constraint[i]->label);
    }
    DRCheckRecordLabels(experiment->constraint, experiment->nrOfConstraints, DR_LABELS_CONSTRAINTS, experiment->label,
                        nullptr);
}

void DRCheckExperimentFlows(DRExperiment_t *experiment)
{
    const char *label = experiment->label;
    DRCheckDataflow(experiment, nullptr, nullptr, nullptr, DR_FLOW_OF_EXPERIMENT, label, nullptr);
    DRCheckPIDRouting(experiment, nullptr, nullptr, nullptr, nullptr, DR_PID_EXPERIMENT, label, "", "", 0, 0);
    DRCheckPIDRouting(experiment, nullptr, nullptr, nullptr, nullptr, DR_PID_EXPERIMENT_AUX, label, "", "", 0, 0);
    // An empty name means that no factor parameter was given, so there is nothing to look up.
    if (experiment->powerFactorParameter[0] != '\0') {
        DRCheckFactorParameter(experiment, experiment->powerFactorParameter, "Power");
    }
    if (experiment->dataRateFactorParameter[0] != '\0') {
        DRCheckFactorParameter(experiment, experiment->dataRateFactorParameter, "Datarate");
    }
    DRCheckDataflowStateParameter(label, experiment->dataflowParameter);
}

}  // namespace

int DRIsSettingOn(int setting)
{
    return CRGetQUORBooleanSetting(setting) == 1;
}

void DRCheckConstraintReferences(const char *experiment, int count, char **labels, const char *place)
{
    for (int i = 0; i < count; i++) {
        if (DRGetConstraintL(experiment, labels[i]) == nullptr) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown constraint %s", labels[i]);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by %s", place);
        }
    }
}

// The steps return nothing to each other, and a reported fault does not keep the later ones from
// being called. The caller has to initialise pass before the first experiment, because the label
// lists in it are appended to and not cleared here.
void DRCheckExperimentConsistency(DRExperiment_t *experiment, DRFirstPass_t *pass)
{
    const char *label = experiment->label;
    char place[DR_PLACE_TEXT_SIZE];
    DRCheckReservedName(label);
    for (int i = 0; i < experiment->nrOfGlobalActions; i++) {
        DRCheckAction(experiment->globalAction[i], DR_REFERENCE_GLOBAL_ACTION, DR_ROLE_PLAIN, label, nullptr, nullptr);
    }
    snprintf(place, sizeof(place), "exp %s global constraint", label);
    DRCheckConstraintReferences(label, experiment->nrOfGlobalConstraints, experiment->globalConstraint, place);
    DRCheckFOVs(experiment);
    DRMarkCommandUse(experiment);
    // This loop covers the parameters before modules and modes are checked; DRCheckParameters goes
    // over them again later for their values and for unique labels.
    for (int i = 0; i < experiment->nrOfParameters; i++) {
        DRCheckParameter(experiment->parameter[i], label, experiment->parameter[i]->label);
    }
    DRCheckModules(experiment);
    DRCheckModes(experiment);
    DRMarkGlobalActions(experiment, pass);
    DRCheckParameters(experiment, pass);
    DRCheckActions(experiment, pass);
    DRCheckConstraints(experiment);
    DRCheckExperimentFlows(experiment);
}
