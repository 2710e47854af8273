// Data-rate and data-volume values of module states, modes and actions: numbers or a state
// parameter, with the data flow they feed.
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {


// Sets exactly one of the two flags, so a new entry holds either numbers or a parameter; only a
// later merge can set both. The caller owns the record and frees it with DRFreeFlowValue.
DRFlowValue_t *DRNewFlow(int flowType, int isValue)
{
    DRFlowValue_t *flowValue = DRNewRecord<DRFlowValue_t>();
    flowValue->flowType = flowType;
    flowValue->isValue = isValue;
    flowValue->isParameter = !isValue;
    return flowValue;
}

// The flow or PID that the dataflow type of items[next - 1] needs; answers 0 after the message.
int DRReadFlowTarget(DRFlowValue_t *flowValue, int nrOfItems, DRLineItem_t **items, int next)
{
    const char *typeLabel = DRGetEnumLabelPriv(DR_ENUM_DATAFLOW_TYPE, flowValue->flowType);
    switch (flowValue->flowType) {
    case DR_DATAFLOW_TO_LOCAL:
        // This type takes no target, so any item after it is refused.
        if (next < nrOfItems) {
            DRReportItemError(items[next], "Unexpected identifier for flow type %s", typeLabel);
            return 0;
        }
        return 1;
    case DR_DATAFLOW_LOCAL_TO_FLOW:
    case DR_DATAFLOW_TO_FLOW:
        if (next >= nrOfItems) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing dataflow for flow type %s", typeLabel);
            return 0;
        }
        if (!DRCheckIfIdentifier(items[next], 1)) {
            return 0;
        }
        DRReplaceLabel(&flowValue->flow, items[next]->text);
        return 1;
    case DR_DATAFLOW_LOCAL_TO_PID:
    case DR_DATAFLOW_TO_PID:
        if (next >= nrOfItems) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing PID number for flow type %s",
                                typeLabel);
            return 0;
        }
        // The number is read only after the item has passed as an integer.
        return DRCheckIfInteger(items[next], 1) &&
               DRReadPIDNumber(items[next], "Invalid PID number %s", &flowValue->pid);
    default:
        return 0;
    }
}

// The dataflow type at items[next] and what it needs; a refused flow part leaves type 0.
void DRReadFlowType(DRFlowValue_t *flowValue, int nrOfItems, DRLineItem_t **items, int next)
{
    // Without a type item the entry keeps the type its creator gave it.
    if (next >= nrOfItems) {
        return;
    }
    // Cleared before the checks, so an unknown type leaves 0 and not the creator's type.
    flowValue->flowType = 0;
    int type = 0;
    if (!DRCheckIfEnumeration(items[next], 1, DR_ENUM_DATAFLOW_TYPE) ||
        !DRCheckEnumeration(items[next]->text, DR_ENUM_DATAFLOW_TYPE, &type)) {
        return;
    }
    flowValue->flowType = type;
    if (!DRReadFlowTarget(flowValue, nrOfItems, items, next + 1)) {
        // The flow name goes along with the type, so a refused entry does not keep a flow it no
        // longer refers to.
        DRFreeText(&flowValue->flow);
        flowValue->flowType = 0;
    }
}

} // namespace

// Needs at least one item, the first number. The result belongs to the caller.
DRFlowValue_t *DRNewValueFlow(int nrOfItems, DRLineItem_t **items, const char *unit, int maxValues)
{
    QUOROwned<DRFlowValue_t> owner(DRNewFlow(DR_DATAFLOW_DEFAULT, 1), DRFreeFlowValue);
    DRFlowValue_t *flowValue = owner.get();
    if (maxValues > 1) {
        // Runs before the first conversion, because the conversions below work on the completed
        // items.
        DRCompleteUnits(nrOfItems, items);
    }
    flowValue->value[0] = DRConvertValue(items[0], unit);
    int next = 1;
    // An item that is not a number is not consumed, so the remaining slots stop at it too and it
    // is left for the type. With maxValues 3 and the items 10, 20 and a type, slot 1 takes 20,
    // slot 2 takes nothing, and next stays 2. With maxValues 1 the second item is always read as
    // the type.
    for (int slot = 1; slot < maxValues && next < nrOfItems; slot++) {
        double value = 0.0;
        if (QUORCheckIfReal(items[next]->text, &value)) {
            flowValue->value[slot] = DRConvertValue(items[next], unit);
            next++;
        }
    }
    DRReadFlowType(flowValue, nrOfItems, items, next);
    return owner.release();
}

DRFlowValue_t *DRNewParameterFlow(int nrOfItems, DRLineItem_t **items)
{
    QUOROwned<DRFlowValue_t> flowValue(DRNewFlow(DR_DATAFLOW_DEFAULT, 0), DRFreeFlowValue);
    // The label is stored without looking it up; DRCheckFlowValueParameter does that when the list
    // is checked.
    QUORStringCopy(flowValue->parameter, sizeof(flowValue->parameter), items[0]->text);
    DRReadFlowType(flowValue.get(), nrOfItems, items, 1);
    return flowValue.release();
}

// The type is fixed and no further items are read. The one converted number fills the first slot,
// or all three when allThree is set.
DRFlowValue_t *DRNewAuxiliaryFlow(const DRLineItem_t *item, int allThree)
{
    QUOROwned<DRFlowValue_t> owner(DRNewFlow(DR_DATAFLOW_AUXILIARY, 1), DRFreeFlowValue);
    DRFlowValue_t *flowValue = owner.get();
    double value = DRConvertValue(item, DR_DATA_RATE_UNIT);
    flowValue->value[0] = value;
    if (allThree) {
        flowValue->value[1] = value;
        flowValue->value[2] = value;
    }
    return owner.release();
}
