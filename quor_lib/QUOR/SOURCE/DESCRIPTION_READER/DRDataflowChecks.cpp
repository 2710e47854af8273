/*
 * Checks one data flow against the experiment at its other end and reports a finding as an Error,
 * mostly with Infos that explain it. DRCheckDataflow copies the source's flow fields into a
 * DRFlowCheck, which the steps pass along and rewrite: a flow definition becomes a TO_DS, an
 * experiment's TO_FLOW a TO. Then come the partner and its role, the rules of the flow type, the
 * downlink figures and the data bus. Later steps rely on what earlier ones filled in, and a 0 from
 * a step ends the check. Two results outlive it: a partner turned into a mass memory, and the
 * source's usesImplicitStore.
 */
#include "DRDataflowChecks.h"

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "DRErrorHandler.h"
#include "DRFlowValueChecks.h"
#include "QUORStringUtils.h"

namespace {

// One data flow under check: its source and, once found, its partner.
struct DRFlowCheck {
    int kind;
    // Set for each kind: for an action, module or flow definition it is the experiment that owns
    // it, whose local memory and own data flow the rules consult.
    DRExperiment_t *experiment;
    DRAction_t *action;
    DRModule_t *module;
    // Read by DRDescribeDefinitionFlow alone, which runs for DR_FLOW_OF_DEFINITION.
    const DRFlowDefinition_t *definition;
    const char *source;  // the experiment label
    const char *item;    // the action, module or flow definition label
    int type;            // flow type; a flow definition is a TO_DS, a resolved TO_FLOW a TO
    const char *target;  // the partner label
    // Label of the data store in the partner, used by TO_DS and FROM_DS; for a flow definition it
    // comes from the definition, not from the experiment.
    const char *store;
    // Label of the flow definition that a TO_FLOW goes through, looked up among the experiment's
    // own definitions.
    const char *flow;
    // Guards dataBus, which is looked up when this is nonzero; cleared for a flow definition, so
    // that the experiment's bus is not checked on its behalf.
    int hasDataBus;
    const char *dataBus;
    // Points into the source's own record, so a result written here stays after the check is gone.
    int *usesImplicitStore;
    int throughFlowDefinition;  // a TO that an experiment's TO_FLOW resolved to
    // Null until DRResolveFlowTarget or DRCheckPartner finds it. The rules for TO, TO_DS, FROM_DS
    // and FROM_FTS use it without a null test, so they may run only after those steps.
    DRExperiment_t *partner;
};

// Turns a missing label into empty text, so that the %s of a message format is never handed a null
// pointer by the callers that use it.
const char *DRText(const char *text)
{
    return text != nullptr ? text : "";
}

// Adds the Info that says where the faulty flow stands. It belongs directly after the Error it
// explains, as the messages are linked by their order alone.
void DRReportReference(const DRFlowCheck *check)
{
    switch (check->kind) {
    case DR_FLOW_OF_EXPERIMENT:
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by experiment %s", check->source);
        return;
    case DR_FLOW_OF_ACTION:
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by action %s in exp %s", check->item, check->source);
        return;
    case DR_FLOW_OF_MODULE:
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by module %s in exp %s", check->item, check->source);
        return;
    default:
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by dataflow def %s in exp %s", check->item,
                             check->source);
        return;
    }
}

// An Error naming one label, with an optional Info naming another; answers 0 to end the check.
int DRFlowFault(const char *error, const char *label, const char *info, const char *infoLabel)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, error, DRText(label));
    if (info != nullptr) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, DRText(infoLabel));
    }
    return 0;
}

// Reports the Error first and the place of the flow second. Like DRFlowFault it answers 0, so a
// caller can return the call itself to end the check.
int DRFlowFaultWithReference(const DRFlowCheck *check, const char *error, const char *label)
{
    DRFlowFault(error, label, nullptr, nullptr);
    DRReportReference(check);
    return 0;
}

