// Record lines of custom pointing blocks: an event reference written EVTTYPE_EVTCOUNT, a delta
// time after that event and the four quaternion components. Valid records are appended to the
// last custom block with their event reference unresolved; a block that is not kept has its
// records checked only.
#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "PHLineItems.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

// The items in order are the event reference, the delta time and quaternion components 2 to 5
// (counted from 0). The refusal message spells out the 6 and the reader below uses fixed indexes,
// so all of them change together.
#define PH_CUSTOM_RECORD_ITEMS 6

// Returns 0 so that a caller can report and refuse in one return statement.
int32_t PHRefuseRecordFormat(int32_t nrOfItems)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid format of custom pointing record");
    IRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Expected 6 items found %d", nrOfItems);
    return 0;
}

// BLOCK_END closes the block; anything else on a line of its own is refused.
int32_t PHProcessCustomControl(const IRLineItem_t* item, IRFileLevel_t* level)
{
    // The plain-item test comes first because the text is compared only for items that pass it.
    if (PHIsPlainItem(item) && QUORCompareLabels(item->text, "BLOCK_END")) {
        level->customBlockOpen = 0;
        return 1;
    }
    if (PHIsPlainItem(item) && QUORCompareLabels(item->text, "BLOCK_START")) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "BLOCK_START found inside a custom block");
        return 0;
    }
    // A lone item that is no block keyword is judged as a record that is too short, so the message
    // says 1 item was found.
    return PHRefuseRecordFormat(1);
}

// Splits the item straight into the label and count of the caller's event. An empty label is
// refused even when the split succeeds, so a reference that has only a count does not pass.
int32_t PHReadCustomEvent(const IRLineItem_t* item, IREventEntry_t* event)
{
    if (PHSplitEventCount(item->text, event->eventLabel, &event->count) && event->eventLabel[0] != '\0') {
        return 1;
    }
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid custom pointing event %s", item->text);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Expected event format EVTTYPE_EVTCOUNT, with");
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "event type being a valid event state label,");
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "and event count being a positive integer value");
    return 0;
}

// Checks all six items for plainness before reading a text, then reads them from left to right and
// stops at the first refusal. After a 0 the event and quaternion may be partly filled, and the
// caller drops them.
int32_t PHReadCustomRecord(IRLineItem_t** items, IREventEntry_t* event, double quaternion[4])
{
    for (int32_t i = 0; i < PH_CUSTOM_RECORD_ITEMS; i++) {
        if (!PHIsPlainItem(items[i])) {
            IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid format of custom pointing record");
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Items shall be plain label items");
            return 0;
        }
    }
    if (!PHReadCustomEvent(items[0], event)) {
        return 0;
    }
    if (!PHIsRelativeTime(items[1]->text, &event->delta)) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid custom pointing delta time %s", items[1]->text);
        return 0;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (!PHReadQuaternionComponent(items[2 + i]->text, &quaternion[i])) {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid custom pointing quaternion %s",
                                items[2 + i]->text);
            return 0;
        }
    }
    return 1;
}

// The record's event part: counted, UTC, resolved externally, its delta defined when not 0.
IRCustomRecord_t* PHNewCustomRecord(const IREventEntry_t* read, const double quaternion[4])
{
    IRCustomRecord_t* record = IRNewRecord<IRCustomRecord_t>();
    record->timeType = IR_TIME_EVENT;
    record->eventEntry = IRNewRecord<IREventEntry_t>();
    IREventEntry_t* event = record->eventEntry;
    QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), read->eventLabel);
    event->timeRef = IR_TIME_REF_UTC;
    event->resolveType = IR_RESOLVE_COUNTED;
    event->count = read->count;
    event->resolve = IR_RESOLVE_EXTERNAL;
    // An exact comparison is enough here: a delta read as 0 means the event time itself, and other
    // values, negative ones included, set the flag.
    event->hasDelta = read->delta != 0.0;
    event->delta = read->delta;
    for (int32_t i = 0; i < 4; i++) {
        record->quaternion[i] = quaternion[i];
    }
    return record;
}

}  // namespace

// A single item is a control word and six items are a record; other counts, 0 included, are
// refused.
int32_t PHProcessCustomPointing(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    if (line->nrOfItems == 1) {
        return PHProcessCustomControl(line->item[0], level);
    }
    if (line->nrOfItems != PH_CUSTOM_RECORD_ITEMS) {
        return PHRefuseRecordFormat(line->nrOfItems);
    }
    IREventEntry_t event = {};
    double quaternion[4] = {};
    if (!PHReadCustomRecord(line->item, &event, quaternion)) {
        return 0;
    }
    // This test follows the reading, so a bad record is refused even in a block that is not kept.
    // It also guarantees that the index of the last block below is not -1.
    if (level->customBlockIgnored || IRNrOfCustomBlocks == 0) {
        return 1;
    }
    IRCustomBlock_t* block = IRCustomBlock[IRNrOfCustomBlocks - 1];
    // The record is built only here, after all checks, so a refused or unkept line creates none.
    IRAppendToList(&block->record, &block->nrOfRecords, PHNewCustomRecord(&event, quaternion));
    return 1;
}
