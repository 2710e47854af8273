// The checks of an action entry of a timeline or a payload operation request against the
// experiment descriptions: its experiment and mode, the described and global action, where
// observation identifiers and modes allow it, its call parameters (order and count under the
// strict request format, each value against its parameter), then the whole hierarchy of the
// actions it runs. Beside them the experiment of a request operation, the check of an Init_SP
// value and the parameter call made from a syntax item. Errors carry the file trace, their
// Infos none; a refusal answers 0 and the caller drops the entry.
#ifndef IR_ACTION_CHECKS_H
#define IR_ACTION_CHECKS_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"
#include "InputReader.h"

// Kinds of IRGetActionExperiment.
#define IR_OPERATION_SEQUENCE 0
#define IR_OPERATION_COMMAND 1
#define IR_OPERATION_EITHER 2

// 1 when the call may stand in the timeline. mode "" for none, call null for a plain mode
// change; the two profile counts take part in no check. source is the action part's source
// (IR_SOURCE_POR, the request variant 1, or IR_SOURCE_TIMELINE).
int32_t IRCrossCheckAction(const char* experiment, const char* mode, IRActionCall_t* call, int32_t nrOfPowerValues,
                           int32_t nrOfDataRateValues, int32_t nrOfObsIds, int32_t source);
// Finds the experiment (IR_LABEL_LENGTH bytes) whose sequence or command (by kind) the label
// names: by the configuration's naming rules, else among the described actions. Answers 1 when
// found; with cross-checking off the experiment is "" and the answer 1.
int32_t IRGetActionExperiment(const char* label, char* experiment, int32_t kind);
// The value of an Init_SP line for the state parameter of the experiment; checked whether
// cross-checking is on or off.
int32_t IRCheckStateParamValue(DRParameterCall_t* call, const char* stateParameter, const char* experiment);
// Fills call (created empty by the caller) from a syntax item: its name and, when it has one,
// a new value as written, untyped.
void IRPopulateParameterCall(const IRLineItem_t* item, DRParameterCall_t* call);
// A free parameter of an action call, observation or activity: its label must be an identifier
// and it may carry a unit only with a value. Appends it to the list as a parameter call and
// answers 1, or reports at the item and answers 0.
int32_t IRAddParameterCall(const IRLineItem_t* item, DRParameterCall_t*** list, int32_t* count);
// Keeps in the value the short form of a string: up to its first line feed or 36 characters,
// followed by "..." when the text goes on.
void IRKeepShortText(DRParamValue_t* value, const char* text);
// "In experiment %s" without action, else "In experiment %s action %s".
void IRReportInfoActionError(const char* experiment, const char* action);

#endif