// The data-flow fields that experiments, modules and actions name alike.
template <typename Record>
void DRTakeFlowFields(DRFlowCheck *check, Record *record)
{
    check->type = record->dataflowType;
    check->target = record->dataflowTarget;
    check->store = record->dataflowStore;
    check->flow = record->dataflowFlow;
    check->hasDataBus = record->hasDataBus;
    check->dataBus = record->dataBus;
    // Takes the address rather than the value, because DRCheckSendTo has to mark the record and
    // not this copy.
    check->usesImplicitStore = &record->usesImplicitStore;
}

// Picks the record that carries the flow fields by kind. A flow definition starts with the fields
// of its experiment, and DRDescribeDefinitionFlow then replaces type, target and store.
DRFlowCheck DRDescribeSource(DRExperiment_t *experiment, DRAction_t *action, DRModule_t *module,
                             const DRFlowDefinition_t *definition, int kind, const char *source, const char *item)
{
    // The zeroed start matters: partner stays null and throughFlowDefinition 0 until a later step
    // sets them.
    DRFlowCheck check = {};
    check.kind = kind;
    check.experiment = experiment;
    check.action = action;
    check.module = module;
    check.definition = definition;
    check.source = source;
    check.item = DRText(item);
    if (kind == DR_FLOW_OF_ACTION) {
        DRTakeFlowFields(&check, action);
    } else if (kind == DR_FLOW_OF_MODULE) {
        DRTakeFlowFields(&check, module);
    } else {
        DRTakeFlowFields(&check, experiment);
    }
    return check;
}

// A data-store flow definition goes, as a TO_DS into its own data store, to the experiment it
// names or else to the partner of the experiment's own data flow. Answers 0 to end the check.
int DRDescribeDefinitionFlow(DRFlowCheck *check)
{
    // Example: experiment CAM has a TO dataflow to MEM and a TO_DS definition with data store S1.
    // The definition names no experiment, so the target comes from CAM's own flow, and the check
    // goes on as a TO_DS into store S1 of MEM.
    const DRFlowDefinition_t *definition = check->definition;
    const DRExperiment_t *experiment = check->experiment;
    if (definition->type == DR_FLOWDEF_LOCAL_TO_EXP_DS || definition->type == DR_FLOWDEF_TO_EXP_DS) {
        check->target = definition->experiment;
    } else if (experiment->dataflowType == DR_FLOW_TO || experiment->dataflowType == DR_FLOW_TO_DS) {
        check->target = experiment->dataflowTarget;
    } else if (experiment->dataflowType == DR_FLOW_TO_FLOW) {
        const DRFlowDefinition_t *named = DRFindFlowDefinition(experiment, experiment->dataflowFlow);
        // Ends without a message, because DRResolveFlowTarget reports both cases when the
        // experiment's own TO_FLOW is checked; an Error here would repeat it for each such
        // definition.
        if (named == nullptr || !DRFlowDefinitionNamesExperiment(named->type)) {
            return 0;
        }
        check->target = named->experiment;
    } else {
        // The remaining flow types, such as none or a FROM, give a definition without an
        // experiment no place to send to.
        return DRFlowFault("Experiment %s has no dataflow experiment", check->source, nullptr, nullptr);
    }
    check->type = DR_FLOW_TO_DS;
    check->store = definition->dataStore;
    check->hasDataBus = 0;
    return 1;
}

// The local memory is tested for the experiment's own flow only, so its actions, modules and
// definitions do not repeat the Error. Zero is allowed. For a flow definition the answer is that
// of DRDescribeDefinitionFlow, which has to fill in the target before the partner is looked up.
int DRCheckSource(DRFlowCheck *check)
{
    if (check->kind == DR_FLOW_OF_EXPERIMENT && check->experiment->localMemory < 0.0) {
        return DRFlowFault("Experiment %s has negative local memory", check->source, nullptr, nullptr);
    }
    return check->kind != DR_FLOW_OF_DEFINITION || DRDescribeDefinitionFlow(check);
}

