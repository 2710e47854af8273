/*
 * Decides whether names and values from the input may be used, by testing them against the
 * configuration's included items and the experiment description. The checks build on each other: a
 * module state asks for its module, which asks for its experiment, so the first failure ends the
 * chain. Inclusion is tested even when cross checking is switched off, while most lookups in the
 * description depend on that shared switch. Answers are 1 for accepted and 0 for refused, and the
 * refusals found here are reported as an Error, sometimes followed by an Info. IRAllowNegativeDR
 * differs in that it answers a question about data rates and reports nothing itself.
 */
#include "IRCrossChecks.h"

#include <cstdio>

#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "IRErrorHandler.h"
#include "InputReader.h"
#include "QUORStringUtils.h"

// On from the start; any value other than 0 counts as on.
int32_t IRDoCrossChecking = 1;

namespace {

// Values of the description's "flow type" whose flow ends in a data store of the target.
const int IR_FLOW_TO_DS = 3;
const int IR_FLOW_FROM_DS = 4;
// The owner of a housekeeping data store.
const int IR_STORE_OWNER_HK = 3;

// An Error of fixed text and its Info naming one text.
int32_t IRRefuseWithInfo(const char* text, const char* infoFormat, const char* infoText)
{
    // The Error carries the hierarchy trace and must come first, since the Info only adds to it.
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, text);
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, infoFormat, infoText);
    return 0;
}

// The number is turned into text because IRRefuseString takes a string, so format needs %s and not
// %d. The longest value, -2147483648, takes 12 characters with its terminator and fits.
int32_t IRRefuseNumber(const char* format, int32_t number)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", number);
    return IRRefuseString(format, text);
}

// As IRRefuseNumber, for a real value; format again needs %s.
int32_t IRRefuseGeneral(const char* format, double value)
{
    char text[QUOR_REAL_TEXT_LENGTH];
    QUORFormatGeneralValue(text, value);
    return IRRefuseString(format, text);
}

// The described experiment, or null after "Undefined experiment %s".
DRExperiment_t* IRDescribedExperiment(const char* experiment)
{
    DRExperiment_t* record = DRGetExperimentL(experiment);
    if (record == nullptr) {
        IRRefuseString("Undefined experiment %s", experiment);
    }
    return record;
}

// Reports nothing, so that each caller can choose its own message or none. The first store with a
// matching label is returned.
DRDataStore_t* IRFindDataStore(const DRExperiment_t* experiment, const char* label)
{
    for (int i = 0; i < experiment->nrOfDataStores; i++) {
        if (QUORCompareLabels(experiment->dataStore[i]->label, label)) {
            return experiment->dataStore[i];
        }
    }
    return nullptr;
}

// The data store of a mass memory for an initial state, or null after the Error.
DRDataStore_t* IRInitialDataStore(const char* experiment, const char* dataStore)
{
    const DRExperiment_t* record = IRDescribedExperiment(experiment);
    if (record == nullptr) {
        return nullptr;
    }
    // An experiment without any data stores gets a different message from one that merely lacks
    // this store.
    if (record->nrOfDataStores == 0) {
        IRRefuseWithInfo("Initialisation of data store not allowed", "No data stores defined for experiment %s",
                         experiment);
        return nullptr;
    }
    DRDataStore_t* store = IRFindDataStore(record, dataStore);
    if (store == nullptr) {
        IRRefuseString2("No data store %s defined in mass memory %s", dataStore, experiment);
    }
    return store;
}

// A memory value within 0 and maximum, and an accumulated value of 0 or more; each fault is
// reported.
int32_t IRCheckMemoryValues(double memoryValue, double maximum, double accumulatedValue)
{
    // The two values are tested independently, so one call can report two Errors: -1 with an
    // accumulated -2 gives both. A value equal to the maximum is accepted.
    int32_t accepted = 1;
    if (memoryValue < 0.0) {
        accepted = IRRefuseGeneral("Local memory value %s is negative", memoryValue);
    } else if (memoryValue > maximum) {
        accepted = IRRefuseGeneral("Local memory value %s exceeds maximum", memoryValue);
    }
    if (accumulatedValue < 0.0) {
        accepted = IRRefuseGeneral("Accumulated data value %s is negative", accumulatedValue);
    }
    return accepted;
}

