// Keyword processing of the section Constraint: the constraint with its conditions,
// expression and resource or parameter limits. Whether the labels exist is checked later.
#include <cstdint>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

// Values of the enumeration "relation".
enum {
    // These numbers have to agree with those that DRCheckEnumeration stores for DR_ENUM_RELATION,
    // since DRRelationAllowed compares the stored relation with them.
    DR_RELATION_IS = 0,
    DR_RELATION_NOT = 1,
    DR_RELATION_IN = 2,
    DR_RELATION_NOT_IN = 3,
    DR_RELATION_ON = 4,
    DR_RELATION_NOT_ON = 5
};

// Takes the place of the second event of an EVENT condition, so that the label after it starts
// another condition.
const char DR_DUMMY_EVENT[] = "DUMMY";
const char DR_ANY_SLEW[] = "ANY";

// The items of a Condition line and the position of the next one to read.
typedef struct DRConditionReader_t {
    int nrOfItems;
    DRLineItem_t **items;
    // Moves on only after an item has been accepted by its reader, and equals nrOfItems at the end
    // of the line.
    int next;
} DRConditionReader_t;

// Only the match counts and the number is dropped. A label spelled like a condition type is
// therefore taken as the start of a new condition wherever this test decides.
int DRIsConditionType(const DRLineItem_t *item)
{
    int type = 0;
    return DRCheckEnumeration(item->text, DR_ENUM_CONDITION_TYPE, &type);
}

int DRHasItem(const DRConditionReader_t *reader)
{
    return reader->next < reader->nrOfItems;
}

// Answers null at the end of the line and leaves the position alone, so a reader can decide before
// it takes the item.
const DRLineItem_t *DRPeekItem(const DRConditionReader_t *reader)
{
    return DRHasItem(reader) ? reader->items[reader->next] : nullptr;
}

// The next item as an identifier into field (at most a label); answers 0 after a message.
int DRReadConditionLabel(DRConditionReader_t *reader, char *field)
{
    // The item is read without a test for the end of the line, so the caller must know that one is
    // left. The copy is bounded by DR_LABEL_LENGTH, so field has to offer that much room.
    const DRLineItem_t *item = reader->items[reader->next];
    if (!DRCheckIfIdentifier(item, 1)) {
        return 0;
    }
    QUORStringCopy(field, DR_LABEL_LENGTH, item->text);
    reader->next++;
    return 1;
}

// Sun in FOV types take IN and NOT_IN, the Sun area type takes ON and NOT_ON, and the remaining
// types take IS and NOT.
int DRRelationAllowed(int type, int relation)
{
    if (type >= DR_CONDITION_SUN_GEO_ALWAYS && type <= DR_CONDITION_SUN_STRAY_IMAGING) {
        return relation == DR_RELATION_IN || relation == DR_RELATION_NOT_IN;
    }
    if (type == DR_CONDITION_SUN_AREA) {
        return relation == DR_RELATION_ON || relation == DR_RELATION_NOT_ON;
    }
    return relation == DR_RELATION_IS || relation == DR_RELATION_NOT;
}

void DRReportConditionError(const char *format, const char *text)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
}

// A type label with its relation; answers 0 after a message.
int DRReadTypeAndRelation(DRConditionReader_t *reader, DRCondition_t *condition)
{
    const DRLineItem_t *typeItem = reader->items[reader->next];
    if (!DRCheckIfIdentifier(typeItem, 1) ||
        !DRCheckIfEnumeration(typeItem, 1, DR_ENUM_CONDITION_TYPE)) {
        return 0;
    }
    // The text has passed the enumeration check above; this call stores its number in the
    // condition.
    DRCheckEnumeration(typeItem->text, DR_ENUM_CONDITION_TYPE, &condition->type);
    reader->next++;
    if (!DRHasItem(reader)) {
        DRReportConditionError("No relation defined for condition type %s", typeItem->text);
        return 0;
    }
    const DRLineItem_t *relationItem = reader->items[reader->next];
    if (!DRCheckIfIdentifier(relationItem, 1) ||
        !DRCheckIfEnumeration(relationItem, 1, DR_ENUM_RELATION)) {
        return 0;
    }
    DRCheckEnumeration(relationItem->text, DR_ENUM_RELATION, &condition->relation);
    reader->next++;
    // Success guarantees at least one item after the relation, which the readers in
    // DRReadConditionItems count on. As this comes before the relation test, a line that ends
    // after a wrong relation is reported for its missing items.
    if (!DRHasItem(reader)) {
        DRReportConditionError("No items defined for condition type %s", typeItem->text);
        return 0;
    }
    if (!DRRelationAllowed(condition->type, condition->relation)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                             "Relation %s invalid for condition type %s", relationItem->text,
                             typeItem->text);
        return 0;
    }
    return 1;
}