// Of the types that name an experiment, these two are checked as flows of their own and get their
// partner Errors from DRCheckPartner. The two PID types are not, so DRResolveFlowTarget must
// report a bad partner for them itself.
int DRIsStoreDefinition(int type)
{
    return type == DR_FLOWDEF_LOCAL_TO_EXP_DS || type == DR_FLOWDEF_TO_EXP_DS;
}

// A TO_FLOW of an action or module needs its flow definition only. The experiment's own TO_FLOW
// becomes a TO to the experiment its definition names; the flow definition's own check reports
// an unknown or recursive experiment of a data-store definition. Answers 0 to end the check.
int DRResolveFlowTarget(DRFlowCheck *check)
{
    const DRFlowDefinition_t *definition = DRFindFlowDefinition(check->experiment, check->flow);
    if (definition == nullptr) {
        return DRFlowFaultWithReference(check, "Dataflow definition %s not found", check->flow);
    }
    // The 0 is no failure here: nothing was reported, and the check simply has no more to do for
    // an action or module.
    if (check->kind != DR_FLOW_OF_EXPERIMENT) {
        return 0;
    }
    if (!DRFlowDefinitionNamesExperiment(definition->type)) {
        return DRFlowFault("Dataflow %s has no experiment defined", check->flow, "In default dataflow of experiment %s",
                           check->source);
    }
    check->target = definition->experiment;
    check->partner = DRGetExperimentL(check->target);
    if (check->partner == nullptr) {
        return DRIsStoreDefinition(definition->type)
                   ? 0
                   : DRFlowFaultWithReference(check, "Unknown dataflow experiment %s", check->target);
    }
    if (QUORCompareLabels(check->target, check->source)) {
        return DRIsStoreDefinition(definition->type)
                   ? 0
                   : DRFlowFault("Recursive dataflow experiment %s", check->target, nullptr, nullptr);
    }
    // From here on the flow counts as a TO. The flag records that partner is already found and
    // differs from the source, so DRCheckPartner skips its lookup and DRCheckByFlowType skips
    // DRCheckSendTo.
    check->type = DR_FLOW_TO;
    check->throughFlowDefinition = 1;
    return 1;
}

// The range test depends on the order of the flow type enumeration: the types whose rules use the
// partner have to lie from TO to FROM_FTS, both included. A new type placed between them would be
// taken to need a partner too.
int DRHasPartner(const DRFlowCheck *check)
{
    return check->throughFlowDefinition || (check->type >= DR_FLOW_TO && check->type <= DR_FLOW_FROM_FTS);
}

// The Error names the partner, which is at fault, and the Info names the source whose flow led to
// it.
int DRPartnerRoleFault(const DRFlowCheck *check, const char *error)
{
    return DRFlowFault(error, check->target, "In mass memory exp referenced by exp %s", check->source);
}

