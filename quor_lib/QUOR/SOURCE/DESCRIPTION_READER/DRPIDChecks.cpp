/*
 * Decides whether a packet identifier can be delivered along its data flow, and checks the PID
 * enable flags of a mode. A routing check packs its arguments into one record, finds the flow that
 * carries the PID, reads the PID, looks up its definition in the experiment and then follows the
 * flow to a data store of the target experiment. The order matters: a route can settle the answer
 * before the PID is read, and the definition supplies the store ID for the last step. Faults are
 * reported as an error with info lines, ending in the routing context unless the PID was given
 * explicitly.
 */
#include "DRPIDChecks.h"

#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "DRErrorHandler.h"
#include "QUORStringUtils.h"

namespace {

// One routing check with its arguments.
struct DRPIDCheck {
    DRExperiment_t *experiment;
    DRAction_t *action;
    DRModule_t *module;
    DRModuleState_t *moduleState;
    DRFlowDefinition_t *flowDefinition;
    // A DRPIDRoutingKind_t value. It selects the record that supplies the PID, the route and the
    // wording of the context lines.
    int kind;
    const char *experimentLabel;
    const char *label;
    const char *stateLabel;
    // When set, DRCheckedPID answers explicitPID and DRReportRoutingContext prints nothing; the
    // route is still chosen by kind.
    int isExplicit;
    int explicitPID;
};

// The flow that carries the PID.
struct DRPIDRoute {
    // Only DR_FLOW_TO and DR_FLOW_TO_DS are followed to a target; DRCheckRoute ends at other types
    // before it reads target.
    int flowType;
    const char *target;
    int mandatory;  // a route that cannot be followed is a fault
};

// How the search for a route ended. DRCheckPIDRouting goes on only with DR_ROUTE_FOUND; it answers
// 1 for DR_ROUTE_NOT_NEEDED and 0 for DR_ROUTE_FAULT, which has been reported by then.
typedef enum {
    DR_ROUTE_FOUND,
    DR_ROUTE_NOT_NEEDED,  // routed without further checks
    DR_ROUTE_FAULT
} DRRouteOutcome_t;

// The subject line of the context of action, module and flow-definition PIDs.
const char *const DR_ITEM_ROUTING_CONTEXT[] = {nullptr,
                                               nullptr,
                                               "In PID routing of action %s",
                                               "In PID routing of module %s",
                                               "In auxiliary PID routing of module %s",
                                               nullptr,
                                               nullptr,
                                               "In PID routing of dataflow definition %s"};

// Prints the closing info lines of a fault. afterDefinitions is 1 when the PID definition was not
// found: the line before has then named the experiment, so the experiment and item contexts leave
// it out. The module-state context names it in both cases.
void DRReportRoutingContext(const DRPIDCheck *check, int afterDefinitions)
{
    if (check->isExplicit) {
        return;
    }
    const int auxiliary = check->kind == DR_PID_EXPERIMENT_AUX || check->kind == DR_PID_MODULE_STATE_AUX;
    switch (check->kind) {
    case DR_PID_EXPERIMENT:
    case DR_PID_EXPERIMENT_AUX:
        if (afterDefinitions) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE,
                          auxiliary ? "In experiment auxiliary PID routing" : "In experiment default PID routing");
        } else {
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE,
                                auxiliary ? "In auxiliary PID routing of experiment %s" : "In PID routing of experiment %s",
                                check->experimentLabel);
        }
        return;
    case DR_PID_MODULE_STATE:
    case DR_PID_MODULE_STATE_AUX:
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE,
                            auxiliary ? "In auxiliary PID routing of module state %s" : "In PID routing of module state %s",
                            check->stateLabel);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In module %s of experiment %s", check->label,
                             check->experimentLabel);
        return;
    default:
        // The table is indexed by kind. Its null entries 0, 1, 5 and 6 are the kinds handled by
        // the cases above, so a new kind needs either a case or an entry at its own number.
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, DR_ITEM_ROUTING_CONTEXT[check->kind], check->label);
        if (!afterDefinitions) {
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In experiment %s", check->experimentLabel);
        }
        return;
    }
}

// A fault of the route (steps after the PID definition was found), with one Info before the context.
int DRRouteFault(const DRPIDCheck *check, const char *error, const char *info, const char *infoText)
{
    // The answer is always 0, so that DRCheckRoute can return the call directly as its own result.
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    if (info != nullptr) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, infoText);
    }
    DRReportRoutingContext(check, 0);
    return 0;
}

