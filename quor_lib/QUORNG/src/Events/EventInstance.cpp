/*
 * Wraps one occurrence record so that its time, state, count and properties can be used through
 * value objects. The constructor builds a wrapper for each property record already present and
 * works out the pairing key from the event's definition. Lookups by name try the count, the
 * pairing key and the existing properties, and then fall through to createProperty, which adds a
 * record to the occurrence itself. The wrappers belong to the instance, while the records they
 * point to must outlive it.
 */
#include "EventInstance.h"

#include <cstring>

#include "EHErrorHandler.h"
#include "EHProperties.h"
#include "QUORMemoryUtils.h"
#include "QUORMessageBuffer.h"
#include "QUORStringUtils.h"

namespace quorng {

namespace {

const uint32_t EVENT_HANDLER_MEMORY_USER = 4;
const char* const PAIRING_KEY_LABEL = "propertyKey";
const char* const COUNT_LABEL = "count";
const char* const FIXED_PROPERTY_NAMES[] = {"kelp:station", "kelp:spacecraft", "kelp:rtlt", "duration"};
// Splits the list above by position: indices 0 and 1 are texts, 2 and 3 numbers. Reordering the
// names or adding one means checking this number.
const int FIXED_TEXT_PROPERTIES = 2;  // the first fixed names are texts, the others numbers

// A text that cannot be stored is the event handler's Fatal, which aborts the call for want of memory.
void CopyPropertyText(EHPropertyValue_t* record, const char* text, const char* noMemoryText)
{
    // A null text is stored as an empty one, so a null result here means that the copy failed.
    if (QUORDinStringCopy(EVENT_HANDLER_MEMORY_USER, &record->textValue, text != nullptr ? text : "") == nullptr) {
        EHReportOutOfMemory(QUOR_TRACE_HIERARCHY, noMemoryText);
    }
}

}  // namespace

EventInstance::EventInstance(EHEventItem_t* occurrence)
    : state(occurrence->state == 1),
      occurrence(occurrence),
      countValue(occurrence),
      pairingKeyRecord{},
      pairingKeyValue(nullptr),
      momentary(false)
{
    for (int i = 0; i < occurrence->nrOfProperties; i++) {
        properties.push_back(new EventPropertyValue(occurrence->properties[i]));
    }
    const EHEventDef_t* def = definition();
    const char* key = COUNT_LABEL;
    // Only the first defined property can be the pairing key, and only if it applies to both start
    // and end. In every other case, a missing definition included, occurrences are paired by
    // count.
    if (def != nullptr && def->nrOfProperties > 0 && def->properties[0].option == EH_OPTION_BOTH) {
        key = def->properties[0].label;
    }
    // The label must be in the record before the wrapper is made, because EventPropertyValue
    // copies it in its constructor. The zeroed record has isReal 0, which makes the wrapper a text
    // value.
    QUORStringCopy(pairingKeyRecord.label, sizeof(pairingKeyRecord.label), PAIRING_KEY_LABEL);
    CopyPropertyText(&pairingKeyRecord, key, "There is no enough memory to store event data");
    pairingKeyValue = new EventPropertyValue(&pairingKeyRecord);
    momentary = def != nullptr && def->stateType == EH_STATE_MOMENTARY;
}

EventInstance::~EventInstance()
{
    for (EventPropertyValue* property : properties) {
        delete property;
    }
    delete pairingKeyValue;
    // This record is a member of the instance and not one of the event handler's, so the text
    // allocated for it is released here.
    QUORFreeMemory(pairingKeyRecord.textValue);
}

const EHEventDef_t* EventInstance::definition() const
{
    // The result can be null, so callers test it before use.
    return occurrence->stateItem != nullptr ? occurrence->stateItem->eventDef : nullptr;
}

std::string EventInstance::getEventLabel() const
{
    const EHEventDef_t* def = definition();
    return def != nullptr ? def->eventName : "";
}

double EventInstance::getExecutionTime() const
{
    // The record keeps time relative to EHEventRefDate; this class takes and gives absolute times.
    return occurrence->time + EHEventRefDate;
}

bool EventInstance::setExecutionTime(double time)
{
    // Both ends of the range are allowed. With reference date 1000, start 0 and end 10, time 1005
    // is stored as 5, 1010 is still accepted, and 1011 gives false and changes nothing.
    if (time < EHEventRefDate + EHEventStartTime || time > EHEventRefDate + EHEventEndTime) {
        return false;
    }
    occurrence->time = time - EHEventRefDate;
    return true;
}

const char* EventInstance::getEventStateString() const
{
    const EHEventDef_t* def = definition();
    if (def == nullptr) {
        return "";
    }
    const char* stateLabel = state ? def->activeLabel : def->inactiveLabel;
    const char* porLabel = state ? def->porActiveLabel : def->porInactiveLabel;
    // The label of the current state comes first, then its por label, then the event name.
    // EventTimeline compares this text with the accepted state labels to decide whether to keep
    // the occurrence.
    if (stateLabel[0] != '\0') {
        return stateLabel;
    }
    return porLabel[0] != '\0' ? porLabel : def->eventName;
}

bool EventInstance::isCountedEvent() const
{
    return occurrence->hasCount == 1;
}

int EventInstance::getEventCount() const
{
    return occurrence->count;
}

QUORValue* EventInstance::getProperty(unsigned long index)
{
    return index < properties.size() ? properties[index] : nullptr;
}

QUORValue* EventInstance::getProperty(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    // The two built-in names are tested first, so a property record labelled like one of them
    // cannot be reached by name.
    if (QUORCompareLabels(name, countValue.getPropertyLabel().c_str())) {
        return &countValue;
    }
    if (QUORCompareLabels(name, pairingKeyValue->getPropertyLabel().c_str())) {
        return pairingKeyValue;
    }
    for (EventPropertyValue* property : properties) {
        if (QUORCompareLabels(name, property->getPropertyLabel().c_str())) {
            return property;
        }
    }
    // A lookup can therefore change the occurrence: a name that is defined but not yet present
    // gets a record with its default. Null comes back only for a null or unknown name.
    return createProperty(name);
}

const EHPropertyDef_t* EventInstance::findPropertyDefinition(const char* name) const
{
    const EHEventDef_t* def = definition();
    if (def == nullptr) {
        return nullptr;
    }
    // A property defined for the start only is not found on an end occurrence, and the reverse;
    // one defined for both is found on either.
    const int applicability = state ? EH_OPTION_START : EH_OPTION_END;
    for (int i = 0; i < def->nrOfProperties; i++) {
        const EHPropertyDef_t& property = def->properties[i];
        if (QUORCompareLabels(name, property.label) &&
            (property.option == EH_OPTION_BOTH || property.option == applicability)) {
            return &property;
        }
    }
    return nullptr;
}

QUORValue* EventInstance::createProperty(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const char* const noMemoryText = "There is no enought memory to store event data";
    // The event's own definition takes precedence over the fixed names. Existing properties are
    // not searched here, so a direct call appends a record even if the name is already present.
    if (const EHPropertyDef_t* def = findPropertyDefinition(name)) {
        EHPropertyValue_t* record = createEventProperty(occurrence);
        QUORStringCopy(record->label, sizeof(record->label), def->label);
        const EHPropertyValue_t* defaultValue = def->defaultValue;
        // The default value decides between number and text; without a default the property is an
        // empty text. This must be settled before appendProperty, since the wrapper picks its type
        // on construction.
        record->isReal = defaultValue != nullptr ? defaultValue->isReal : 0;
        if (record->isReal) {
            record->realValue = defaultValue->realValue;
            CopyPropertyText(record, "", noMemoryText);
        } else {
            CopyPropertyText(record, defaultValue != nullptr ? defaultValue->textValue : "", noMemoryText);
        }
        return appendProperty(record);
    }
    for (int i = 0; i < static_cast<int>(sizeof(FIXED_PROPERTY_NAMES) / sizeof(FIXED_PROPERTY_NAMES[0])); i++) {
        if (!QUORCompareLabels(name, FIXED_PROPERTY_NAMES[i])) {
            continue;
        }
        EHPropertyValue_t* record = createEventProperty(occurrence);
        QUORStringCopy(record->label, sizeof(record->label), FIXED_PROPERTY_NAMES[i]);
        // Index 2, "kelp:rtlt", is the first numeric one. The text properties start with their own
        // name as their text.
        record->isReal = i >= FIXED_TEXT_PROPERTIES;
        if (!record->isReal) {
            CopyPropertyText(record, FIXED_PROPERTY_NAMES[i], noMemoryText);
        }
        return appendProperty(record);
    }
    EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_NONE,
                         "Cannot create event property %s in event %s: Property is not defined in the event", name,
                         getEventLabel().c_str());
    return nullptr;
}

