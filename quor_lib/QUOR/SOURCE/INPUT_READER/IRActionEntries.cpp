// The mode and action calls of a timeline line: one entry per action call (or one for a plain
// mode change), each cross-checked against the descriptions and appended in line order; the
// actions whose names mark telemetry checks are left out; repeated actions are expanded into
// separate entries when repetitions are resolved.
#include "ConfigReader.h"
#include "IRActionChecks.h"
#include "IRActionParameters.h"
#include "IRDataHandler.h"
#include "IREntryGrammar.h"
#include "IREntryShift.h"
#include "IRKeywordTable.h"
#include "IRRecordMemory.h"
#include "PHEntryClone.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

// The run type of actions whose repetitions the executor runs itself.
const int IR_RUN_TYPE_SEQUENTIAL = 0;

IRActionDef_t* IRNewActionDef(const IREntryLine_t* line, const char* mode)
{
    IRActionDef_t* action = IRNewRecord<IRActionDef_t>();
    QUORStringCopy(action->experiment, sizeof(action->experiment), line->experiment);
    if (mode != nullptr) {
        action->hasMode = 1;
        action->mode = IRNewText(mode, IR_LABEL_LENGTH);
    }
    return action;
}

// The action call at the line's index with its parameters.
int32_t IRReadActionCall(IREntryLine_t* line, IRActionDef_t* action)
{
    const IRLineItem_t* item = line->items[line->index];
    if (!IRItemFits(line->items, line->index, IR_ITEM_ACTION_CALL, nullptr)) {
        return IRRefuseItem(item, "Invalid action identifier %s", item->text);
    }
    action->hasActionCall = 1;
    action->actionCall = IRNewRecord<IRActionCall_t>();
    QUORStringCopy(action->actionCall->action, sizeof(action->actionCall->action), item->text);
    if (!IRReadActionParameters(line->items, line->index, action)) {
        return 0;
    }
    IRAdvanceLine(line);
    return 1;
}

// One action of the line in line->entry (a plain mode change when no item is left). Answers 1
// when the line goes on: the entry was appended, or left out as a telemetry check.
int32_t IRReadAction(IREntryLine_t* line, const char* mode, int32_t* produced)
{
    IRTimelineEntry_t* entry = line->entry;
    IRActionDef_t* action = IRNewActionDef(line, mode);
    entry->requestType = IR_REQUEST_ACTION;
    entry->actionDef = action;
    if (line->index < line->nrOfItems) {
        if (!IRReadActionCall(line, action)) {
            return IRDropLineEntry(line);
        }
        if (CRCheckIfTMCheck(action->actionCall->action)) {
            IRDropLineEntry(line);
            return 1;
        }
    }
    if (!IRCrossCheckAction(action->experiment, mode != nullptr ? mode : "", action->actionCall,
                            action->nrOfPowerValues, action->nrOfDataRateValues, action->nrOfObsIds,
                            IR_SOURCE_TIMELINE)) {
        return IRDropLineEntry(line);
    }
    action->source = IR_SOURCE_TIMELINE;
    IRAppendLineEntry(line);
    *produced = 1;
    IRCheckRepeatAction(entry);
    return 1;
}

}  // namespace

int32_t IRProcessActionBody(IREntryLine_t* line)
{
    const IRLineItem_t* item = line->items[line->index];
    if (!line->hasExperiment) {
        IRRefuseItem(item, "Invalid %s experiment for timeline entry", CRGetSOCLabel());
        return IRDropLineEntry(line);
    }
    const char* mode = IRItemFits(line->items, line->index, IR_ITEM_WILDCARD, nullptr) ? nullptr : item->text;
    IRAdvanceLine(line);
    if (mode == nullptr && line->index >= line->nrOfItems) {
        IRCheckIfItemsLeft();
        return IRDropLineEntry(line);
    }
    // Every further action call gets an entry at the same time, without info messages.
    const QUOROwned<IRTimelineEntry_t> timing(PHNewEntryAtTimeOf(line->entry), IRFreeTimelineEntry);
    int32_t produced = 0;
    while (IRReadAction(line, mode, &produced) && line->index < line->nrOfItems) {
        line->entry = PHNewEntryAtTimeOf(timing.get());
    }
    return produced;
}

void IRCheckRepeatAction(IRTimelineEntry_t* entry)
{
    if (!CRGetQUORBooleanSetting(RESOLVE_REPEAT_SEQS) && !CRResolveRepeatActions) {
        return;
    }
    IRActionDef_t* action = entry->requestType == IR_REQUEST_ACTION ? entry->actionDef : nullptr;
    if (action == nullptr || !action->hasActionCall || !action->hasRepeat) {
        return;
    }
    const DRAction_t* described = DRGetActionAC(action->experiment, action->actionCall);
    if (described != nullptr && described->runType == IR_RUN_TYPE_SEQUENTIAL) {
        return;
    }
    action->hasRepeat = 0;
    for (int32_t i = 1; i < action->repeatCount; i++) {
        IRTimelineEntry_t* copy = nullptr;
        PointingHandlerCloneEntry(entry, &copy, 1);
        IRShiftEntryTime(copy, i * action->separation);
    }
}