// Reads the PID from the record that kind selects; that record must not be null unless the PID is
// explicit. A negative result means that no PID is given.
int DRCheckedPID(const DRPIDCheck *check)
{
    if (check->isExplicit) {
        return check->explicitPID;
    }
    switch (check->kind) {
    case DR_PID_EXPERIMENT:
        return check->experiment->dataflowPID;
    case DR_PID_EXPERIMENT_AUX:
        return check->experiment->dataflowAuxPID;
    case DR_PID_ACTION:
        return check->action->pid;
    case DR_PID_MODULE:
        return check->module->pid;
    case DR_PID_MODULE_AUX:
        return check->module->auxPid;
    case DR_PID_MODULE_STATE:
        return check->moduleState->pid;
    case DR_PID_MODULE_STATE_AUX:
        return check->moduleState->auxPid;
    default:
        return check->flowDefinition->pid;
    }
}

// A flow definition that names an experiment routes to it as a flow TO.
DRRouteOutcome_t DRFlowDefinitionRoute(const DRFlowDefinition_t *definition, DRPIDRoute *route)
{
    if (definition == nullptr || !DRFlowDefinitionNamesExperiment(definition->type)) {
        return DR_ROUTE_NOT_NEEDED;
    }
    route->flowType = DR_FLOW_TO;
    route->target = definition->experiment;
    return DR_ROUTE_FOUND;
}

// The experiment's own flow is never mandatory. A flow to a flow definition is resolved one step
// further: if the definition is missing or names no experiment, no route is needed, else the route
// leads to the named experiment.
DRRouteOutcome_t DRExperimentRoute(const DRExperiment_t *experiment, DRPIDRoute *route)
{
    route->mandatory = 0;
    if (experiment->dataflowType == DR_FLOW_TO_FLOW) {
        return DRFlowDefinitionRoute(DRFindFlowDefinition(experiment, experiment->dataflowFlow), route);
    }
    route->flowType = experiment->dataflowType;
    route->target = experiment->dataflowTarget;
    return DR_ROUTE_FOUND;
}

