// Keywords of the experiment's on-board storage and routing: virtual channels with their data
// and file stores, data stores, data-flow definitions, packet identifiers and file-transfer
// store entries.
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// Does not pass on whether the text was an integer, so it is meant for items that have been
// checked before.
int DRReadInteger(const DRLineItem_t *item)
{
    int32_t value = 0;
    QUORCheckIfInt(item->text, &value);
    return value;
}

// A data-store identifier of a PID or FTS entry: negative values become DR_INVALID_STORE_ID.
int DRReadStoreId(const DRLineItem_t *item)
{
    int id = DRReadInteger(item);
    // Zero is a valid identifier; only negative values are reported and replaced, and the caller
    // goes on with its record.
    if (id >= 0) {
        return id;
    }
    DRReportItemError(item, "Invalid data store ID %s", item->text);
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Negative value not allowed for ID");
    return DR_INVALID_STORE_ID;
}

// Starts a new channel and makes it the current one, to which the data store and file store lines
// that follow are added. A negative priority is reported, but the channel is kept with it.
void DROpenVirtualChannel(DRLineItem_t **items)
{
    DRVirtualChannel_t *channel = DRNewRecord<DRVirtualChannel_t>();
    QUORStringCopy(channel->label, sizeof(channel->label), items[0]->text);
    channel->priority = DRReadInteger(items[1]);
    if (channel->priority < 0) {
        DRReportItemError(items[1], "Invalid virtual channel priority value %s", items[1]->text);
    }
    DRAppendToList(&DRCurrentExperiment->virtualChannel, &DRCurrentExperiment->nrOfVirtualChannels, channel);
    DRCurrentVirtualChannel = channel;
}

// Appends a store label to the channel; answers its position.
int DRAppendChannelStore(DRVirtualChannel_t *channel, const char *label)
{
    // The callers let a channel have either data stores or file stores, so one of the two counts
    // is 0 and the sum is the next free position. The caller raises its own count afterwards.
    int position = channel->nrOfDataStores + channel->nrOfFileStores;
    channel->store =
        static_cast<char **>(DRReallocateMemory(channel->store, position, sizeof(char *), __FILE__, __LINE__));
    channel->store[position] = DRNewLabel(label);
    return position;
}

void DRAddChannelDataStore(DRLineItem_t **items)
{
    DRVirtualChannel_t *channel = DRCurrentVirtualChannel;
    // Both kinds share the store array, while priorities and sizes have arrays of their own.
    // Mixing the kinds would break the match between the positions, so the line is dropped before
    // anything is changed.
    if (channel->nrOfFileStores > 0) {
        DRReportItemError(items[0], "Invalid virtual channel data store %s", items[0]->text);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Channel already has file stores assigned");
        return;
    }
    int position = DRAppendChannelStore(channel, items[0]->text);
    // Grows in step with the store array, so that the priority at a position belongs to the label
    // at the same position.
    channel->dataStorePriority = static_cast<int *>(
        DRReallocateMemory(channel->dataStorePriority, position, sizeof(int), __FILE__, __LINE__));
    channel->dataStorePriority[position] = DRReadInteger(items[1]);
    // Raised only after both arrays are filled, because the position is derived from it. A
    // negative priority is reported below, but the entry stays.
    channel->nrOfDataStores++;
    if (channel->dataStorePriority[position] < 0) {
        DRReportItemError(items[1], "Invalid VC data store priority value %s", items[1]->text);
    }
}

// The counterpart of DRAddChannelDataStore: the label goes into the shared array and the size into
// one that runs parallel to it.
void DRAddChannelFileStore(DRLineItem_t **items)
{
    DRVirtualChannel_t *channel = DRCurrentVirtualChannel;
    if (channel->nrOfDataStores > 0) {
        DRReportItemError(items[0], "Invalid virtual channel file store %s", items[0]->text);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "channel already has data stores assigned");
        return;
    }
    int position = DRAppendChannelStore(channel, items[0]->text);
    channel->fileStoreSize = static_cast<double *>(
        DRReallocateMemory(channel->fileStoreSize, position, sizeof(double), __FILE__, __LINE__));
    channel->fileStoreSize[position] = DRKeywordValue(DR_KW_VC_FILE_STORE, 1, items[1]);
    channel->nrOfFileStores++;
    // A size of zero is reported as well as a negative one; the entry stays in the channel.
    if (channel->fileStoreSize[position] <= 0.0) {
        DRReportItemError(items[1], "Invalid VC file store memory value %s", items[1]->text);
    }
}

// The owner is written as the unit of the label item. SHARED and HK are reserved words here, and
// any other unit is taken as the label of another experiment. Without a unit the owner of the new
// record is left alone.
void DRSetStoreOwner(DRDataStore_t *store, const DRLineItem_t *item)
{
    if (!item->hasUnit) {
        return;
    }
    if (QUORCompareLabels(item->unit, "SHARED")) {
        store->owner = DR_OWNER_SHARED;
    } else if (QUORCompareLabels(item->unit, "HK")) {
        store->owner = DR_OWNER_HK;
    } else {
        store->owner = DR_OWNER_OTHER_EXPERIMENT;
        QUORStringCopy(store->ownerExperiment, sizeof(store->ownerExperiment), item->unit);
    }
}

