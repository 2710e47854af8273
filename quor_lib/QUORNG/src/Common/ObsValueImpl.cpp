/*
 * Keeps an observation parameter as text and converts on each access. Setters format the value
 * with a stream and pass the result to setString; getters parse what getString answers. The
 * storage type given to the base is DT_STRING, although getType reports DT_ANY.
 */
#include "ObsValueImpl.h"

#include <locale>
#include <sstream>

namespace quorng {

namespace {

const unsigned OBSERVATION_TEXT_SIZE = 500;

// The first value of the type at the start of the text, 0 (false) when there is none.
template <typename Number>
Number parseText(const char* text)
{
    // A std::string cannot be built from a null pointer, so a missing text is parsed as an empty
    // one.
    std::stringstream stream(text != nullptr ? text : "");
    stream.imbue(std::locale::classic());
    Number value = Number();
    // Parsing stops at the first unsuitable character: "12abc" read as int gives 12. A boolean is
    // read as a number, so "true" gives false.
    stream >> value;
    return value;
}

template <typename Number>
std::string formatNumber(Number value)
{
    // The classic locale keeps digit grouping and decimal commas out of the text, so parseText can
    // read it back.
    std::stringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

}  // namespace

ObsValueImpl::ObsValueImpl() : QUORValueImpl(DT_STRING, OBSERVATION_TEXT_SIZE) {}

ObsValueImpl::~ObsValueImpl() = default;

unsigned ObsValueImpl::getUInt(unsigned) const
{
    return parseText<unsigned>(getString());
}

void ObsValueImpl::setUInt(unsigned value, unsigned)
{
    setString(formatNumber(value));
}

int ObsValueImpl::getInt(unsigned) const
{
    return parseText<int>(getString());
}

void ObsValueImpl::setInt(int value, unsigned)
{
    setString(formatNumber(value));
}

double ObsValueImpl::getDouble(unsigned) const
{
    return parseText<double>(getString());
}

void ObsValueImpl::setDouble(double value, unsigned)
{
    setString(formatNumber(value));
}

bool ObsValueImpl::getBool(unsigned) const
{
    return parseText<bool>(getString());
}

void ObsValueImpl::setBool(bool value, unsigned)
{
    setString(formatNumber(value));
}

DataType_t ObsValueImpl::getType() const
{
    return DT_ANY;
}

}  // namespace quorng