// The partner must exist, differ from the source and be (or become) a mass memory.
int DRCheckPartner(DRFlowCheck *check)
{
    if (!check->throughFlowDefinition) {
        check->partner = DRGetExperimentL(check->target);
        if (check->partner == nullptr) {
            return DRFlowFaultWithReference(check, "Unknown dataflow experiment %s", check->target);
        }
        if (QUORCompareLabels(check->target, check->source)) {
            DRFlowFault("Recursive dataflow experiment %s", check->target, nullptr, nullptr);
            // For the experiment's own flow the Error already tells the source, since target and
            // source are the same label; for an action or module the Info adds which one it was.
            if (check->kind == DR_FLOW_OF_ACTION || check->kind == DR_FLOW_OF_MODULE) {
                DRReportReference(check);
            }
            return 0;
        }
    }
    DRExperiment_t *partner = check->partner;
    // The partner's own flow type decides its role. With none it becomes a mass memory here; one
    // that sends or reads itself cannot be one; a partner already marked by an earlier flow passes
    // through the default case.
    switch (partner->dataflowType) {
    case DR_FLOW_NONE:
        // Written before the two tests below, so the partner keeps the role even when one of them
        // fails. A later flow to the same partner then takes the default case and does not report
        // the same finding again.
        partner->dataflowType = DR_FLOW_MASS_MEMORY;
        // Either is enough to take the data: local memory above or, without it, at least one data
        // store.
        if (!DRHasLocalMemory(partner) && partner->nrOfDataStores == 0) {
            return DRPartnerRoleFault(check, "Experiment %s must have local memory");
        }
        if (DRHasNegativeDatarate(partner, DR_NEGATIVE_IN_EXPERIMENT, "")) {
            return DRPartnerRoleFault(check, "Experiment %s has negative datarate");
        }
        return 1;
    case DR_FLOW_TO:
    case DR_FLOW_TO_DS:
        return DRPartnerRoleFault(check, "Experiment %s has TO dataflow defined");
    case DR_FLOW_FROM:
    case DR_FLOW_FROM_DS:
    case DR_FLOW_FROM_FTS:
        return DRPartnerRoleFault(check, "Experiment %s has FROM dataflow defined");
    case DR_FLOW_TO_FLOW:
        return DRPartnerRoleFault(check, "Experiment %s has TO_FLOW dataflow defined");
    default:
        return 1;
    }
}

// Chooses the scope of the search by the source: the action or module with its label, otherwise
// the experiment with an empty label. A flow definition therefore counts as its experiment.
int DRSourceHasNegativeRate(const DRFlowCheck *check)
{
    switch (check->kind) {
    case DR_FLOW_OF_ACTION:
        return DRHasNegativeDatarate(check->experiment, DR_NEGATIVE_IN_ACTION, check->item);
    case DR_FLOW_OF_MODULE:
        return DRHasNegativeDatarate(check->experiment, DR_NEGATIVE_IN_MODULE, check->item);
    default:
        return DRHasNegativeDatarate(check->experiment, DR_NEGATIVE_IN_EXPERIMENT, "");
    }
}

// A sender without local memory may not send negative data rates.
int DRCheckSenderRates(const DRFlowCheck *check)
{
    // With local memory the rates are not looked at, so negative ones pass for such a sender.
    if (!DRHasLocalMemory(check->experiment) && DRSourceHasNegativeRate(check)) {
        return DRFlowFault("Experiment %s has negative datarate", check->source, "In exp with TO dataflow and no local mem",
                           nullptr);
    }
    return 1;
}

// A downlink device has no local memory and no negative data rates.
int DRCheckReceiver(const DRFlowCheck *check)
{
    if (DRHasLocalMemory(check->experiment)) {
        return DRFlowFault("Experiment %s has local memory defined", check->source, "In exp with FROM dataflow", nullptr);
    }
    // The memory tested above is that of the experiment, even for an action or module, while the
    // rates are searched in the scope of the source.
    if (DRSourceHasNegativeRate(check)) {
        return DRFlowFault("Experiment %s has negative datarate", check->source, "In exp with FROM dataflow", nullptr);
    }
    return 1;
}

// Auxiliary values are passed over, and so are default values without data; an empty list answers
// 0.
int DRAnyDefaultData(int count, DRFlowValue_t *const *list)
{
    for (int i = 0; i < count; i++) {
        if (list[i]->flowType == DR_DATAFLOW_DEFAULT && DRFlowValueHasData(list[i])) {
            return 1;
        }
    }
    return 0;
}

