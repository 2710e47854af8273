/*
 * Keeps an occurrence's count and its counted flag in step.
 */
#include "EventCountValue.h"

namespace quorng {

EventCountValue::EventCountValue(EHEventItem_t* occurrence)
    : QUORValueImpl(DT_INT, 1), m_occurrence(occurrence), m_label("count")
{
}

EventCountValue::~EventCountValue() = default;

unsigned EventCountValue::getUInt(unsigned) const
{
    return m_occurrence->hasCount ? static_cast<unsigned>(m_occurrence->count) : 0;
}

void EventCountValue::setUInt(unsigned value, unsigned)
{
    // Writing 3 stores 3 and sets hasCount to 1; writing 0 stores 0 and clears it, so getUInt then
    // reads 0.
    m_occurrence->count = static_cast<int>(value);
    m_occurrence->hasCount = static_cast<int>(value) > 0 ? 1 : 0;
}

void EventCountValue::getValue(unsigned& out, unsigned index) const
{
    out = getUInt(index);
}

}  // namespace quorng
