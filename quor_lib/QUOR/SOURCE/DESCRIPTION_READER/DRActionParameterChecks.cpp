/*
 * Checks the parameter list of one action in up to three passes, each run only when the one before
 * it answers 1. The first resolves each entry, checks its value and notes its resource in a
 * DRActionParameterCheck; the second reads those notes for incomplete, clashing or doubled sets;
 * the third, for SEQUENCE actions, compares the list with the calls the action runs.
 * Virtual-channel resources are noted in the global DRVirtualChannelCommandList instead, so that
 * list is emptied before and after the check. The checking helpers answer 1 to go on and 0 to end
 * the check, and the DRFail functions answer 0 so that a caller can report and return in one
 * statement.
 */
#include "DRActionParameterChecks.h"

#include <vector>

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRActionReferenceChecks.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRLabelChecks.h"
#include "DRValueChecks.h"
#include "DRVirtualChannelCommands.h"
#include "QUORStringUtils.h"

namespace {

const char DR_INVALID_COMBINATION[] = "Invalid combination of resource parameters";
const char DR_DUPLICATION[] = "Duplication of resource parameters";
const char DR_FOR_PID_NUMBER[] = "For PID number resource parameters";
const char DR_FOR_PID_DEFINITION[] = "For PID definition resource parameters";
const char DR_FOR_FTS[] = "For FTS configuration resource parameters";
const char DR_FOR_VC[] = "For Virtual Channel resource parameters";
const char DR_FOR_TRANSFER[] = "For data transfer resource parameters";

// Which resource parameters of one set were given, and whether one was given twice.
enum { DR_MAX_SET_RESOURCES = 7 };
// Sets are created zero-filled, so a place that was not touched reads as not given. The array is
// as long as the largest set, the transfer set with positions 0 to 6; the smaller sets leave the
// rest at 0.
struct DRResourceSet {
    int given[DR_MAX_SET_RESOURCES];
    int duplicated;
};

// Positions in the sets.
enum { DR_PID_NUMBER_AT = 0, DR_PID_MODULE_AT = 1, DR_PID_ACTION_AT = 2 };
// These positions, like those for the PID number above and the file-transfer stores below, are
// computed as a resource code less the first code of its range. Their order must therefore stay
// that of the DR_RESOURCE_ constants.
enum { DR_PID_DEF_AT = 0, DR_PID_ENABLE_AT = 1, DR_PID_STORE_AT = 2 };
enum { DR_FTS_STORE_AT = 0, DR_FTS_INDEX_AT = 1, DR_FTS_UPDATE_AT = 2, DR_FTS_ENABLE_AT = 3, DR_FTS_VOLUME_AT = 4 };
enum {
    DR_SOURCE_AT = 0,
    DR_TARGET_AT = 1,
    DR_START_AT = 2,
    DR_END_AT = 3,
    DR_DELTA_AT = 4,
    DR_TRANSFER_VOLUME_AT = 5,
    // Has to stay last: DRIsValidTransfer also uses this position as a count, to look at the six
    // places before it.
    DR_DELETE_VOLUME_AT = 6
};

// State of one check, filled by DRNoteResource and read by DRCheckResourceSets. It borrows the
// action and both texts and frees none of them.
struct DRActionParameterCheck {
    DRAction_t *action;
    const char *experiment;
    const char *label;
    DRResourceSet pidNumber;
    DRResourceSet pidDefinition;
    DRResourceSet transfer;
    // Uses position 0 alone, for the delete store; the volume to delete is noted in the transfer
    // set.
    DRResourceSet deleteStore;
    // One set for each store the entries describe, in list order. The last one is open and takes
    // the next file-transfer resource.
    std::vector<DRResourceSet> ftsSets;
    int ftsAllowed;  // the number of file-transfer stores of the experiment
    // Set when the entries need more sets than ftsAllowed. The Error waits until
    // DRCheckResourceSets, so the remaining entries are still checked first.
    int ftsOverflow;
};

// The Error (format filled with the texts), its Info when given and the action's context line;
// answers 0.
int DRFailWith2(const DRActionParameterCheck *check, const char *format, const char *text1, const char *text2,
                const char *info)
{
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, text1, text2);
    if (info != nullptr) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    DRReportActionContext(check->label, check->experiment);
    return 0;
}

