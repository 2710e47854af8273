/*
 * Checks the data handling lists of experiments and reports what it finds through the error
 * handler, each error being followed by info lines that say where it occurred. DRCheckDataHandling
 * walks the experiments and runs the five checks on each one. The four checks defined here share a
 * pattern: an empty list passes silently, a list on an experiment with the wrong dataflow role
 * gives one error and ends that check, and otherwise the entries are tested one by one. Nothing is
 * returned to the caller, and a finding in one experiment does not stop the work on the next.
 */
#include "DRDataHandlingChecks.h"

#include "DRDataHandler.h"
#include "DRDataflowChecks.h"
#include "DRDataflowLookups.h"
#include "DRErrorHandler.h"
#include "DRFlowValueChecks.h"
#include "DRLabelChecks.h"
#include "DRPIDChecks.h"
#include "QUORStringUtils.h"

namespace {

// A record list on an experiment whose role does not allow it.
void DRReportMisplacedList(const char *error, const char *rule, const char *context, const char *experiment)
{
    // The error line comes first and the info lines after it explain it, so this order must stay.
    // context has to hold one %s, which takes the experiment label.
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    if (rule != nullptr) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, rule);
    }
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, context, experiment);
}

// Counts over all experiments, so two stores with the same label inside one experiment give 2 just
// as two stores in different experiments do. The caller accepts exactly 1.
int DRCountDataStoresLabelled(const char *label)
{
    int count = 0;
    for (int e = 0; e < DRGetNrOfExperiments(); e++) {
        const DRExperiment_t *experiment = DRGetExperiment(e);
        for (int s = 0; s < experiment->nrOfDataStores; s++) {
            count += QUORCompareLabels(experiment->dataStore[s]->label, label) ? 1 : 0;
        }
    }
    return count;
}

// Each store of a channel must be the one data store of its label among all experiments.
void DRCheckChannelStores(const DRVirtualChannel_t *channel, const char *experiment)
{
    // The store array serves both kinds of channel. One or more data stores make it a data store
    // channel, and the file store count is then not looked at. With nrOfDataStores 0 and
    // nrOfFileStores 3, the loop covers store[0] to store[2] and the messages speak of file
    // stores.
    const int dataStores = channel->nrOfDataStores > 0;
    const int nrOfStores = dataStores ? channel->nrOfDataStores : channel->nrOfFileStores;
    DRLabelEntries_t labels;
    for (int i = 0; i < nrOfStores; i++) {
        const char *store = channel->store[i];
        // Appended before the lookup, so that undefined and ambiguous stores also take part in the
        // repetition check after the loop.
        DRAppendLabelEntry(&labels.list, &labels.count, store);
        // File stores are looked up among the data store labels too; the kind of channel changes
        // the wording of the messages but not the test.
        const int count = DRCountDataStoresLabelled(store);
        if (count == 1) {
            continue;
        }
        if (count == 0) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE,
                                dataStores ? "Undefined VC data store %s" : "Undefined VC file store %s", store);
        } else {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE,
                                dataStores ? "Duplicate VC data store %s" : "Duplicate VC file store %s", store);
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "VC store must be unique across experiments");
        }
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In virtual channel %s of experiment %s", channel->label,
                             experiment);
    }
    DRCheckLabelReoccurance(labels.list, labels.count,
                            dataStores ? DR_LABELS_VC_DATA_STORES : DR_LABELS_VC_FILE_STORES, channel->label,
                            experiment);
}

void DRReportFlowDefinitionReference(const DRFlowDefinition_t *definition, const char *experiment)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by dataflow def %s in exp %s", definition->label,
                         experiment);
}

// Covers the four definitions that end in a data store, with or without local memory on the way. A
// definition of type DR_FLOWDEF_TO_LOCAL belongs neither here nor to the PID group, so it gets
// just the local memory and data bus tests.
int DRIsDataStoreDefinition(int type)
{
    return type == DR_FLOWDEF_LOCAL_TO_DS || type == DR_FLOWDEF_LOCAL_TO_EXP_DS || type == DR_FLOWDEF_TO_DS ||
           type == DR_FLOWDEF_TO_EXP_DS;
}

int DRIsPIDDefinition(int type)
{
    return type == DR_FLOWDEF_LOCAL_TO_PID || type == DR_FLOWDEF_LOCAL_TO_EXP_PID || type == DR_FLOWDEF_TO_PID ||
           type == DR_FLOWDEF_TO_EXP_PID;
}

