#include "ObsPTRSnippet.h"

namespace quorng {

ObsPTRSnippet::ObsPTRSnippet(const std::string& id, const std::string& value, const DeltaPtrTime& startDelta,
                             const DeltaPtrTime& endDelta)
    : m_id(id), m_value(value), m_startDelta(startDelta), m_endDelta(endDelta)
{
}

std::string ObsPTRSnippet::getId() const
{
    return m_id;
}

std::string ObsPTRSnippet::getValue() const
{
    return m_value;
}

ObsPTRSnippet::DeltaPtrTime ObsPTRSnippet::getPtrStartTimeDelta() const
{
    return m_startDelta;
}

ObsPTRSnippet::DeltaPtrTime ObsPTRSnippet::getPtrEndTimeDelta() const
{
    return m_endDelta;
}

}  // namespace quorng