int DRFailWith(const DRActionParameterCheck *check, const char *format, const char *text, const char *info)
{
    // The format here has one place for a text, so the second text is empty.
    return DRFailWith2(check, format, text, "", info);
}

int DRFail(const DRActionParameterCheck *check, const char *error, const char *info)
{
    // The error text itself serves as the format, so it must not contain a percent sign of its
    // own.
    return DRFailWith2(check, error, "", "", info);
}

// ---------------------------------------------------------------------------------------------
// Resource parameters

void DRNote(DRResourceSet *set, int position)
{
    // The old mark is read before the new one is written; the other way round, a first use would
    // already count as a duplicate. The first note leaves duplicated at 0, a second note of the
    // same position sets it to 1, and it stays 1.
    set->duplicated |= set->given[position];
    set->given[position] = 1;
}

// Looks at the first count positions only, so a caller can leave out the tail of a set.
int DRAnyGiven(const DRResourceSet *set, int count)
{
    for (int i = 0; i < count; i++) {
        if (set->given[i]) {
            return 1;
        }
    }
    return 0;
}

// Puts a file-transfer resource in the open set. A new set is opened first when there is none, or
// when a store or index arrives and the open set already has either. Store, enable, index, volume
// thus gives two sets, {store, enable} and {index, volume}, while enable followed by store stays
// in one set.
void DRNoteFTSResource(DRActionParameterCheck *check, int position)
{
    // After an overflow nothing more is noted, as the resources of the refused set would otherwise
    // land in the last accepted one.
    if (check->ftsOverflow) {
        return;
    }
    const int opensSet = position == DR_FTS_STORE_AT || position == DR_FTS_INDEX_AT;
    const DRResourceSet *current = check->ftsSets.empty() ? nullptr : &check->ftsSets.back();
    if (current == nullptr ||
        (opensSet && (current->given[DR_FTS_STORE_AT] || current->given[DR_FTS_INDEX_AT]))) {
        // With ftsAllowed at 0 the very first file-transfer resource already overflows.
        if (static_cast<int>(check->ftsSets.size()) >= check->ftsAllowed) {
            check->ftsOverflow = 1;
            return;
        }
        // Adding a set can move the vector's storage, which leaves current dangling; that is why
        // the open set is fetched again with back() below.
        check->ftsSets.push_back(DRResourceSet{});
    }
    DRNote(&check->ftsSets.back(), position);
}

// A virtual-channel resource belongs to the last command record; answers 0 after the Error
// when there is none yet.
int DRNoteVirtualChannelResource(const DRActionParameterCheck *check, int resource)
{
    // A channel ID starts a new command record, and the resources after it fill that record until
    // the next channel ID. The new record is reached as the last one, so the count must be read
    // after the call that creates it.
    if (resource == DR_RESOURCE_VIRTUAL_CHANNEL_ID) {
        DRCreateNewVirtualChannelCommand();
        DRVirtualChannelCommandList[DRNrOfVirtualChannelCommands - 1].hasChannelId = 1;
        return 1;
    }
    if (DRNrOfVirtualChannelCommands == 0) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Action %s has no virtual channel ID", check->label);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, DR_FOR_VC);
        return 0;
    }
    DRVCCommand_t *command = &DRVirtualChannelCommandList[DRNrOfVirtualChannelCommands - 1];
    switch (resource) {
    case DR_RESOURCE_VC_PRIORITY:
        command->hasPriority = 1;
        break;
    case DR_RESOURCE_VC_ENABLE_FLAG:
        command->hasEnableFlag = 1;
        break;
    case DR_RESOURCE_VC_STORE_ID:
        command->hasStoreId = 1;
        break;
    case DR_RESOURCE_VC_STORE_PRIORITY:
        command->hasStorePriority = 1;
        break;
    case DR_RESOURCE_VC_DATA_VOLUME:
        command->hasDataVolume = 1;
        break;
    // Stands for the entry update flag, the one code of the range without its own case. A new code
    // placed inside the range would also end up here unless it gets a case.
    default:
        command->hasEntryUpdateFlag = 1;
        break;
    }
    return 1;
}