// A definition of one of the two types with an experiment PID routes to the experiment it names.
// The others borrow the route of the owning experiment, which must then have a flow to an
// experiment, a data store or a flow definition. The fault is reported before the PID is read, so
// it also arises when the definition has no PID.
DRRouteOutcome_t DRFlowDefinitionPIDRoute(const DRPIDCheck *check, DRPIDRoute *route)
{
    const DRFlowDefinition_t *definition = check->flowDefinition;
    const DRExperiment_t *experiment = check->experiment;
    route->mandatory = 0;
    if (definition->type == DR_FLOWDEF_LOCAL_TO_EXP_PID || definition->type == DR_FLOWDEF_TO_EXP_PID) {
        route->flowType = DR_FLOW_TO;
        route->target = definition->experiment;
        return DR_ROUTE_FOUND;
    }
    if (experiment->dataflowType == DR_FLOW_TO || experiment->dataflowType == DR_FLOW_TO_DS ||
        experiment->dataflowType == DR_FLOW_TO_FLOW) {
        return DRExperimentRoute(experiment, route);
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Experiment %s has no dataflow experiment", check->experimentLabel);
    return DR_ROUTE_FAULT;
}

// 1 when a state before the module state in its module's list has a main (or auxiliary) PID.
int DREarlierStateHasPID(const DRModule_t *module, const DRModuleState_t *moduleState, int auxiliary)
{
    // The walk ends at the module state itself, so its own PID does not count. PID 0 counts as
    // given; only negative numbers mean none.
    for (int i = 0; i < module->nrOfModuleStates && module->moduleState[i] != moduleState; i++) {
        if ((auxiliary ? module->moduleState[i]->auxPid : module->moduleState[i]->pid) >= 0) {
            return 1;
        }
    }
    return 0;
}

// Looks at the main PIDs of the whole list, later states included, unlike DREarlierStateHasPID.
int DRAnyStateHasPID(const DRModule_t *module)
{
    for (int i = 0; i < module->nrOfModuleStates; i++) {
        if (module->moduleState[i]->pid >= 0) {
            return 1;
        }
    }
    return 0;
}

// Whether the PID of a record with its own data flow must be routable.
int DRIsRoutingMandatory(const DRPIDCheck *check)
{
    // A PID is optional when another PID of the same module takes precedence. With a module pid of
    // -1 and state pids -1, 5 and 7, the route of the second state is mandatory, but that of the
    // third is not, because 5 comes before it. A state's auxiliary PID also gives way to the main
    // PID of any state in the module. Actions, main module PIDs and other kinds reaching this
    // point are always mandatory.
    const DRModule_t *module = check->module;
    switch (check->kind) {
    case DR_PID_MODULE_AUX:
        return module->pid < 0;
    case DR_PID_MODULE_STATE:
        return module->pid < 0 && !DREarlierStateHasPID(module, check->moduleState, 0);
    case DR_PID_MODULE_STATE_AUX:
        return module->pid < 0 && !DRAnyStateHasPID(module) && !DREarlierStateHasPID(module, check->moduleState, 1);
    default:
        return 1;
    }
}

// Flow definitions and experiments have their own rules. An action uses its own data flow, while
// module states share the flow of their module, so module must be set for the state kinds as well.
DRRouteOutcome_t DRFindRoute(const DRPIDCheck *check, DRPIDRoute *route)
{
    if (check->kind == DR_PID_FLOW_DEFINITION) {
        return DRFlowDefinitionPIDRoute(check, route);
    }
    if (check->kind == DR_PID_EXPERIMENT || check->kind == DR_PID_EXPERIMENT_AUX) {
        return DRExperimentRoute(check->experiment, route);
    }
    const int ownType = check->kind == DR_PID_ACTION ? check->action->dataflowType : check->module->dataflowType;
    // Without a flow of its own, or with one to a flow definition, the record takes the
    // experiment's route. That route is not mandatory, so a flow that leads to no mass memory is
    // then no fault.
    if (ownType == DR_FLOW_NONE || ownType == DR_FLOW_TO_FLOW) {
        return DRExperimentRoute(check->experiment, route);
    }
    route->flowType = ownType;
    route->target = check->kind == DR_PID_ACTION ? check->action->dataflowTarget : check->module->dataflowTarget;
    route->mandatory = DRIsRoutingMandatory(check);
    return DR_ROUTE_FOUND;
}

// Answers the experiment's definition of the PID, or null after the fault.
const DRPID_t *DRFindDefinitionOfPID(const DRPIDCheck *check, int pid)
{
    const DRPID_t *definition = DRFindPIDDefinition(check->experiment, pid);
    if (definition != nullptr) {
        return definition;
    }
    DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid routing of PID %d", pid);
    // Tells an experiment without PID definitions from one that lacks just this number.
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE,
                        check->experiment->nrOfPIDs == 0 ? "Experiment %s has no PID definitions"
                                                         : "PID definition not found in experiment %s",
                        check->experimentLabel);
    DRReportRoutingContext(check, 1);
    return nullptr;
}

// The data store that the PID definition names must belong to the experiment.
int DRCheckRoutedStore(const DRPIDCheck *check, const DRPID_t *definition, const DRExperiment_t *target,
                       const char *targetLabel)
{
    // The store is sought by ID among the target's stores, not among those of the experiment that
    // sends the PID.
    const DRDataStore_t *store = DRFindDataStoreById(target, definition->dataStoreId);
    if (store == nullptr) {
        DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid routing of PID %d", definition->number);
        DRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Default PID data store ID %d not defined", definition->dataStoreId);
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In mass memory %s of PID dataflow", targetLabel);
        DRReportRoutingContext(check, 0);
        return 0;
    }
    // For an own store the label itself must equal the label of the sending experiment; for a
    // store of another experiment it is ownerExperiment that must match. Stores with another kind
    // of owner pass.
    if (store->owner == DR_OWNER_OWN && !QUORCompareLabels(store->label, check->experimentLabel)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Incompatible PID data store experiment %s", store->label);
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "For implicit data store in mass memory %s", targetLabel);
        DRReportRoutingContext(check, 0);
        return 0;
    }
    if (store->owner == DR_OWNER_OTHER_EXPERIMENT && !QUORCompareLabels(store->ownerExperiment, check->experimentLabel)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Incompatible PID data store experiment %s",
                            store->ownerExperiment);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "For data store %s in mass memory %s", store->label,
                             targetLabel);
        DRReportRoutingContext(check, 0);
        return 0;
    }
    return 1;
}