// Reads the label, then SELECTIVE and CYCLIC in any order, then two sizes, a priority and an
// identifier, each part optional. For the items label, CYCLIC, 100, 512, 3, 7 the loop stops at
// position 2, the sizes come from 2 and 3, the priority is 3 and the identifier 7.
void DROpenDataStore(int nrOfItems, DRLineItem_t **items)
{
    // The owner frees the record if the function is left before the record has been handed to the
    // list.
    QUOROwned<DRDataStore_t> owner(DRNewRecord<DRDataStore_t>(), DRFreePlainRecord<DRDataStore_t>);
    DRDataStore_t *store = owner.get();
    QUORStringCopy(store->label, sizeof(store->label), items[0]->text);
    DRSetStoreOwner(store, items[0]);
    int next = 1;
    for (; next < nrOfItems; next++) {
        if (QUORCompareLabels(items[next]->text, "SELECTIVE")) {
            store->selective = 1;
        } else if (QUORCompareLabels(items[next]->text, "CYCLIC")) {
            store->cyclic = 1;
        } else {
            break;
        }
    }
    // The sizes are taken as a pair; a single item after the options is not read.
    if (next + 1 < nrOfItems) {
        store->memorySize = DRConvertValue(items[next], "Mbytes");
        store->packetSize = DRConvertValue(items[next + 1], "bytes");
    }
    // The position moves on even without sizes. With a label alone it goes from 1 to 3, past the
    // end, so the priority gets its default and no identifier is read.
    next += 2;
    store->priority = next < nrOfItems ? DRReadInteger(items[next]) : DR_DEFAULT_STORE_PRIORITY;
    next++;
    if (next < nrOfItems) {
        int id = DRReadInteger(items[next]);
        if (id < 0) {
            DRReportItemError(items[next], "Invalid data store ID %s", items[next]->text);
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Negative value not allowed for ID");
        } else {
            store->id = id;
            // Tells a given identifier 0 from one that was not given.
            store->hasId = 1;
        }
    }
    // The list takes over the record here; the plain pointer is still used below to make it the
    // current store.
    DRAppendToList(&DRCurrentExperiment->dataStore, &DRCurrentExperiment->nrOfDataStores, owner.release(),
                   DRFreePlainRecord<DRDataStore_t>);
    DRCurrentDataStore = store;
}

// The identifier of a flow definition: ignored (after the message) when it is none.
void DRSetFlowIdentifier(DRFlowDefinition_t *definition, const DRLineItem_t *item)
{
    if (!DRCheckIfIdentifier(item, 1)) {
        return;
    }
    DRReplaceLabel(&definition->identifier, item->text);
    definition->hasIdentifier = 1;
}

// Empties a definition instead of freeing it, because it is already in the experiment's list and
// is the current definition. The label stays.
void DRRejectFlowDefinition(DRFlowDefinition_t *definition)
{
    DRFreeText(&definition->experiment);
    DRFreeText(&definition->dataStore);
    DRFreeText(&definition->identifier);
    definition->hasIdentifier = 0;
    definition->type = 0;
}

// Reads an identifier item into an owned label; answers 0 (after the message) when it is none.
int DRReadFlowLabel(const DRLineItem_t *item, char **label)
{
    if (!DRCheckIfIdentifier(item, 1)) {
        return 0;
    }
    *label = DRNewLabel(item->text);
    return 1;
}

int DRReadFlowPID(DRFlowDefinition_t *definition, const DRLineItem_t *item)
{
    // The number is read only after the item has passed as an integer.
    return DRCheckIfInteger(item, 1) &&
           DRReadPIDNumber(item, "Invalid flow definition PID number %s", &definition->pid);
}

// The target experiment (third item) and then a data store or PID (fourth item) of the EXP types.
int DRReadExperimentTarget(DRFlowDefinition_t *definition, int nrOfItems, DRLineItem_t **items, int needsStore)
{
    // A bad label has been reported by DRReadFlowLabel already, so a message is added here only
    // when the item is missing.
    if (nrOfItems < 3 || !DRReadFlowLabel(items[2], &definition->experiment)) {
        if (nrOfItems < 3) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Flow def %s needs target experiment",
                                definition->label);
        }
        return 0;
    }
    // The experiment label is already held by the definition at this point; after the failure
    // DRRejectFlowDefinition frees it.
    if (nrOfItems < 4) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                             needsStore ? "Flow def %s exp %s needs data store"
                                        : "Flow def %s exp %s needs PID number",
                             definition->label, definition->experiment);
        return 0;
    }
    // The same fourth item is a store label or a PID number, depending on the type of the flow.
    return needsStore ? DRReadFlowLabel(items[3], &definition->dataStore) : DRReadFlowPID(definition, items[3]);
}