// Default data of the module's states that no PID routes; withExperiment adds the experiment's PIDs.
int DRModuleHasUnroutedData(const DRModule_t *module, const DRExperiment_t *experiment, int withExperiment)
{
    // A negative PID means that none is set. For the experiment's flow (withExperiment 1) the
    // experiment's PID also routes the module's data; for a module's own flow it does not count.
    // Example: with module PID -1 and experiment PID 5, noPID is 0 for the experiment's flow and 1
    // for the module's own.
    const int noPID = module->pid < 0 && (!withExperiment || experiment->dataflowPID < 0);
    const int noAuxPID = module->auxPid < 0 && (!withExperiment || experiment->dataflowAuxPID < 0);
    for (int i = 0; i < module->nrOfModuleStates; i++) {
        const DRModuleState_t *state = module->moduleState[i];
        for (int r = 0; r < state->nrOfDataRates; r++) {
            const DRFlowValue_t *rate = state->dataRate[r];
            // A state's own PID routes its rates even when module and experiment have none. A
            // default rate that is a parameter counts as data whatever DRFlowValueHasData answers.
            if (rate->flowType == DR_DATAFLOW_DEFAULT && (DRFlowValueHasData(rate) || rate->isParameter) &&
                state->pid < 0 && noPID) {
                return 1;
            }
            // Auxiliary data is judged by the auxiliary PIDs alone; an ordinary PID does not route
            // it.
            if (rate->flowType == DR_DATAFLOW_AUXILIARY && DRFlowValueHasData(rate) && state->auxPid < 0 && noAuxPID) {
                return 1;
            }
        }
    }
    return 0;
}

// A mode has no PID of its own here, so the experiment's PIDs are the only route for its rates.
// Equivalent rates count for default data only, nominal rates for default and auxiliary data.
int DRModeHasUnroutedData(const DRMode_t *mode, const DRExperiment_t *experiment)
{
    for (int i = 0; i < mode->nrOfNominalDataRates; i++) {
        const DRFlowValue_t *rate = mode->nominalDataRate[i];
        if (rate->flowType == DR_DATAFLOW_DEFAULT && (DRFlowValueHasData(rate) || rate->isParameter) &&
            experiment->dataflowPID < 0) {
            return 1;
        }
        if (rate->flowType == DR_DATAFLOW_AUXILIARY && DRFlowValueHasData(rate) && experiment->dataflowAuxPID < 0) {
            return 1;
        }
    }
    return DRAnyDefaultData(mode->nrOfEquivalentDataRates, mode->equivalentDataRate) && experiment->dataflowPID < 0;
}

int DRActionHasUnroutedData(const DRAction_t *action, const DRExperiment_t *experiment, int withExperiment)
{
    // A data rate profile counts as data by its mere presence, whereas increases and volumes must
    // hold default data.
    const int hasData = DRAnyDefaultData(action->nrOfDataRateIncreases, action->dataRateIncrease) ||
                        DRAnyDefaultData(action->nrOfDataVolumes, action->dataVolume) ||
                        action->nrOfDataRateProfile > 0;
    return hasData && action->pid < 0 && (!withExperiment || experiment->dataflowPID < 0);
}

int DRExperimentHasUnroutedData(const DRExperiment_t *experiment)
{
    for (int i = 0; i < experiment->nrOfModules; i++) {
        const DRModule_t *module = experiment->module[i];
        // Modules and actions with a data flow of their own are left out, since their data does
        // not take the experiment's flow. For the rest the experiment's PIDs count as a route,
        // hence the 1.
        if (module->dataflowType == DR_FLOW_NONE && DRModuleHasUnroutedData(module, experiment, 1)) {
            return 1;
        }
    }
    for (int i = 0; i < experiment->nrOfModes; i++) {
        if (DRModeHasUnroutedData(experiment->mode[i], experiment)) {
            return 1;
        }
    }
    for (int i = 0; i < experiment->nrOfActions; i++) {
        const DRAction_t *action = experiment->action[i];
        if (action->dataflowType == DR_FLOW_NONE && DRActionHasUnroutedData(action, experiment, 1)) {
            return 1;
        }
    }
    return 0;
}

