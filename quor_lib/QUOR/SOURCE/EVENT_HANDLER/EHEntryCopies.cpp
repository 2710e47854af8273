// The copies and removals of entries that the event resolution makes in the input timeline
// reader's lists. The reader owns the entries: copies are allocated through its records and
// removed entries are freed through its cleanup.
#include <cstring>

#include "EHEventResolver.h"
#include "IRRecordMemory.h"
#include "IRTimelineEntry.h"

namespace {

IRInfoMessage_t *EHCopyInfoMessage(const IRInfoMessage_t *source)
{
    IRInfoMessage_t *copy = IRNewRecord<IRInfoMessage_t>();
    *copy = *source;
    copy->stepNumber = nullptr;
    if (source->nrOfStepNumbers > 0) {
        const int32_t size = static_cast<int32_t>(sizeof(int32_t)) * source->nrOfStepNumbers;
        copy->stepNumber = static_cast<int32_t *>(IRAllocateMemory(size, __FILE__, __LINE__));
        memcpy(copy->stepNumber, source->stepNumber, static_cast<size_t>(size));
    }
    return copy;
}

IRTimelineEntry_t ***EHListOf(int isPointing, int32_t **count)
{
    *count = isPointing ? &IRNrOfPointingRequests : &IRNrOfTimelineEntries;
    return isPointing ? &IRPointingRequest : &IRTimelineEntry;
}

// A removed request no longer pairs with its START or END, nor lends it its event part.
void EHUnpairRequest(IRTimelineEntry_t *entry)
{
    IRPointingDef_t *pointing = entry->pointingDef;
    if (entry->requestType != IR_REQUEST_POINTING || pointing == nullptr || pointing->body.pairedPointing == nullptr) {
        return;
    }
    PHPointingBody_t *paired = &pointing->body.pairedPointing->body;
    paired->pairedPointing = nullptr;
    if (entry->timeType == IR_TIME_EVENT && paired->pairedEvent == entry->eventEntry) {
        paired->pairedEvent = nullptr;
    }
    pointing->body.pairedPointing = nullptr;
}

}  // namespace

int EHCloneEntry(IRTimelineEntry_t *entry, int isPointing, IRTimelineEntry_t **copy)
{
    PHCloneTimelineEntry(entry, copy, 0);
    for (int32_t i = 0; i < entry->nrOfInfoMessages; i++) {
        IRAppendToList(&(*copy)->infoMessage, &(*copy)->nrOfInfoMessages, EHCopyInfoMessage(entry->infoMessage[i]));
    }
    int32_t *count = nullptr;
    IRTimelineEntry_t ***list = EHListOf(isPointing, &count);
    IRAppendToList(list, count, *copy);
    return *count - 1;
}

void EHDeleteEntry(int index, int isPointing)
{
    int32_t *count = nullptr;
    IRTimelineEntry_t **list = *EHListOf(isPointing, &count);
    if (index < 0 || index >= *count || list[index] == nullptr) {
        return;
    }
    IRTimelineEntry_t *entry = list[index];
    if (isPointing) {
        EHUnpairRequest(entry);
    }
    IRCleanupEntry(entry);
    list[index] = nullptr;
}

void EHCompactList(int isPointing)
{
    int32_t *count = nullptr;
    IRTimelineEntry_t **list = *EHListOf(isPointing, &count);
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; i++) {
        if (list[i] != nullptr) {
            list[kept++] = list[i];
        }
    }
    *count = kept;
}