// The tests are independent of each other: one definition can give findings from its routing, its
// local memory need and its data bus in the same run.
void DRCheckFlowDefinition(DRExperiment_t *experiment, DRFlowDefinition_t *definition)
{
    const char *label = experiment->label;
    if (DRIsDataStoreDefinition(definition->type)) {
        DRCheckDataflow(experiment, nullptr, nullptr, definition, DR_FLOW_OF_DEFINITION, label, definition->label);
    }
    if (DRIsPIDDefinition(definition->type)) {
        DRCheckPIDRouting(experiment, nullptr, nullptr, nullptr, definition, DR_PID_FLOW_DEFINITION, label,
                          definition->label, "", 0, 0);
    }
    // A range test that relies on the numbering of the flow definitions: 1 to 5 are the types that
    // pass through local memory, 6 to 9 go straight to a store or PID. DR_FLOWDEF_LOCAL_TO_PID (4)
    // needs local memory, DR_FLOWDEF_TO_PID (8) does not. A new type must be numbered to suit this
    // range.
    if (definition->type >= DR_FLOWDEF_TO_LOCAL && definition->type <= DR_FLOWDEF_LOCAL_TO_EXP_PID &&
        !DRHasLocalMemory(experiment)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Dataflow %s requires local memory",
                            DRGetEnumLabelPriv(DR_ENUM_FLOW_DEFINITION, definition->type));
        DRReportFlowDefinitionReference(definition, label);
    }
    // The identifier is looked up as a data bus when the definition has one; a definition without
    // it is accepted.
    if (definition->hasIdentifier && DRGetDataBusL(definition->identifier) == nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid dataflow data bus %s", definition->identifier);
        DRReportFlowDefinitionReference(definition, label);
    }
}

// The first experiment before the one at position (in list order) that defines the PID number.
const DRExperiment_t *DRFindEarlierPIDOwner(int position, int number)
{
    // position itself is excluded, so an experiment is not compared with itself and a clash is
    // reported at the later experiment. Position 0 finds no owner.
    for (int e = 0; e < position; e++) {
        const DRExperiment_t *earlier = DRGetExperiment(e);
        if (DRFindPIDDefinition(earlier, number) != nullptr) {
            return earlier;
        }
    }
    return nullptr;
}

// Compares record addresses, not labels. An experiment that is not in the list gets the list
// length, which makes the search for earlier owners cover the whole list.
int DRPositionOf(const DRExperiment_t *experiment)
{
    for (int e = 0; e < DRGetNrOfExperiments(); e++) {
        if (DRGetExperiment(e) == experiment) {
            return e;
        }
    }
    return DRGetNrOfExperiments();
}

// Each PID number is defined once, in one experiment.
void DRCheckPIDsUnique(const DRExperiment_t *experiment)
{
    const int position = DRPositionOf(experiment);
    for (int i = 0; i < experiment->nrOfPIDs; i++) {
        const int number = experiment->pidDefinition[i]->number;
        const DRPID_t *first = DRFindPIDDefinition(experiment, number);
        const DRExperiment_t *earlierOwner = nullptr;
        // The entry is fine within its own experiment when the lookup by number gives back this
        // very record; another record means that the number is defined twice here. Other
        // experiments are searched just when this test passes, so an entry gives at most one
        // error. If experiments 0 and 2 both define PID 40, experiment 2 is the one reported,
        // naming experiment 0.
        if (first != experiment->pidDefinition[i]) {
            DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "PID %d already defined in current experiment", number);
        } else if ((earlierOwner = DRFindEarlierPIDOwner(position, number)) != nullptr) {
            DRReportErrorIntString(QUOR_ERROR, QUOR_TRACE_NONE, "PID %d already defined in experiment %s", number,
                                   earlierOwner->label);
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "PID number must be unique across experiments");
        } else {
            // An entry without a finding must skip the context line below, which both errors
            // share.
            continue;
        }
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In PID definition of experiment %s", experiment->label);
    }
}

// The FTS entry's data store: referenced once, defined in the mass memory, and downlinked.
void DRCheckFTSEntry(const DRExperiment_t *experiment, int position)
{
    const int id = experiment->fts[position]->dataStoreId;
    int earlier = 0;
    // Looks back over the entries before this one and stops at the first match. With the store IDs
    // 3, 4, 3, the entry at position 2 is the repeated one and position 0 stays clear.
    for (int i = 0; i < position && !earlier; i++) {
        earlier = experiment->fts[i]->dataStoreId == id;
    }
    const DRDataStore_t *store = DRFindDataStoreById(experiment, id);
    // The order of the tests decides which single error is given. If an unknown ID is listed
    // twice, the first entry is reported as not found and the second as already referenced.
    if (earlier) {
        DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "FTS data store ID %d already referenced", id);
    } else if (store == nullptr) {
        DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "FTS data store ID %d not found in experiment", id);
    } else if (store->selective) {
        DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "FTS data store ID %d not marked for downlink", id);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Data store has been defined as SELECTIVE");
    } else {
        return;
    }
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In FTS definition of experiment %s", experiment->label);
}

}  // namespace