// Whether the source sends default data that no packet identifier routes to a data store.
int DRSourceHasUnroutedData(const DRFlowCheck *check)
{
    switch (check->kind) {
    case DR_FLOW_OF_ACTION:
        return DRActionHasUnroutedData(check->action, check->experiment, 0);
    case DR_FLOW_OF_MODULE:
        return DRModuleHasUnroutedData(check->module, check->experiment, 0);
    default:
        return DRExperimentHasUnroutedData(check->experiment);
    }
}

// A TO flow into a mass memory whose data stores include none for the source sends to the
// implicit store, unless it has data that only a store of its own could take.
int DRCheckSendTo(const DRFlowCheck *check)
{
    if (!DRCheckSenderRates(check)) {
        return 0;
    }
    const DRExperiment_t *partner = check->partner;
    // A partner without data stores needs no store for the source, and one with a store labelled
    // like the source has it; in both cases the implicit store is not used.
    if (partner->nrOfDataStores == 0 || DRFindDataStore(partner, check->source) != nullptr) {
        return 1;
    }
    // Starts zeroed, so the strict rule holds unless CRGetSetting turns boolValue on. With the
    // setting on, unrouted data is not searched for and the flow always falls back to the implicit
    // store.
    CRSettingValue_t noDefaultFlow = {};
    CRGetSetting(TO_SSMM_NO_DEF_FLOW, &noDefaultFlow);
    if (!noDefaultFlow.boolValue && DRSourceHasUnroutedData(check)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Experiment %s has no data store in %s", check->source,
                             check->target);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Mass memory shall define data stores for");
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "all experiments that send data to it");
        return 0;
    }
    *check->usesImplicitStore = 1;
    return 1;
}

// The data store that the flow names in the partner, or null after the finding.
const DRDataStore_t *DRFindPartnerStore(const DRFlowCheck *check, const DRExperiment_t *partner, const char *partnerLabel,
                                        const char *store)
{
    // A null store label finds nothing and is reported as an empty name. When the partner has no
    // stores at all, an extra Info says so, as the label is then not what is wrong.
    const DRDataStore_t *found = DRFindDataStore(partner, store);
    if (found == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Data store %s not defined in %s", DRText(store), partnerLabel);
        if (partner->nrOfDataStores == 0) {
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Experiment %s has no data stores defined", partnerLabel);
        }
        DRReportReference(check);
    }
    return found;
}

int DRCheckSendToStore(const DRFlowCheck *check)
{
    if (!DRCheckSenderRates(check)) {
        return 0;
    }
    const DRDataStore_t *store = DRFindPartnerStore(check, check->partner, check->target, check->store);
    if (store == nullptr) {
        return 0;
    }
    // A store reserved for another experiment accepts that one alone. Example: a store with
    // ownerExperiment CAM refuses a flow from the source SPEC and takes one from CAM, in any
    // letter case.
    if (store->owner == DR_OWNER_OTHER_EXPERIMENT && !QUORCompareLabels(store->ownerExperiment, check->source)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Incompatible data store experiment %s", store->ownerExperiment);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "For data store %s in mass memory %s", DRText(check->store),
                             check->target);
        DRReportReference(check);
        return 0;
    }
    // For a housekeeping store negative rates are refused even if the sender has local memory, a
    // case that DRCheckSenderRates lets through.
    if (store->owner == DR_OWNER_HK && DRSourceHasNegativeRate(check)) {
        return DRFlowFault("Experiment %s has negative datarate", check->source, "In exp with TO dataflow to HK data store",
                           nullptr);
    }
    return 1;
}

// The receiver's own rules come first, so a finding there hides a missing FTS definition in the
// partner.
int DRCheckReceiveFromFTS(const DRFlowCheck *check)
{
    if (!DRCheckReceiver(check)) {
        return 0;
    }
    if (check->partner->nrOfFTSs == 0) {
        return DRFlowFault("Experiment %s has no FTS definitions", check->target, "In exp %s with FROM_FTS dataflow",
                           check->source);
    }
    return 1;
}