// The Info after a list of definitions that lacks the wanted one.
void IRReportMissingDefinition(int32_t nrOfDefinitions, const char* noneFormat, const char* notFoundFormat,
                               const char* experiment)
{
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, nrOfDefinitions == 0 ? noneFormat : notFoundFormat, experiment);
}

// The PID among the experiment's definitions, else format with the PID and the Info.
int32_t IRFindPIDDefinition(const DRExperiment_t* experiment, int32_t pid, const char* format)
{
    // Finding the number is silent; only a PID missing from the whole list is reported, with an
    // Info that tells an empty list from an unsuccessful search.
    for (int i = 0; i < experiment->nrOfPIDs; i++) {
        if (experiment->pidDefinition[i]->number == pid) {
            return 1;
        }
    }
    IRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, pid);
    IRReportMissingDefinition(experiment->nrOfPIDs, "Experiment %s has no PID definitions",
                              "PID definition not found in experiment %s", experiment->label);
    return 0;
}

}  // namespace

// The value is stored as given; IRGetCrossChecking turns it into 0 or 1, so setting 5 reads back
// as 1.
void IRSetCrossChecking(int32_t flag)
{
    IRDoCrossChecking = flag;
}

int32_t IRGetCrossChecking(void)
{
    return IRDoCrossChecking != 0 ? 1 : 0;
}

int32_t IRCrossCheckExperiment(const char* experiment)
{
    if (!CRCheckIfIncluded(experiment)) {
        return 0;
    }
    // With checking on, a 1 from here means that the experiment is described. IRCrossCheckFlow and
    // IRCrossCheckPID rely on this when they use its record without a null test.
    return !IRDoCrossChecking || IRDescribedExperiment(experiment) != nullptr;
}

int32_t IRCrossCheckMode(const char* experiment, const char* mode)
{
    if (!IRCrossCheckExperiment(experiment)) {
        return 0;
    }
    // With checking off, the mode passes without being looked up.
    if (IRDoCrossChecking && DRGetModeL(experiment, mode) == nullptr) {
        return IRRefuseString2("Undefined mode %s for experiment %s", mode, experiment);
    }
    return 1;
}

// The Error names just the state parameter, not the experiment.
int32_t IRCrossCheckSP(const char* experiment, const char* stateParameter)
{
    if (!IRCrossCheckExperiment(experiment)) {
        return 0;
    }
    if (IRDoCrossChecking && DRGetStateParameterL(experiment, stateParameter) == nullptr) {
        return IRRefuseString("Undefined state parameter %s", stateParameter);
    }
    return 1;
}

int32_t IRCrossCheckModule(const char* experiment, const char* module)
{
    if (!IRCrossCheckExperiment(experiment)) {
        return 0;
    }
    // The module is looked up only after its experiment has passed, so an undefined experiment is
    // not reported a second time as an undefined module.
    if (IRDoCrossChecking && DRGetModuleL(experiment, module) == nullptr) {
        return IRRefuseString2("Undefined module %s for experiment %s", module, experiment);
    }
    return 1;
}

int32_t IRCrossCheckMS(const char* experiment, const char* module, const char* moduleState)
{
    // Covers the experiment as well, through IRCrossCheckModule.
    if (!IRCrossCheckModule(experiment, module)) {
        return 0;
    }
    if (IRDoCrossChecking && DRGetModuleStateL(experiment, module, moduleState) == nullptr) {
        // A state label says little by itself, so the Info adds the experiment and module it was
        // sought in.
        IRRefuseString("Undefined module state %s", moduleState);
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In experiment %s module %s", experiment, module);
        return 0;
    }
    return 1;
}

// Tests inclusion and description separately instead of calling IRCrossCheckExperiment, because
// the record is needed for its memory size.
int32_t IRCrossCheckMemory(const char* experiment, double memoryValue, double accumulatedValue)
{
    if (!CRCheckIfIncluded(experiment)) {
        return 0;
    }
    if (!IRDoCrossChecking) {
        return 1;
    }
    const DRExperiment_t* record = IRDescribedExperiment(experiment);
    if (record == nullptr) {
        return 0;
    }
    // Without local memory an initial value of 0 is still accepted, so only a positive one is
    // refused here; a negative one is reported by IRCheckMemoryValues.
    if (record->localMemory == 0.0 && memoryValue > 0.0) {
        return IRRefuseWithInfo("Initialisation of memory not allowed", "No local memory defined for experiment %s",
                                experiment);
    }
    // Where data stores are defined, the contents belong to the single stores, which
    // IRCrossCheckDataStore checks.
    if (record->nrOfDataStores > 0) {
        return IRRefuseWithInfo("Initialisation of memory not allowed", "Experiment %s has data stores defined",
                                experiment);
    }
    return IRCheckMemoryValues(memoryValue, record->localMemory, accumulatedValue);
}