// The transfer set's position of a data-transfer resource, or -1.
int DRTransferPosition(int resource)
{
    switch (resource) {
    case DR_RESOURCE_SOURCE_STORE:
        return DR_SOURCE_AT;
    case DR_RESOURCE_TARGET_STORE:
        return DR_TARGET_AT;
    case DR_RESOURCE_START_TIME:
        return DR_START_AT;
    case DR_RESOURCE_END_TIME:
        return DR_END_AT;
    case DR_RESOURCE_DELTA_TIME:
        return DR_DELTA_AT;
    case DR_RESOURCE_TRANSFER_VOLUME:
        return DR_TRANSFER_VOLUME_AT;
    case DR_RESOURCE_DELETE_VOLUME:
        return DR_DELETE_VOLUME_AT;
    default:
        return -1;
    }
}

// Notes a resource parameter in its set; answers 0 after the Error of a virtual-channel
// resource without channel.
int DRNoteResource(DRActionParameterCheck *check, int resource)
{
    // The range tests need the codes of one set to be numbered without gaps, since the distance
    // from the first code is the position in the set. A resource that matches no branch leaves no
    // mark and is accepted.
    if (resource >= DR_RESOURCE_PID_NUMBER && resource <= DR_RESOURCE_PID_ACTION) {
        DRNote(&check->pidNumber, resource - DR_RESOURCE_PID_NUMBER);
    } else if (resource >= DR_RESOURCE_PID_DEF && resource <= DR_RESOURCE_PID_DATA_STORE) {
        DRNote(&check->pidDefinition, resource - DR_RESOURCE_PID_DEF);
    } else if (resource >= DR_RESOURCE_FTS_DATA_STORE && resource <= DR_RESOURCE_FTS_DATA_VOLUME) {
        DRNoteFTSResource(check, resource - DR_RESOURCE_FTS_DATA_STORE);
    } else if (resource == DR_RESOURCE_DELETE_DATA_STORE) {
        DRNote(&check->deleteStore, 0);
    } else if (resource >= DR_RESOURCE_VIRTUAL_CHANNEL_ID && resource <= DR_RESOURCE_VC_ENTRY_UPDATE_FLAG) {
        return DRNoteVirtualChannelResource(check, resource);
    } else if (DRTransferPosition(resource) >= 0) {
        DRNote(&check->transfer, DRTransferPosition(resource));
    }
    return 1;
}

// A channel alone is not a command: it needs a priority, an enable flag or a store ID. Channel and
// priority pass, for example, while channel and data volume do not.
int DRIsValidVirtualChannelCommand(const DRVCCommand_t *command)
{
    if (!command->hasPriority && !command->hasEnableFlag && !command->hasStoreId) {
        return 0;
    }
    // A store ID also asks for the entry update flag and for a store priority or a data volume, or
    // both. Without a store ID these three are not looked at.
    return !command->hasStoreId ||
           (command->hasEntryUpdateFlag && (command->hasStorePriority || command->hasDataVolume));
}

