/*
 * Builds, copies and releases the property values of events and the arrays of definitions that
 * hold them. A value is a zeroed record that owns its text as a separate allocation, so a copy
 * gets a text of its own and can outlive its source. Definitions lie inline in one block, each
 * pointing to its default value, whereas a value array holds pointers. The release functions work
 * from the inside out and accept null.
 */
#include "EHProperties.h"

#include <cstring>

#include "EHErrorHandler.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

EHPropertyDef_t *EventHandlerCreateProperty(int n)
{
    // A count of zero or less gives null, which EHFreePropertyDefs accepts.
    if (n <= 0) {
        return nullptr;
    }
    const int32_t size = static_cast<int32_t>(sizeof(EHPropertyDef_t)) * n;
    EHPropertyDef_t *properties = static_cast<EHPropertyDef_t *>(EHAllocateMemory(size, __FILE__, __LINE__));
    memset(properties, 0, static_cast<size_t>(size));
    for (int i = 0; i < n; i++) {
        properties[i].defaultValue = EHCreatePropertyValue();
    }
    return properties;
}

EHPropertyValue_t *EHCreatePropertyValue(void)
{
    EHPropertyValue_t *value =
        static_cast<EHPropertyValue_t *>(EHAllocateMemory(sizeof(EHPropertyValue_t), __FILE__, __LINE__));
    memset(value, 0, sizeof(*value));
    return value;
}

int EHSetPropertyText(EHPropertyValue_t *value, const char *text)
{
    return QUORDinStringCopy(QUOR_MEMORY_USER_EH, &value->textValue, text) != nullptr;
}

EHPropertyValue_t *EHCopyPropertyValue(const EHPropertyValue_t *value)
{
    EHPropertyValue_t *copy = EHCreatePropertyValue();
    QUORStringCopy(copy->label, sizeof(copy->label), value->label);
    copy->isReal = value->isReal;
    if (value->isReal) {
        copy->realValue = value->realValue;
    } else if (value->textValue != nullptr && !EHSetPropertyText(copy, value->textValue)) {
        EHReportOutOfMemory(QUOR_TRACE_FILE, "There is no enought memory to store event data");
    }
    return copy;
}

void EHFreePropertyValue(EHPropertyValue_t *value)
{
    if (value == nullptr) {
        return;
    }
    QUORFreeMemory(value->textValue);
    EHFreeMemory(value);
}

void EHFreePropertyDefs(EHPropertyDef_t *properties, int n)
{
    if (properties == nullptr) {
        return;
    }
    // The n given here must be the count used at creation, since the array does not record its
    // length: a smaller n would leak default values.
    for (int i = 0; i < n; i++) {
        EHFreePropertyValue(properties[i].defaultValue);
    }
    EHFreeMemory(properties);
}

void EHFreePropertyValues(EHPropertyValue_t **values, int n)
{
    if (values == nullptr) {
        return;
    }
    for (int i = 0; i < n; i++) {
        EHFreePropertyValue(values[i]);
    }
    EHFreeMemory(values);
}