int32_t IRCrossCheckDataStore(const char* experiment, const char* dataStore, double memoryValue,
                              double accumulatedValue)
{
    // Both labels must be included, and this holds with checking off too.
    if (!CRCheckIfIncluded(experiment) || !CRCheckIfIncluded(dataStore)) {
        return 0;
    }
    if (!IRDoCrossChecking) {
        return 1;
    }
    const DRDataStore_t* store = IRInitialDataStore(experiment, dataStore);
    // The upper limit is the size of this store, not the local memory of the experiment.
    return store != nullptr && IRCheckMemoryValues(memoryValue, store->memorySize, accumulatedValue);
}

int32_t IRCrossCheckDSpriority(const char* experiment, const char* dataStore, int32_t priority)
{
    if (!CRCheckIfIncluded(experiment) || !CRCheckIfIncluded(dataStore)) {
        return 0;
    }
    if (!IRDoCrossChecking) {
        return 1;
    }
    // The store itself is not needed, only the fact that it exists; the reason for a refusal has
    // been reported by then.
    if (IRInitialDataStore(experiment, dataStore) == nullptr) {
        return 0;
    }
    // Priority 0 is accepted and there is no upper limit.
    return priority < 0 ? IRRefuseNumber("Priority value %s is negative", priority) : 1;
}

// No experiment is named here, so there is no inclusion test and the id is sought among the stores
// of all experiments.
int32_t IRCrossCheckFTSdatavolume(int32_t dataStoreId, double volume)
{
    if (!IRDoCrossChecking) {
        return 1;
    }
    // A negative id is refused before the search, so that it gets its own message.
    if (dataStoreId < 0) {
        return IRRefuseNumber("Mass memory id %s is negative", dataStoreId);
    }
    int32_t found = 0;
    // found stands in both loop conditions, so the first matching store ends the inner and the
    // outer loop.
    for (int i = 0; i < DRGetNrOfExperiments() && !found; i++) {
        const DRExperiment_t* experiment = DRGetExperiment(i);
        for (int s = 0; s < experiment->nrOfDataStores && !found; s++) {
            // hasId must be tested first, or a store without an id could match through whatever
            // number its id field holds.
            found = experiment->dataStore[s]->hasId && experiment->dataStore[s]->id == dataStoreId;
        }
    }
    if (!found) {
        return IRRefuseNumber("No FTS found for data store id %s", dataStoreId);
    }
    // Reached only for a known id; a volume of 0 is accepted.
    if (volume < 0.0) {
        char text[QUOR_REAL_TEXT_LENGTH];
        QUORFormatRealValue(text, volume);
        return IRRefuseString("Data volume value %s is negative", text);
    }
    return 1;
}

int32_t IRCrossCheckFlow(const char* experiment, const char* flow)
{
    if (!IRCrossCheckExperiment(experiment)) {
        return 0;
    }
    if (!IRDoCrossChecking) {
        return 1;
    }
    // Not null here, because IRCrossCheckExperiment has just found the same label with checking
    // on.
    const DRExperiment_t* record = DRGetExperimentL(experiment);
    for (int i = 0; i < record->nrOfFlowDefinitions; i++) {
        if (QUORCompareLabels(record->flowDefinition[i]->label, flow)) {
            return 1;
        }
    }
    IRRefuseString("Invalid data rate profile flow name %s", flow);
    IRReportMissingDefinition(record->nrOfFlowDefinitions, "Experiment %s has no flow definitions",
                              "Flow definition not found in experiment %s", experiment);
    return 0;
}

int32_t IRCrossCheckPID(const char* experiment, int32_t pid)
{
    if (!IRCrossCheckExperiment(experiment)) {
        return 0;
    }
    // Looks for the PID among the definitions without the range test of IRCheckPID.
    return !IRDoCrossChecking ||
           IRFindPIDDefinition(DRGetExperimentL(experiment), pid, "Invalid data rate profile PID number %d");
}