// Each set needs a store or an index, and an enable flag or a volume; the update flag is optional.
// A doubled store or index does not show up as a duplicate, because DRNoteFTSResource opens a new
// set for it, so duplicates here are repeated update, enable or volume resources.
int DRCheckFTSSets(const DRActionParameterCheck *check)
{
    for (const DRResourceSet &set : check->ftsSets) {
        if ((!set.given[DR_FTS_STORE_AT] && !set.given[DR_FTS_INDEX_AT]) ||
            (!set.given[DR_FTS_ENABLE_AT] && !set.given[DR_FTS_VOLUME_AT])) {
            return DRFail(check, DR_INVALID_COMBINATION, DR_FOR_FTS);
        }
        if (set.duplicated) {
            return DRFail(check, DR_DUPLICATION, DR_FOR_FTS);
        }
    }
    return 1;
}

// Only answers whether the combination is valid; the caller reports the Error. DRCheckFTSSets, in
// contrast, reports its own.
int DRIsValidTransfer(const DRActionParameterCheck *check)
{
    const int *given = check->transfer.given;
    // Tested before the early return below, because a delete store needs its volume even when the
    // action transfers nothing.
    if (check->deleteStore.given[0] && !given[DR_DELETE_VOLUME_AT]) {
        return 0;
    }
    // The delete volume's position serves as the count here, so a set holding just a delete volume
    // does not count as a transfer.
    if (!DRAnyGiven(&check->transfer, DR_DELETE_VOLUME_AT)) {
        return 1;
    }
    // The marks are 0 or 1, so the sum counts how many ways of limiting the transfer were given,
    // and exactly one is required. Source, target and end time give 1 and pass; adding a delta
    // time gives 2 and fails. A start time is optional and not counted.
    return given[DR_SOURCE_AT] && given[DR_TARGET_AT] &&
           given[DR_END_AT] + given[DR_DELTA_AT] + given[DR_TRANSFER_VOLUME_AT] == 1;
}

// The resource parameters form complete sets; answers 0 after the first fault.
int DRCheckResourceSets(const DRActionParameterCheck *check)
{
    const int *number = check->pidNumber.given;
    // The number is required, with a module or an action but not both. Number alone or number with
    // module passes; module alone, or all three together, fails.
    if (DRAnyGiven(&check->pidNumber, 3) &&
        (!number[DR_PID_NUMBER_AT] || (number[DR_PID_MODULE_AT] && number[DR_PID_ACTION_AT]))) {
        return DRFail(check, DR_INVALID_COMBINATION, DR_FOR_PID_NUMBER);
    }
    if (check->pidNumber.duplicated) {
        return DRFail(check, DR_DUPLICATION, DR_FOR_PID_NUMBER);
    }
    const int *definition = check->pidDefinition.given;
    // A definition needs the enable flag or the data store beside it, and may have both. Either of
    // those two without the definition fails.
    if (DRAnyGiven(&check->pidDefinition, 3) &&
        !(definition[DR_PID_DEF_AT] && (definition[DR_PID_ENABLE_AT] || definition[DR_PID_STORE_AT]))) {
        return DRFail(check, DR_INVALID_COMBINATION, DR_FOR_PID_DEFINITION);
    }
    if (check->pidDefinition.duplicated) {
        return DRFail(check, DR_DUPLICATION, DR_FOR_PID_DEFINITION);
    }
    if (check->deleteStore.duplicated) {
        return DRFail(check, DR_DUPLICATION, "For DELETE DATA STORE definition resource parameters");
    }
    // Comes before the check of the single sets, because noting stopped at the overflow and the
    // last set may be incomplete for that reason alone.
    if (check->ftsOverflow) {
        return DRFail(check, check->ftsAllowed > 0 ? "Too many resource parameter sets found"
                                                   : "No resource parameter sets allowed",
                      DR_FOR_FTS);
    }
    // These records were filled through DRNoteVirtualChannelResource during the entry pass, so the
    // global list must not be emptied between the two passes.
    for (int i = 0; i < DRNrOfVirtualChannelCommands; i++) {
        if (!DRIsValidVirtualChannelCommand(&DRVirtualChannelCommandList[i])) {
            return DRFail(check, DR_INVALID_COMBINATION, DR_FOR_VC);
        }
    }
    // The Error has been reported by then, so only the 0 is passed on.
    if (!DRCheckFTSSets(check)) {
        return 0;
    }
    if (!DRIsValidTransfer(check)) {
        return DRFail(check, DR_INVALID_COMBINATION, DR_FOR_TRANSFER);
    }
    // DRFail runs only for a duplicate, and its 0 then becomes the answer.
    return !check->transfer.duplicated || DRFail(check, DR_DUPLICATION, DR_FOR_TRANSFER);
}