// Reads the items after the type; answers the position of the identifier item, or -1 when
// the definition is rejected.
int DRReadFlowTarget(DRFlowDefinition_t *definition, int nrOfItems, DRLineItem_t **items)
{
    switch (definition->type) {
    case DR_FLOWDEF_TO_LOCAL:
        if (nrOfItems > 4) {
            DRReportItemError(items[4], "%s", "Too many identifiers for flow definition");
            return -1;
        }
        return 3;
    case DR_FLOWDEF_LOCAL_TO_DS:
    case DR_FLOWDEF_TO_DS:
        if (nrOfItems < 3) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Flow def %s needs data store",
                                definition->label);
            return -1;
        }
        return DRReadFlowLabel(items[2], &definition->dataStore) ? 4 : -1;
    case DR_FLOWDEF_LOCAL_TO_EXP_DS:
    case DR_FLOWDEF_TO_EXP_DS:
        return DRReadExperimentTarget(definition, nrOfItems, items, 1) ? 4 : -1;
    case DR_FLOWDEF_LOCAL_TO_PID:
    case DR_FLOWDEF_TO_PID:
        if (nrOfItems < 3) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Flow def %s needs PID number",
                                definition->label);
            return -1;
        }
        // The PID stands at position 2, after the label and the type, so an identifier can follow
        // at 3. The types with a target experiment use positions 2 and 3, which moves it to 4.
        return DRReadFlowPID(definition, items[2]) ? 3 : -1;
    case DR_FLOWDEF_LOCAL_TO_EXP_PID:
    case DR_FLOWDEF_TO_EXP_PID:
        return DRReadExperimentTarget(definition, nrOfItems, items, 0) ? 4 : -1;
    default:
        return -1;
    }
}

void DROpenFlowDefinition(int nrOfItems, DRLineItem_t **items)
{
    DRFlowDefinition_t *definition = DRNewRecord<DRFlowDefinition_t>();
    QUORStringCopy(definition->label, sizeof(definition->label), items[0]->text);
    // The definition joins the list before its items are read, so a rejected one remains there as
    // an emptied record and lines that follow still have a current definition.
    DRAppendToList(&DRCurrentExperiment->flowDefinition, &DRCurrentExperiment->nrOfFlowDefinitions, definition);
    DRCurrentFlowDefinition = definition;
    DRCheckEnumeration(items[1]->text, DR_ENUM_FLOW_DEFINITION, &definition->type);
    int identifier = DRReadFlowTarget(definition, nrOfItems, items);
    if (identifier < 0) {
        DRRejectFlowDefinition(definition);
        return;
    }
    // The identifier is optional: a position at or past the end means that none was written.
    if (identifier < nrOfItems) {
        DRSetFlowIdentifier(definition, items[identifier]);
    }
}

// Opens a packet identifier entry and makes it current. A bad number or store identifier is
// reported, but the entry is still added, with DR_INVALID_STORE_ID in place of a negative store.
void DROpenPID(DRLineItem_t **items)
{
    DRPID_t *pid = DRNewRecord<DRPID_t>();
    DRReadPIDNumber(items[0], "Invalid PID number %s", &pid->number);
    DRCheckEnumeration(items[1]->text, DR_ENUM_PID_STATE, &pid->state);
    pid->dataStoreId = DRReadStoreId(items[2]);
    DRAppendToList(&DRCurrentExperiment->pidDefinition, &DRCurrentExperiment->nrOfPIDs, pid);
    DRCurrentPID = pid;
}

void DROpenFTS(DRLineItem_t **items)
{
    DRFTS_t *fts = DRNewRecord<DRFTS_t>();
    fts->dataStoreId = DRReadStoreId(items[0]);
    DRCheckEnumeration(items[1]->text, DR_ENUM_FTS_STATE, &fts->state);
    // The 2 passed here is the position of the volume item in the line, matching items[2].
    fts->dataVolume = DRKeywordValue(DR_KW_FTS, 2, items[2]);
    // Zero is refused like a negative volume, but only by the message; the entry is added all the
    // same.
    if (fts->dataVolume <= 0.0) {
        DRReportItemError(items[2], "Invalid FTS data volume %s", items[2]->text);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Data volume shall be a positive value");
    }
    DRAppendToList(&DRCurrentExperiment->fts, &DRCurrentExperiment->nrOfFTSs, fts);
    DRCurrentFTS = fts;
}

} // namespace

// Hands a checked line to the function for its keyword. Most of these index the items without a
// count, so the required items must have been tested before; the two that take the count have
// optional items. The channel store lines also need a virtual channel opened before them. Other
// keywords are ignored.
void DRProcessStoreKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    switch (keyword) {
    case DR_KW_VIRTUAL_CHANNEL:
        DROpenVirtualChannel(items);
        break;
    case DR_KW_VC_DATA_STORE:
        DRAddChannelDataStore(items);
        break;
    case DR_KW_VC_FILE_STORE:
        DRAddChannelFileStore(items);
        break;
    case DR_KW_DATA_STORE:
        DROpenDataStore(nrOfItems, items);
        break;
    case DR_KW_DATAFLOW_DEFINITION:
        DROpenFlowDefinition(nrOfItems, items);
        break;
    case DR_KW_PID:
        DROpenPID(items);
        break;
    case DR_KW_FTS:
        DROpenFTS(items);
        break;
    default:
        break;
    }
}