// The next item as a relative time; answers 0 after the time check's message.
int DRReadConditionTime(DRConditionReader_t *reader, double *seconds)
{
    const DRLineItem_t *item = reader->items[reader->next];
    if (!DRCheckIfDeltaTime(item, 1)) {
        return 0;
    }
    QUORTimeType_t type = QUOR_RELATIVE_TIME;
    QUORTimeFormat_t format = QUOR_POR_FORMAT;
    // The answer is not looked at because the delta time check has already accepted the text; the
    // call is made for the seconds.
    QUORCheckIfDateTime(item->text, &type, &format, seconds);
    reader->next++;
    return 1;
}

// The format has two places: the name of the Condition keyword and the time as written.
void DRReportConditionTime(const char *format, const DRLineItem_t *item)
{
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format,
                         DRDataKeyword[DR_KW_CONDITION].name, item->text);
}

// EVENT: the event and an optional second event; DUMMY stands for none, and a condition type
// starts the next condition instead.
int DRReadEventCondition(DRConditionReader_t *reader, DRCondition_t *condition)
{
    if (!DRReadConditionLabel(reader, condition->event)) {
        return 0;
    }
    // With no further item, or with a condition type next, the condition has one event and the
    // position stays where it is.
    const DRLineItem_t *second = DRPeekItem(reader);
    if (second == nullptr || DRIsConditionType(second)) {
        return 1;
    }
    // DUMMY is consumed but not stored. After the type and relation, the items A DUMMY B give two
    // conditions with the events A and B, while A B gives one condition with both.
    if (QUORCompareLabels(second->text, DR_DUMMY_EVENT)) {
        reader->next++;
        return 1;
    }
    return DRReadConditionLabel(reader, condition->event2);
}

// EVENT_DT: the event and a positive time.
int DRReadEventTimeCondition(DRConditionReader_t *reader, DRCondition_t *condition)
{
    if (!DRReadConditionLabel(reader, condition->event)) {
        return 0;
    }
    if (!DRHasItem(reader)) {
        DRReportKeywordError(DR_KW_CONDITION, "Keyword %s type EVENT_DT expects 2 labels");
        return 0;
    }
    // The item is kept before reading, because DRReadConditionTime moves the position on and the
    // message below needs the text.
    const DRLineItem_t *timeItem = DRPeekItem(reader);
    if (!DRReadConditionTime(reader, &condition->time)) {
        return 0;
    }
    // Zero is refused here, unlike in DRReadMomentaryCondition, which accepts it.
    if (condition->time <= 0.0) {
        DRReportConditionTime("%s time %s shall be a positive value", timeItem);
        return 0;
    }
    return 1;
}

// MOMENTARY: the event and an optional time that is not negative.
int DRReadMomentaryCondition(DRConditionReader_t *reader, DRCondition_t *condition)
{
    if (!DRReadConditionLabel(reader, condition->event)) {
        return 0;
    }
    // Set before the optional time is looked for, so a condition without one holds 0.0.
    condition->time = 0.0;
    const DRLineItem_t *timeItem = DRPeekItem(reader);
    if (timeItem == nullptr) {
        return 1;
    }
    if (!DRReadConditionTime(reader, &condition->time)) {
        return 0;
    }
    if (condition->time < 0.0) {
        DRReportConditionTime("%s time %s shall not be a negative value", timeItem);
        return 0;
    }
    return 1;
}

int DRReadModuleStateCondition(DRConditionReader_t *reader, DRCondition_t *condition)
{
    if (!DRReadConditionLabel(reader, condition->module)) {
        return 0;
    }
    if (!DRHasItem(reader)) {
        DRReportKeywordError(DR_KW_CONDITION, "Keyword %s type MS expects 2 labels");
        return 0;
    }
    return DRReadConditionLabel(reader, condition->moduleState);
}