// ---------------------------------------------------------------------------------------------
// Entries

// Checks one entry; answers 0 after the finding that ends the check of the action.
int DRCheckEntry(DRActionParameterCheck *check, int position, int forceRawType, char **labels, int *nrOfLabels)
{
    DRAction_t *action = check->action;
    DRParameterCall_t *entry = action->parameter[position];
    // The steps below read the described parameter, so an entry that can't be resolved has to end
    // the check here.
    DRParameter_s *parameter = DRGetParameterAC(check->experiment, entry, action);
    if (parameter == nullptr) {
        return DRFailWith(check, "Invalid action parameter %s", entry->name, nullptr);
    }
    // Applies only when the FORCE_PAR_RAW_TYPE setting is on and the action is a commanding one;
    // otherwise a missing RAW type is accepted.
    if (forceRawType && DRIsCommandingAction(action->type) && parameter->rawType == DR_RAW_NOT_GIVEN) {
        return DRFailWith(check, "No RAW type defined for action parameter %s", entry->name, nullptr);
    }
    if (parameter->stateParameter == DR_STATE_PARAM_YES) {
        return DRFailWith(check, "Invalid action parameter %s", entry->name, "State parameter not allowed here");
    }
    // A resource stands for one value in its set, so a parameter that counts as a multi-parameter
    // may not have one. Parameters without a resource skip the lookup.
    if (parameter->resource != DR_RESOURCE_NONE &&
        DRCheckMultiParam(check->experiment, position, action->nrOfParameters, action->parameter, action) >= 1) {
        return DRFailWith(check, "Resource not allowed for parameter %s", entry->name,
                          "Multi-params can not have a resource");
    }
    // The label of the described parameter is listed rather than the name as written, so the
    // repeat check after the loop compares resolved labels.
    DRAppendLabelEntry(labels, nrOfLabels, parameter->label);
    if (!DRNoteResource(check, parameter->resource)) {
        return 0;
    }
    if (entry->hasValue && !DRCheckParamValue(entry->value, parameter, DR_VALUE_ACTION_PARAMETER, 1, entry->name,
                                              check->experiment, check->label, entry->name, nullptr)) {
        return 0;
    }
    // A FIXED entry without a value must get one from elsewhere: from the parameter's default, or
    // through a run action that uses the parameter. An entry with no default is thus still
    // accepted when one of the run actions lists that parameter or is handed it.
    if (entry->fixed && !entry->hasValue && !parameter->hasDefault &&
        !DRActionParamHasChildren(check->experiment, action, parameter)) {
        return DRFailWith(check, "Action parameter %s has no default value", entry->name,
                          "In FIXED parameter without value");
    }
    return 1;
}

int DRCheckEntries(DRActionParameterCheck *check)
{
    DRAction_t *action = check->action;
    const int forceRawType = CRGetQUORBooleanSetting(FORCE_PAR_RAW_TYPE);
    DRLabelEntries_t labels;
    int complete = 1;
    // The first refused entry ends the loop. The label list and the resource sets are then only
    // partly filled, which is why nothing after it may use them.
    for (int i = 0; complete && i < action->nrOfParameters; i++) {
        complete = DRCheckEntry(check, i, forceRawType, &labels.list, &labels.count);
    }
    // Commands may list a parameter more than once (multi-parameters).
    if (complete && !DRIsCommandAction(action->type)) {
        // The answer is not used: a repeated label does not keep the resource sets from being
        // checked.
        DRCheckLabelReoccurance(labels.list, labels.count, DR_LABELS_ACTION_PARAMETERS, check->experiment,
                                check->label);
    }
    return complete;
}