// COMPRESS names no data store, so it cannot tell which one to act on. A mass memory is recognized
// here by having data stores, not by its flow type.
int DRCheckCompress(const DRFlowCheck *check)
{
    if (check->experiment->nrOfDataStores == 0) {
        return 1;
    }
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Dataflow COMPRESS not allowed on mass memory");
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "COMPRESS_DS shall be used here to define");
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "a specific data store to be compressed");
    DRReportReference(check);
    return 0;
}

// The data-store Errors of COMPRESS_DS and RESET_DS: no data stores at all in owner, or none
// labelled store; followed by the two Infos that explain the rule.
int DRReportMissingCommandStore(const DRFlowCheck *check, const DRExperiment_t *owner, const char *ownerLabel,
                                const char *store, const char *rule, const char *ruleDetail)
{
    // The order gives the more basic finding: without any stores the label is not even looked at.
    // A found store is the passing case and answers 1 without a message.
    if (owner->nrOfDataStores == 0) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Experiment %s has no data stores defined", ownerLabel);
    } else if (store == nullptr || DRFindDataStore(owner, store) == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Experiment %s has no data store in %s", DRText(store),
                             ownerLabel);
    } else {
        return 1;
    }
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, rule, DRGetEnumLabelPriv(DR_ENUM_FLOW_TYPE, check->type));
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, ruleDetail, check->source);
    DRReportReference(check);
    return 0;
}

// COMPRESS_DS and RESET_DS name the experiment whose data store they act on; where that store
// lives depends on the data flow of the action's experiment.
int DRCheckStoreCommand(const DRFlowCheck *check)
{
    // Example: in mass memory MEM, which has no flow of its own, RESET_DS names CAM and needs a
    // store CAM in MEM itself. In CAM, which sends TO MEM, it names MEM and needs a store CAM in
    // MEM.
    const char *named = DRText(check->target);
    if (QUORCompareLabels(named, check->source)) {
        return DRFlowFault("Recursive dataflow experiment %s", named, nullptr, nullptr);
    }
    // The experiment's own flow type is meant, not check->type, which is the command itself. A
    // mass memory may not have been marked yet when its action is checked, so no flow at all is
    // treated the same way.
    const int ownType = check->experiment->dataflowType;
    if (ownType == DR_FLOW_NONE || ownType == DR_FLOW_MASS_MEMORY) {
        return DRReportMissingCommandStore(check, check->experiment, check->source, named,
                                           "Dataflow %s references an experiment for",
                                           "which a data store shall be defined in %s");
    }
    if (DRIsDownlinkFlow(ownType)) {
        return DRFlowFaultWithReference(check, "Dataflow %s not allowed on downlink device",
                                        DRGetEnumLabelPriv(DR_ENUM_FLOW_TYPE, check->type));
    }
    // Own types that neither send nor read, a command among them, pass without a lookup.
    if (!DRIsSendingFlow(ownType)) {
        return 1;
    }
    const DRExperiment_t *partner = DRGetExperimentL(named);
    if (partner == nullptr) {
        return DRFlowFaultWithReference(check, "Unknown dataflow experiment %s", named);
    }
    // The experiment already sends to one named store, so that store must exist in the experiment
    // the command names.
    if (ownType == DR_FLOW_TO_DS) {
        return DRFindPartnerStore(check, partner, named, check->experiment->dataflowStore) != nullptr;
    }
    // A TO_FLOW may send to any of the mass memory's stores; a TO needs the store of the source.
    const char *store = ownType == DR_FLOW_TO ? check->source : nullptr;
    if (ownType == DR_FLOW_TO_FLOW && partner->nrOfDataStores > 0) {
        return 1;
    }
    return DRReportMissingCommandStore(check, partner, named, store, "Dataflow %s shall reference a mass memory",
                                       "device with a data store for experiment %s");
}

