#include "JsonTextWriter.h"

#include <nlohmann/json.hpp>

namespace {

// A single value of the library, which holds no members, is released without allocating.
std::string scalarText(const nlohmann::json& scalar)
{
    return scalar.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

JsonTextWriter::JsonTextWriter(int indent) : m_indent(indent)
{
}

void JsonTextWriter::beginObject()
{
    open('{');
}

void JsonTextWriter::endObject()
{
    close('}');
}

void JsonTextWriter::beginArray()
{
    open('[');
}

void JsonTextWriter::endArray()
{
    close(']');
}

void JsonTextWriter::key(const char* name)
{
    beginValue();
    m_text += scalarText(nlohmann::json(name));
    m_text += m_indent < 0 ? ":" : ": ";
    m_afterKey = true;
}

void JsonTextWriter::value(const std::string& text)
{
    beginValue();
    m_text += scalarText(nlohmann::json(text));
}

void JsonTextWriter::value(bool flag)
{
    beginValue();
    m_text += flag ? "true" : "false";
}

void JsonTextWriter::value(int number)
{
    beginValue();
    m_text += std::to_string(number);
}

void JsonTextWriter::value(double number)
{
    beginValue();
    m_text += scalarText(nlohmann::json(number));
}

// A member's value follows its key; any other value, and a key, is a new member of the array or
// object it is in.
void JsonTextWriter::beginValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.empty()) {
        return;
    }
    if (!m_empty.back()) {
        m_text += ',';
    }
    m_empty.back() = false;
    newLine(m_empty.size());
}

void JsonTextWriter::open(char bracket)
{
    beginValue();
    m_text += bracket;
    m_empty.push_back(true);
}

void JsonTextWriter::close(char bracket)
{
    const bool empty = m_empty.back();
    m_empty.pop_back();
    if (!empty) {
        newLine(m_empty.size());
    }
    m_text += bracket;
}

void JsonTextWriter::newLine(std::size_t depth)
{
    if (m_indent >= 0) {
        m_text += '\n';
        m_text.append(depth * static_cast<std::size_t>(m_indent), ' ');
    }
}