// ---------------------------------------------------------------------------------------------
// SEQUENCE parameters

// The first entry of the action that a call parameter hands on (a value written as its name),
// or -1.
int DRPassedEntry(const DRAction_t *action, const DRParameterCall_t *call)
{
    // A string value is literal text, so it does not refer to an entry even when it reads like the
    // name of one.
    if (!call->hasValue || call->value->isString) {
        return -1;
    }
    for (int i = 0; i < action->nrOfParameters; i++) {
        if (QUORCompareLabels(action->parameter[i]->name, call->value->text)) {
            return i;
        }
    }
    return -1;
}

// Gives one flag per entry, indexed like action->parameter. With entries A, B and C and a single
// run call that has B as a value, the result is {0, 1, 0}.
std::vector<int> DRMarkPassedEntries(const DRAction_t *action)
{
    std::vector<int> passed(static_cast<size_t>(action->nrOfParameters), 0);
    for (int r = 0; r < action->nrOfRunActions; r++) {
        const DRActionCall_t *run = action->runAction[r];
        for (int p = 0; p < run->nrOfParameters; p++) {
            const int entry = DRPassedEntry(action, run->parameter[p]);
            if (entry >= 0) {
                passed[static_cast<size_t>(entry)] = 1;
            }
        }
    }
    return passed;
}

// Reports the first entry in list order whose flag is 0; the others that are not passed on stay
// unreported.
int DRCheckSequenceParametersUsed(const DRActionParameterCheck *check, const std::vector<int> &passed)
{
    for (size_t i = 0; i < passed.size(); i++) {
        if (!passed[i]) {
            return DRFailWith(check, "Sequence param %s not passed to commands", check->action->parameter[i]->name,
                              "Sequence params must be used at least once");
        }
    }
    return 1;
}

// Walks the run calls in order and asks, for each entry handed on, that the entries listed before
// it have been met already. With A, B and C all passed somewhere, the order A, C, B fails at C
// because B is still to come. Handing A on again later does no harm.
int DRCheckSequenceParameterOrder(const DRActionParameterCheck *check, const std::vector<int> &passed)
{
    const DRAction_t *action = check->action;
    std::vector<int> met(passed.size(), 0);
    for (int r = 0; r < action->nrOfRunActions; r++) {
        const DRActionCall_t *run = action->runAction[r];
        for (int p = 0; p < run->nrOfParameters; p++) {
            const int entry = DRPassedEntry(action, run->parameter[p]);
            if (entry < 0) {
                continue;
            }
            for (int j = entry - 1; j >= 0; j--) {
                // Entries that are not passed anywhere are left out, so with B unused the order A,
                // C is accepted. Without the first test the order check would also demand that
                // each entry is used, which is a separate setting.
                if (passed[static_cast<size_t>(j)] && !met[static_cast<size_t>(j)]) {
                    return DRFailWith2(check, "Sequence param %s used before param %s", action->parameter[entry]->name,
                                       action->parameter[j]->name, "Sequence params must be used in list order");
                }
            }
            met[static_cast<size_t>(entry)] = 1;
        }
    }
    return 1;
}