// Runs after DRCheckPartner, whose partner several of these rules use. Types without a rule, such
// as no data flow, pass and still get the checks that follow.
int DRCheckByFlowType(const DRFlowCheck *check)
{
    switch (check->type) {
    case DR_FLOW_TO:
        return check->throughFlowDefinition || DRCheckSendTo(check);
    case DR_FLOW_FROM:
        return DRCheckReceiver(check);
    case DR_FLOW_TO_DS:
        return DRCheckSendToStore(check);
    case DR_FLOW_FROM_DS:
        return DRCheckReceiver(check) && DRFindPartnerStore(check, check->partner, check->target, check->store) != nullptr;
    case DR_FLOW_FROM_FTS:
        return DRCheckReceiveFromFTS(check);
    case DR_FLOW_COMPRESS:
        return DRCheckCompress(check);
    case DR_FLOW_COMPRESS_DS:
    case DR_FLOW_RESET_DS:
        return DRCheckStoreCommand(check);
    default:
        return 1;
    }
}

// Housekeeping data volume and telemetry frame overhead belong to a downlink device.
int DRCheckDownlinkFigures(const DRFlowCheck *check)
{
    const DRExperiment_t *experiment = check->experiment;
    // Uses the type left by the earlier steps, so an experiment's TO_FLOW counts as a TO here.
    const int downlink = check->type == DR_FLOW_FROM || check->type == DR_FLOW_FROM_FTS;
    // Negative values are refused whatever the flow; zero passes for each type, as it means there
    // is nothing to place. The frame overhead below follows the same pattern.
    if (experiment->hkDataVolume < 0.0) {
        return DRFlowFault("Experiment %s has negative HK data volume", check->source, nullptr, nullptr);
    }
    if (experiment->hkDataVolume > 0.0 && !downlink) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "HK data volume must be on downlink device");
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In HK data volume of experiment %s", check->source);
        return 0;
    }
    if (experiment->tmFrameOverhead < 0.0) {
        return DRFlowFault("Experiment %s has negative TM frame overhead", check->source, nullptr, nullptr);
    }
    if (experiment->tmFrameOverhead > 0.0 && !downlink) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "TM frame overhead must be on downlink device");
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In TM frame overhead of experiment %s", check->source);
        return 0;
    }
    return 1;
}

}  // namespace

// Keeps to a fixed order: resolving a TO_FLOW can change the type, the partner test depends on
// that type, and the rules by type depend on the partner. Moving a step forward would read fields
// not yet filled in.
void DRCheckDataflow(DRExperiment_t *experiment, DRAction_t *action, DRModule_t *module,
                     DRFlowDefinition_t *flowDefinition, int kind, const char *experimentLabel,
                     const char *itemLabel)
{
    DRFlowCheck check =
        DRDescribeSource(experiment, action, module, flowDefinition, kind, experimentLabel, itemLabel);
    if (!DRCheckSource(&check)) {
        return;
    }
    if (check.type == DR_FLOW_TO_FLOW && !DRResolveFlowTarget(&check)) {
        return;
    }
    if (DRHasPartner(&check) && !DRCheckPartner(&check)) {
        return;
    }
    if (!DRCheckByFlowType(&check)) {
        return;
    }
    // These figures belong to the experiment, so they are checked once with its own flow and not
    // for each action, module or definition.
    if (kind == DR_FLOW_OF_EXPERIMENT && !DRCheckDownlinkFigures(&check)) {
        return;
    }
    // Comes last, so an unknown bus is reported only for a flow that passed the other checks.
    if (check.hasDataBus && DRGetDataBusL(check.dataBus) == nullptr) {
        DRFlowFaultWithReference(&check, "Invalid dataflow data bus %s", check.dataBus);
    }
}