// Taking the PID as unsigned lets one comparison cover both ends: -1 arrives as 4294967295 and is
// above the maximum. The cast back makes the message show -1 again.
int32_t IRCheckPID(uint32_t pid)
{
    if (pid > IR_MAX_PID) {
        return IRRefuseNumber("PID %s is out of range. Value is negative or exceeds maximum", static_cast<int32_t>(pid));
    }
    return 1;
}

// Does not look at the cross checking switch, so callers that want to honour it must test it
// first.
int32_t IRIsPIDinExperiment(const char* experiment, int32_t pid)
{
    const DRExperiment_t* record = IRDescribedExperiment(experiment);
    return record != nullptr && IRFindPIDDefinition(record, pid, "Invalid PID number %d");
}

int32_t IRCrossCheckExperimentPID(const char* experiment, int32_t pid)
{
    if (!IRCrossCheckExperiment(experiment)) {
        return 0;
    }
    // The range comes before the search, so a PID out of range gives one Error and not a second
    // one for a missing definition.
    return !IRDoCrossChecking || (IRCheckPID(static_cast<uint32_t>(pid)) && IRIsPIDinExperiment(experiment, pid));
}

// With checking off the module is not looked up, but the PID still has to be in range and defined.
int32_t IRCrossCheckModulePID(const char* experiment, const char* module, int32_t pid)
{
    return IRCrossCheckModule(experiment, module) && IRCheckPID(static_cast<uint32_t>(pid)) &&
           IRIsPIDinExperiment(experiment, pid);
}

int32_t IRCrossCheckActionPID(const char* experiment, const char* action, int32_t pid)
{
    if (!IRCrossCheckExperiment(experiment)) {
        return 0;
    }
    if (!IRDoCrossChecking) {
        return 1;
    }
    // An empty label means that no action is named: only the action lookup is skipped, and the PID
    // is checked all the same.
    if (action[0] != '\0' && DRGetActionL(experiment, action) == nullptr) {
        return IRRefuseString2("Undefined action %s for experiment %s", action, experiment);
    }
    return IRCheckPID(static_cast<uint32_t>(pid)) && IRIsPIDinExperiment(experiment, pid);
}

int32_t IRCrossCheckPIDdataStore(const char* experiment, int32_t pid)
{
    // With checking off the first call accepts any PID of an included experiment, so it is the
    // second that requires a definition.
    return IRCrossCheckExperimentPID(experiment, pid) && IRIsPIDinExperiment(experiment, pid);
}

int32_t IRAllowNegativeDR(const char* experiment, const char* module)
{
    // Nothing can be decided without the description, so negative rates are allowed here and also
    // below when the experiment or module is not found.
    if (!CRCheckIfIncluded(experiment) || !IRDoCrossChecking) {
        return 1;
    }
    const DRExperiment_t* record = DRGetExperimentL(experiment);
    const DRModule_t* moduleRecord = DRGetModuleL(experiment, module);
    if (record == nullptr || moduleRecord == nullptr) {
        return 1;
    }
    // A dataflow type of 0 means that the module has no flow of its own. Type, target and store
    // must then all come from the experiment, as a mixture would describe a flow that does not
    // exist.
    const int ownFlow = moduleRecord->dataflowType != 0;
    const int type = ownFlow ? moduleRecord->dataflowType : record->dataflowType;
    const int allowed = record->localMemory != 0.0;
    // For other flow types no store is involved, and local memory alone decides.
    if (type != IR_FLOW_TO_DS && type != IR_FLOW_FROM_DS) {
        return allowed;
    }
    const char* target = ownFlow ? moduleRecord->dataflowTarget : record->dataflowTarget;
    const char* storeLabel = ownFlow ? moduleRecord->dataflowStore : record->dataflowStore;
    const DRExperiment_t* targetRecord = target != nullptr ? DRGetExperimentL(target) : nullptr;
    const DRDataStore_t* store =
        targetRecord != nullptr && storeLabel != nullptr ? IRFindDataStore(targetRecord, storeLabel) : nullptr;
    // A target or store that is not named or not found leaves the owner unknown; the answer is
    // then 1 even without local memory.
    if (store == nullptr) {
        return 1;
    }
    // A housekeeping store forbids negative rates whatever the local memory. With local memory 50
    // the answer is 0 for owner 3 and 1 for another owner; with local memory 0 it is 0 for both.
    return store->owner == IR_STORE_OWNER_HK ? 0 : allowed;
}