// Follows the route in steps, each relying on the one before. Where the route cannot be followed,
// an optional one counts as routed and a mandatory one is a fault. Once the target has data stores
// this difference ends: a missing or foreign store is a fault for optional routes too.
int DRCheckRoute(const DRPIDCheck *check, const DRPIDRoute *route, const DRPID_t *definition)
{
    // Tested first because it concerns the sending experiment: when its data flow type is mass
    // memory, the flow type of the route no longer matters.
    if (check->experiment->dataflowType == DR_FLOW_MASS_MEMORY) {
        return route->mandatory ? DRRouteFault(check, "PID routing not allowed on mass memory", nullptr, nullptr) : 1;
    }
    if (route->flowType != DR_FLOW_TO && route->flowType != DR_FLOW_TO_DS) {
        return route->mandatory ? DRRouteFault(check, "PID routing not allowed on experiment",
                                               "No dataflow to mass memory defined", nullptr)
                                : 1;
    }
    const DRExperiment_t *target = DRGetExperimentL(route->target);
    // A target label that names no known experiment ends the check here without a finding.
    if (target == nullptr) {
        return 1;
    }
    if (target->nrOfDataStores == 0) {
        return route->mandatory ? DRRouteFault(check, "PID routing needs data stores in mass memory",
                                               "In mass memory %s of PID dataflow", route->target)
                                : 1;
    }
    return DRCheckRoutedStore(check, definition, target, route->target);
}

void DRReportModeContext(const char *experimentLabel, const char *modeLabel)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In mode %s in exp %s", modeLabel, experimentLabel);
}

// Looks only at the flags before position, so the first use of a number is accepted and each later
// one is a duplicate. For PIDs 7, 9, 7 only position 2 answers 1.
int DREarlierFlagNames(DRPIDFlag_t **flags, int position)
{
    for (int i = 0; i < position; i++) {
        if (flags[i]->pid == flags[position]->pid) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Runs the steps in order: route, PID, definition, target store. Each may end the check, and the
// helpers do the reporting, so the result is only passed on here.
int DRCheckPIDRouting(DRExperiment_t *experiment, DRAction_t *action, DRModule_t *module,
                      DRModuleState_t *moduleState, DRFlowDefinition_t *flowDefinition, int kind,
                      const char *experimentLabel, const char *label, const char *stateLabel, int isExplicit,
                      int explicitPID)
{
    const DRPIDCheck check = {experiment, action,          module, moduleState, flowDefinition, kind,
                              experimentLabel, label, stateLabel, isExplicit, explicitPID};
    // Starts as an optional route without a target; DRFindRoute fills it in, and it is read only
    // after DR_ROUTE_FOUND.
    DRPIDRoute route = {DR_FLOW_NONE, nullptr, 0};
    const DRRouteOutcome_t outcome = DRFindRoute(&check, &route);
    if (outcome != DR_ROUTE_FOUND) {
        return outcome == DR_ROUTE_NOT_NEEDED;
    }
    const int pid = DRCheckedPID(&check);
    // A negative PID means there is nothing to route. An explicit PID goes through the same test.
    if (pid < 0) {
        return 1;
    }
    const DRPID_t *definition = DRFindDefinitionOfPID(&check, pid);
    // The definition is tested first because DRCheckRoute passes it on to be dereferenced.
    return definition != nullptr && DRCheckRoute(&check, &route, definition);
}

void DRCheckPIDEnableFlags(int nrOfFlags, DRPIDFlag_t **flags, DRExperiment_t *experiment,
                           const char *experimentLabel, const char *modeLabel)
{
    if (nrOfFlags <= 0) {
        return;
    }
    // One error covers the whole list here; the loop would otherwise report every flag as
    // undefined.
    if (experiment->nrOfPIDs == 0) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid use of PID enable flags");
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "No PID definitions found for experiment");
        DRReportModeContext(experimentLabel, modeLabel);
        return;
    }
    for (int i = 0; i < nrOfFlags; i++) {
        const int pid = static_cast<int>(flags[i]->pid);
        if (DRFindPIDDefinition(experiment, pid) == nullptr) {
            DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid PID number %d in enable flags", pid);
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "PID number not defined in experiment");
            DRReportModeContext(experimentLabel, modeLabel);
        } else if (DREarlierFlagNames(flags, i)) {
            DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "Duplicate PID number %d in enable flags", pid);
            DRReportModeContext(experimentLabel, modeLabel);
        }
    }
}