// Nothing is stored in the condition, since ANY is the only word accepted. The word is read into a
// local buffer just to be compared and to move the position on.
int DRReadSlewCondition(DRConditionReader_t *reader)
{
    char word[DR_LABEL_LENGTH] = "";
    const DRLineItem_t *item = DRPeekItem(reader);
    if (!DRReadConditionLabel(reader, word)) {
        return 0;
    }
    if (!QUORCompareLabels(word, DR_ANY_SLEW)) {
        DRReportConditionError("Invalid SLEW parameter %s, expected ANY", item->text);
        return 0;
    }
    return 1;
}

// The labels that follow the relation, by condition type.
int DRReadConditionItems(DRConditionReader_t *reader, DRCondition_t *condition)
{
    switch (condition->type) {
    case DR_CONDITION_EVENT:
        return DRReadEventCondition(reader, condition);
    case DR_CONDITION_EVENT_DT:
        return DRReadEventTimeCondition(reader, condition);
    case DR_CONDITION_MOMENTARY:
        return DRReadMomentaryCondition(reader, condition);
    case DR_CONDITION_MODE:
        return DRReadConditionLabel(reader, condition->mode);
    case DR_CONDITION_MS:
        return DRReadModuleStateCondition(reader, condition);
    case DR_CONDITION_ACTION:
        return DRReadConditionLabel(reader, condition->action);
    case DR_CONDITION_POINTING:
        return DRReadConditionLabel(reader, condition->pointing);
    case DR_CONDITION_SLEW:
        return DRReadSlewCondition(reader);
    case DR_CONDITION_SUN_AREA:
        return DRReadConditionLabel(reader, condition->area);
    // The types left over are read as Sun in FOV conditions. A new condition type needs its own
    // case, or its label ends up in fov.
    default:
        return DRReadConditionLabel(reader, condition->fov);
    }
}

// Conditions left to right, each led by a type and relation or repeating those of the
// previous one; the first fault drops the condition being read and ends the line.
void DRProcessConditions(DRConstraint_t *constraint, int nrOfItems, DRLineItem_t **items)
{
    // Conditions from an earlier Condition line are dropped first, so a repeated line replaces
    // them instead of adding to them.
    DRFreeList(&constraint->condition, &constraint->nrOfConditions,
               DRFreePlainRecord<DRCondition_t>);
    DRConditionReader_t reader = {nrOfItems, items, 0};
    // Points to a record that the constraint's list already holds; it is not freed through this
    // pointer.
    const DRCondition_t *previous = nullptr;
    while (DRHasItem(&reader)) {
        DRCondition_t *condition = DRNewRecord<DRCondition_t>();
        int read = 0;
        // The first condition must give its type and relation. For a mode condition, the items
        // type, relation, M1, M2 give two conditions, the second taking type and relation from the
        // first. The loop ends because each condition read uses up at least one item.
        if (previous == nullptr || DRIsConditionType(DRPeekItem(&reader))) {
            read = DRReadTypeAndRelation(&reader, condition) &&
                   DRReadConditionItems(&reader, condition);
        } else {
            condition->type = previous->type;
            condition->relation = previous->relation;
            read = DRReadConditionItems(&reader, condition);
        }
        if (!read) {
            // The record is not yet in the list and has to be freed here; the conditions read
            // before it stay in the constraint.
            DRFreeMemory(condition);
            return;
        }
        // From here on the list owns the record.
        DRAppendToList(&constraint->condition, &constraint->nrOfConditions, condition);
        previous = condition;
    }
}

// An optional relation, a label, AND or OR, and a label.
void DRProcessExpression(DRConstraint_t *constraint, int nrOfItems, DRLineItem_t **items)
{
    // An earlier expression is released before the pointer is replaced below, so a repeated line
    // leaves just the last one.
    DRFreeMemory(constraint->expression);
    DRExpression_t *expression = DRNewRecord<DRExpression_t>();
    int first = 0;
    // Four items mean a leading relation, which shifts the rest by one: the labels are then items
    // 1 and 3 with the operator at 2, otherwise 0 and 2 with the operator at 1. The line must have
    // three or four items, which is not tested here.
    if (nrOfItems == 4) {
        expression->hasRelation = 1;
        DRCheckEnumeration(items[0]->text, DR_ENUM_RELATION, &expression->relation);
        first = 1;
    }
    QUORStringCopy(expression->first, sizeof(expression->first), items[first]->text);
    DRCheckEnumeration(items[first + 1]->text, DR_ENUM_EXPRESSION, &expression->operator_);
    QUORStringCopy(expression->second, sizeof(expression->second), items[first + 2]->text);
    constraint->expression = expression;
    constraint->hasExpression = 1;
}

