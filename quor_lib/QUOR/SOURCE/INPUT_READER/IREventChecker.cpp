/*
 * Walks the lists and header values that the timeline reader left in its globals and tests each
 * event reference in them against the event definitions and the experiments. References that are
 * stored as a bare label are first wrapped in a temporary entry, so that one function,
 * IRCheckEventEntry, decides in every case. A refusal adds an Error and an Info naming the place,
 * and the walk goes on, so one run reports all bad references. The input and the event definitions
 * must therefore be loaded before the check starts.
 */
#include "IREventChecker.h"

#include "DRDataHandler.h"
#include "EventHandler.h"
#include "IRErrorHandler.h"
#include "QUORStringUtils.h"

namespace {

// The Info with the context must follow its Error directly, as it is the only hint to where the
// reference stands: these messages carry no file trace.
int32_t IRRefuseEvent(const char* format, const char* text, const char* context)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, text);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, context);
    return 0;
}

int32_t IRRefuseEvent2(const char* format, const char* text1, const char* text2, const char* context)
{
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, text1, text2);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, context);
    return 0;
}

// A reference by a label alone, as the request header and the flight-dynamics times give it.
void IRCheckEventLabel(const char* label, const char* context)
{
    // The cleared entry has no experiment item. A label of a fixed, global or PTB event can thus
    // pass, while a QUOR event is refused because it needs an item.
    IREventEntry_t reference = {};
    QUORStringCopy(reference.eventLabel, sizeof(reference.eventLabel), label);
    IRCheckEventEntry(&reference, context);
}

void IRCheckEntryList(IRTimelineEntry_t* const* entries, int32_t count, const char* context)
{
    for (int32_t i = 0; i < count; i++) {
        if (entries[i]->timeType == IR_TIME_EVENT && entries[i]->eventEntry != nullptr) {
            IRCheckEventEntry(entries[i]->eventEntry, context);
        }
    }
}

void IRCheckBlockRecords(const IRCustomBlock_t* block, const char* context)
{
    for (int32_t r = 0; r < block->nrOfRecords; r++) {
        const IRCustomRecord_t* record = block->record[r];
        if (record->eventEntry != nullptr) {
            IRCheckEventEntry(record->eventEntry, context);
        }
    }
}

}  // namespace

QUORErrorSeverity_t InputReaderCheckEvents(void)
{
    // Starting from an empty buffer makes the answered severity that of this check alone, without
    // messages left from reading.
    IRResetErrorBuffer();
    IRCheckEvents();
    if (IRGetErrorSeverity() > QUOR_DEBUG) {
        IRPublishErrorBuffer(2, 2);
    }
    return IRGetErrorSeverity();
}

void IRCheckEvents(void)
{
    IRCheckEntryList(IRTimelineEntry, IRNrOfTimelineEntries, "In timeline entry");
    // The two header labels are checked only while a relative time range is in force.
    if (IRHasRelativeTimeRange) {
        IRCheckEventLabel(IRStartEventLabel, "In relative POR header start time");
        IRCheckEventLabel(IREndEventLabel, "In relative POR header end time");
    }
    IRCheckEntryList(IRPointingRequest, IRNrOfPointingRequests, "In pointing request");
    if (IRZEMBLAFDStartDefined && IRZEMBLAFDStartHasEvent) {
        IRCheckEventLabel(IRZEMBLAFDStartEvent, "In ZEMBLA FD pointing start time");
    }
    if (IRZEMBLAFDEndDefined && IRZEMBLAFDEndHasEvent) {
        IRCheckEventLabel(IRZEMBLAFDEndEvent, "In ZEMBLA FD pointing end time");
    }
    for (int32_t i = 0; i < IRNrOfCustomBlocks; i++) {
        IRCheckBlockRecords(IRCustomBlock[i], "In custom pointing record");
    }
    for (int32_t i = 0; i < IRNrOfGSEPFiles; i++) {
        for (int32_t j = 0; j < IRGSEPFile[i]->nrOfBlocks; j++) {
            IRCheckBlockRecords(IRGSEPFile[i]->block[j], "In GSEP pointing record");
        }
    }
}

int32_t IRCheckEventEntry(const IREventEntry_t* reference, const char* context)
{
    // Indexed by the event type, so the order of the texts must follow the EH_EVENT values from
    // FIXED to PTB.
    static const char* const IR_NO_ITEM_FORMAT[] = {"No item allowed for fixed event %s",
                                                    "No item allowed for global event %s",
                                                    "No item allowed for PTB event %s"};
    const char* label = reference->eventLabel;
    int isActive = 0;
    const EHEventDef_t* definition = EventHandlerGetEventDef(label, &isActive);
    if (definition == nullptr) {
        return IRRefuseEvent("Unknown event state %s", label, context);
    }
    if (definition->eventType != EH_EVENT_QUOR) {
        // A type outside the range of the table falls back to the fixed-event text, which keeps
        // the index valid.
        const int32_t type = definition->eventType >= EH_EVENT_FIXED && definition->eventType <= EH_EVENT_PTB
                                 ? definition->eventType
                                 : EH_EVENT_FIXED;
        return reference->hasExpItem ? IRRefuseEvent(IR_NO_ITEM_FORMAT[type], label, context) : 1;
    }
    if (!reference->hasExpItem) {
        return IRRefuseEvent("QUOR event %s needs an experiment item", label, context);
    }
    // The experiment is looked up before the item, so that an unknown experiment gets its own
    // message and is not reported as a bad item.
    if (DRGetExperimentL(reference->experiment) == nullptr) {
        return IRRefuseEvent2("Invalid experiment %s for QUOR event %s", reference->experiment, label, context);
    }
    if (EventHandlerGetEventState(label, reference->experiment, reference->item, &isActive) == nullptr) {
        return IRRefuseEvent2("Invalid item %s for QUOR event %s", reference->item, label, context);
    }
    return 1;
}