EventPropertyValue* EventInstance::appendProperty(EHPropertyValue_t* record)
{
    // createEventProperty extends only the occurrence's array; this adds the matching wrapper, so
    // that both stay in the same order.
    properties.push_back(new EventPropertyValue(record));
    return properties.back();
}

EHPropertyValue_t* EventInstance::createEventProperty(EHEventItem_t* occurrence)
{
    // The array is copied into one of exactly the new size: arrays made elsewhere in the event
    // handler have no spare room, so growing them only at chunk boundaries would overrun them.
    const int count = occurrence->nrOfProperties;
    // With 2 properties the new array has 3 slots and the new record goes to index 2. Only the
    // pointers move, so wrappers made for the older records remain valid.
    auto* grown = static_cast<EHPropertyValue_t**>(
        EHAllocateMemory(static_cast<int32_t>(sizeof(EHPropertyValue_t*)) * (count + 1), __FILE__, __LINE__));
    for (int i = 0; i < count; i++) {
        grown[i] = occurrence->properties[i];
    }
    EHFreeMemory(occurrence->properties);
    grown[count] = EHCreatePropertyValue();
    occurrence->properties = grown;
    occurrence->nrOfProperties = count + 1;
    return grown[count];
}

std::vector<std::string> EventInstance::getAvailableProperties() const
{
    std::vector<std::string> names;
    // Keeps the first appearance of a name, so the order is defined properties, fixed names, then
    // the count. The comparison is exact.
    auto add = [&names](const std::string& name) {
        for (const std::string& known : names) {
            if (known == name) {
                return;
            }
        }
        names.push_back(name);
    };
    if (const EHEventDef_t* def = definition()) {
        for (int i = 0; i < def->nrOfProperties; i++) {
            add(def->properties[i].label);
        }
    }
    for (const char* name : FIXED_PROPERTY_NAMES) {
        add(name);
    }
    add(COUNT_LABEL);
    return names;
}

bool EventInstance::compare(IEventInstance* a, IEventInstance* b)
{
    // Strictly less, as a sort needs: two occurrences at the same time are equal, and a stable
    // sort keeps their order.
    return a->getExecutionTime() < b->getExecutionTime();
}

}  // namespace quorng