void DRProcessResourceConstraint(DRConstraint_t *constraint, DRLineItem_t **items)
{
    // A type other than 0 shows that an earlier line has set a resource, whose limit is released
    // before the new one is stored.
    if (constraint->resourceType != 0) {
        DRFreeParamValue(constraint->resourceLimit);
        constraint->resourceLimit = nullptr;
    }
    DRCheckEnumeration(items[0]->text, DR_ENUM_RESOURCE_TYPE, &constraint->resourceType);
    DRCheckEnumeration(items[1]->text, DR_ENUM_MATH_RELATION, &constraint->resourceRelation);
    constraint->resourceLimit = DRNewValueFromItem(items[2]);
}

void DRProcessParameterConstraint(DRConstraint_t *constraint, DRLineItem_t **items)
{
    // The label and limit of an earlier line are released first, as both pointers are overwritten
    // below.
    DRFreeText(&constraint->constraintParameter);
    DRFreeParamValue(constraint->parameterLimit);
    constraint->constraintParameter = DRNewLabel(items[0]->text);
    DRCheckEnumeration(items[1]->text, DR_ENUM_MATH_RELATION, &constraint->parameterRelation);
    constraint->parameterLimit = DRNewValueFromItem(items[2]);
    constraint->hasParameterConstraint = 1;
}

void DRProcessConstraint(int nrOfItems, DRLineItem_t **items)
{
    DRConstraint_t *constraint = static_cast<DRConstraint_t *>(
        DRAddRecord(DR_RECORD_CONSTRAINT, DRCurrentExperiment, items[0]->text));
    // The description is optional and is cut to the size of its field.
    if (nrOfItems > 1) {
        QUORStringCopy(constraint->description, sizeof(constraint->description), items[1]->text);
    }
    // The keywords that follow fill this constraint until the next Constraint keyword changes the
    // pointer.
    DRCurrentConstraint = constraint;
}

}  // namespace

void DRProcessConstraintKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Handled ahead of the switch because it sets DRCurrentConstraint, which the other keywords
    // use without a null test. A Constraint keyword therefore has to come before them.
    if (keyword == DR_KW_CONSTRAINT) {
        DRProcessConstraint(nrOfItems, items);
        return;
    }
    DRConstraint_t *constraint = DRCurrentConstraint;
    switch (keyword) {
    case DR_KW_CONSTRAINT_TYPE:
        DRCheckEnumeration(items[0]->text, DR_ENUM_CONSTRAINT_TYPE, &constraint->type);
        break;
    case DR_KW_SEVERITY:
        DRCheckEnumeration(items[0]->text, DR_ENUM_SEVERITY, &constraint->severity);
        break;
    case DR_KW_CONSTRAINT_GROUP:
        DRSetOptionalLabel(&constraint->group, &constraint->hasGroup, items[0]);
        break;
    case DR_KW_CONDITION_EXPERIMENT:
        // The flag set along with the label is what DRCheckCondition later tests to choose the
        // experiment for its lookups.
        DRSetOptionalLabel(&constraint->conditionExperiment,
                                 &constraint->hasConditionExperiment, items[0]);
        break;
    case DR_KW_RESOURCE_MASS_MEMORY:
        DRSetOptionalLabel(&constraint->massMemory, &constraint->hasMassMemory, items[0]);
        break;
    case DR_KW_RESOURCE_DATA_STORE:
        DRSetOptionalLabel(&constraint->dataStore, &constraint->hasDataStore, items[0]);
        break;
    case DR_KW_CONDITION:
        // Conditions and expressions vary in length and so get the item count; the resource and
        // parameter lines are read as exactly three items.
        DRProcessConditions(constraint, nrOfItems, items);
        break;
    case DR_KW_EXPRESSION:
        DRProcessExpression(constraint, nrOfItems, items);
        break;
    case DR_KW_RESOURCE_CONSTRAINT:
        DRProcessResourceConstraint(constraint, items);
        break;
    case DR_KW_PARAMETER_CONSTRAINT:
        DRProcessParameterConstraint(constraint, items);
        break;
    default:
        break;
    }
}
