/*
 * Holds one snippet as plain fields behind accessors. Each delta is kept twice, as text and as
 * reference with offset, and no setter derives one from the other, so code that changes one has to
 * bring the other into line itself.
 */
#include "ObsPTRSnippet.h"

#include <utility>

namespace quorng {

ObsPTRSnippet::ObsPTRSnippet(const std::string& id, ObsPTRSnippetType_e type, const std::string& value)
    : m_id(id), m_type(type), m_value(value), m_startDelta{START, 0.0}, m_endDelta{END, 0.0}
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

void ObsPTRSnippet::setValue(std::string value)
{
    m_value = std::move(value);
}

ObsPTRSnippet::ObsPTRSnippetType_e ObsPTRSnippet::getType() const
{
    return m_type;
}

void ObsPTRSnippet::setType(ObsPTRSnippetType_e type)
{
    m_type = type;
}

std::string ObsPTRSnippet::getPtrStartTimeDeltaStr() const
{
    return m_startDeltaText;
}

std::string ObsPTRSnippet::getPtrEndTimeDeltaStr() const
{
    return m_endDeltaText;
}

void ObsPTRSnippet::setPtrStartTimeDeltaStr(const std::string& text)
{
    m_startDeltaText = text;
}

void ObsPTRSnippet::setPtrEndTimeDeltaStr(const std::string& text)
{
    m_endDeltaText = text;
}

// The reference points into this snippet: it shows later changes and must not outlive the object,
// for instance when taken from a temporary copy.
const ObsPTRSnippet::DeltaPtrTime& ObsPTRSnippet::getPtrStartTimeDelta() const
{
    return m_startDelta;
}

const ObsPTRSnippet::DeltaPtrTime& ObsPTRSnippet::getPtrEndTimeDelta() const
{
    return m_endDelta;
}

void ObsPTRSnippet::setPtrStartTimeDelta(const DeltaPtrTime& delta)
{
    m_startDelta = delta;
}

void ObsPTRSnippet::setPtrEndTimeDelta(const DeltaPtrTime& delta)
{
    m_endDelta = delta;
}

}  // namespace quorng