// The call gives the command's parameters in the command's order; answers 0 after the Error.
int DRCheckCommandCallOrder(const DRActionParameterCheck *check, DRActionCall_t *run, DRAction_t *command)
{
    // Marks the places in the command's list that the call has filled so far.
    std::vector<int> met(static_cast<size_t>(command->nrOfParameters), 0);
    for (int p = 0; p < run->nrOfParameters; p++) {
        const DRParameter_s *parameter = DRGetParameterAC(check->experiment, run->parameter[p], command);
        int found = -1;
        for (int j = 0; found < 0 && j < command->nrOfParameters; j++) {
            // Places already filled are skipped, so a parameter listed more than once takes its
            // next free place each time. For a command that lists P, Q, P, the call P, Q, P fills
            // places 0, 1 and 2.
            if (!met[static_cast<size_t>(j)] &&
                DRGetParameterAC(check->experiment, command->parameter[j], command) == parameter) {
                found = j;
            }
        }
        // A call parameter without a free place in the command's list has no order to compare and
        // is passed over.
        if (found < 0) {
            continue;
        }
        met[static_cast<size_t>(found)] = 1;
        // A filled place further down means that the call has stepped back in the list. For a
        // command listing P, Q, the call Q, P fills place 1 first, then place 0, and finds place 1
        // filled.
        for (int k = found + 1; k < command->nrOfParameters; k++) {
            if (met[static_cast<size_t>(k)]) {
                return DRFailWith2(check, "Command param %s used before param %s", command->parameter[found]->name,
                                   command->parameter[k]->name, "Command params must be used in list order");
            }
        }
    }
    return 1;
}

int DRCheckCommandParameterOrder(const DRActionParameterCheck *check)
{
    const DRAction_t *action = check->action;
    for (int r = 0; r < action->nrOfRunActions; r++) {
        DRActionCall_t *run = action->runAction[r];
        DRAction_t *command = DRGetActionAC(check->experiment, run);
        // Only commands are held to the order of their list; run actions of other types, unknown
        // ones and calls without parameters are skipped.
        if (command != nullptr && DRIsCommandAction(command->type) &&
            run->nrOfParameters > 0 && !DRCheckCommandCallOrder(check, run, command)) {
            return 0;
        }
    }
    return 1;
}

// Each of the three checks has its own setting, and the first fault ends the function, so one
// action gets at most one of these Errors.
void DRCheckSequenceParameters(const DRActionParameterCheck *check)
{
    const int checkUsed = CRGetQUORBooleanSetting(CHECK_SEQ_PARS_USED);
    const int checkOrder = CRGetQUORBooleanSetting(CHECK_SEQ_PAR_ORDER);
    if (checkUsed || checkOrder) {
        // Built once for both checks, and only when one of them is switched on, since it compares
        // the run parameters with the action's entries.
        const std::vector<int> passed = DRMarkPassedEntries(check->action);
        if ((checkUsed && !DRCheckSequenceParametersUsed(check, passed)) ||
            (checkOrder && !DRCheckSequenceParameterOrder(check, passed))) {
            return;
        }
    }
    if (CRGetQUORBooleanSetting(CHECK_CMD_PAR_ORDER)) {
        DRCheckCommandParameterOrder(check);
    }
}

}  // namespace

void DRCheckActionParameters(DRAction_t *action, const char *experiment, const char *label)
{
    // Records left over from elsewhere would otherwise be checked as if they belonged to this
    // action, and a resource without a channel would attach itself to one of them.
    DRFreeVirtualChannelCommands();
    const DRExperiment_t *record = DRGetExperimentL(experiment);
    DRActionParameterCheck check = {action, experiment, label, {}, {}, {}, {}, {}, 0, 0};
    // An unknown experiment counts as having no file-transfer stores, so a file-transfer resource
    // is then refused.
    check.ftsAllowed = record != nullptr ? record->nrOfFTSs : 0;
    // The order matters: the sets are complete only after all entries were accepted, and the
    // SEQUENCE checks read the entries as known to be resolvable.
    if (DRCheckEntries(&check) && DRCheckResourceSets(&check) && action->type == DR_ACTION_TYPE_SEQUENCE) {
        DRCheckSequenceParameters(&check);
    }
    // Reached after success and after failure alike, because the passes above are chained in one
    // condition instead of returning early.
    DRFreeVirtualChannelCommands();
}
