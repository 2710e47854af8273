/*
 * Reads and writes a single property record, choosing number or text by the record's isReal flag.
 * Unlike the base class, an access of the wrong kind does not throw: it yields a stand-by result
 * or is ignored.
 */
#include "EventPropertyValue.h"

#include <cstring>

#include "EHErrorHandler.h"
#include "QUORMessageBuffer.h"
#include "QUORStringUtils.h"

namespace quorng {

namespace {

const uint32_t PROPERTY_MEMORY_USER = 4;
const char* const NUMERIC_PROPERTY_TEXT = "ERROR";

}  // namespace

EventPropertyValue::EventPropertyValue(EHPropertyValue_t* property)
    : QUORValueImpl(property->isReal ? DT_DOUBLE : DT_STRING, 1), m_property(property), m_label(property->label)
{
}

EventPropertyValue::~EventPropertyValue() = default;

double EventPropertyValue::getDouble(unsigned) const
{
    return m_property->isReal ? m_property->realValue : 0.0;
}

void EventPropertyValue::setDouble(double value, unsigned)
{
    if (m_property->isReal) {
        m_property->realValue = value;
    }
}

const char* EventPropertyValue::getString() const
{
    return m_property->isReal ? NUMERIC_PROPERTY_TEXT : m_property->textValue;
}

void EventPropertyValue::setString(const char* text)
{
    // A null text is ignored too and does not clear the property.
    if (m_property->isReal || text == nullptr) {
        return;
    }
    QUORDinStringCopy(PROPERTY_MEMORY_USER, &m_property->textValue, text);
    // The check looks at the record's pointer after the copy, not at the result of the call.
    if (m_property->textValue == nullptr) {
        EHReportOutOfMemory(QUOR_TRACE_HIERARCHY, "There is no enought memory to store event data");
    }
}

void EventPropertyValue::getValue(double& out, unsigned index) const
{
    out = getDouble(index);
}

void EventPropertyValue::getValue(char* out) const
{
    const char* text = getString();
    if (out != nullptr) {
        // A record without text gives an empty string, so out is written whenever it is not null.
        strcpy(out, text != nullptr ? text : "");
    }
}

}  // namespace quorng