// On an experiment that is no downlink device the list gives a single error and its channels are
// not examined, which avoids a run of findings that follow from the first.
void DRCheckVirtualChannels(DRExperiment_t *experiment)
{
    if (experiment->nrOfVirtualChannels == 0) {
        return;
    }
    if (!DRIsDownlinkFlow(experiment->dataflowType)) {
        DRReportMisplacedList("Virtual channel definitions not allowed here", "Only allowed on downlink device",
                              "For virtual channels of experiment %s", experiment->label);
        return;
    }
    for (int i = 0; i < experiment->nrOfVirtualChannels; i++) {
        DRCheckChannelStores(experiment->virtualChannel[i], experiment->label);
    }
    // Runs after the channels themselves were checked and covers the labels of the whole list,
    // including channels with faulty stores.
    DRCheckRecordLabels(experiment->virtualChannel, experiment->nrOfVirtualChannels, DR_LABELS_VIRTUAL_CHANNELS,
                        experiment->label, nullptr);
}

void DRCheckFlowDefinitions(DRExperiment_t *experiment)
{
    if (experiment->nrOfFlowDefinitions == 0) {
        return;
    }
    // Tested before the loop because the checks of a single definition have meaning just for an
    // experiment that sends data.
    if (!DRIsSendingFlow(experiment->dataflowType)) {
        DRReportMisplacedList("Dataflow definitions not allowed here", "Only allowed on experiment with dataflow",
                              "For flow definitions of experiment %s", experiment->label);
        return;
    }
    for (int i = 0; i < experiment->nrOfFlowDefinitions; i++) {
        DRCheckFlowDefinition(experiment, experiment->flowDefinition[i]);
    }
    DRCheckRecordLabels(experiment->flowDefinition, experiment->nrOfFlowDefinitions, DR_LABELS_FLOW_DEFINITIONS,
                        experiment->label, nullptr);
}

// The dataflow type decides whether PIDs make sense at all; the numbers are compared for
// uniqueness just in the cases that allow them.
void DRCheckPIDDefinitions(DRExperiment_t *experiment)
{
    if (experiment->nrOfPIDs == 0) {
        return;
    }
    const char *context = "For PID definitions of experiment %s";
    switch (experiment->dataflowType) {
    case DR_FLOW_MASS_MEMORY:
        DRReportMisplacedList("PID definitions not allowed on mass memory", nullptr, context, experiment->label);
        return;
    case DR_FLOW_TO:
    case DR_FLOW_TO_DS: {
        const DRExperiment_t *target = DRGetExperimentL(experiment->dataflowTarget);
        // An unknown target gives no finding here, and the uniqueness check still runs. A known
        // target without data stores ends the check, since a PID would have no store to lead to.
        if (target != nullptr && target->nrOfDataStores == 0) {
            DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "PID usage needs data stores in mass memory");
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In mass memory %s of experiment dataflow",
                                experiment->dataflowTarget);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, context, experiment->label);
            return;
        }
        DRCheckPIDsUnique(experiment);
        return;
    }
    // No single target is tested for data stores in this case; the PID numbers still have to be
    // unique.
    case DR_FLOW_TO_FLOW:
        DRCheckPIDsUnique(experiment);
        return;
    default:
        DRReportMisplacedList("PID definitions not allowed on experiment", "No dataflow to mass memory defined", context,
                              experiment->label);
        return;
    }
}

void DRCheckFTSDefinitions(DRExperiment_t *experiment)
{
    if (experiment->nrOfFTSs == 0) {
        return;
    }
    if (experiment->dataflowType != DR_FLOW_MASS_MEMORY || experiment->nrOfDataStores == 0) {
        // The wrong role takes precedence: an experiment that is no mass memory and has no data
        // stores either gets the message about the role.
        DRReportMisplacedList(experiment->dataflowType != DR_FLOW_MASS_MEMORY
                                  ? "FTS definitions only allowed on mass memory"
                                  : "FTS usage needs data stores in mass memory",
                              nullptr, "For FTS definitions of experiment %s", experiment->label);
        return;
    }
    for (int i = 0; i < experiment->nrOfFTSs; i++) {
        DRCheckFTSEntry(experiment, i);
    }
}

// Needs the dataflow types to be final, because four of the five checks branch on them directly
// and the data store check does so through its list test. Run it once per description: the data
// store check adds to localMemory and refuses an experiment that already has some.
void DRCheckDataHandling(void)
{
    for (int e = 0; e < DRGetNrOfExperiments(); e++) {
        DRExperiment_t *experiment = DRGetExperiment(e);
        DRCheckVirtualChannels(experiment);
        DRCheckDataStores(experiment);
        DRCheckFlowDefinitions(experiment);
        DRCheckPIDDefinitions(experiment);
        DRCheckFTSDefinitions(experiment);
    }
}
