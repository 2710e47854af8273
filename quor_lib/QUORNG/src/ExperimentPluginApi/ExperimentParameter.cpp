/*
 * Converts between typed values and one stored text. The numeric and bool setters format through
 * write, the text setters assign directly, and both replace the type tag. The getters other than
 * the string one parse the text again through read, so a value set as one type can be fetched as
 * another.
 */
#include "ExperimentParameter.h"

#include <locale>
#include <sstream>

namespace quorng {

ExperimentParameter::ExperimentParameter() : type(DT_ANY) {}

ExperimentParameter::ExperimentParameter(const std::string& name) : name(name), type(DT_ANY) {}

// The chosen setter retags the object, so a DT_ANY source ends up as DT_STRING.
ExperimentParameter::ExperimentParameter(const std::string& name, const QUORValue& source)
    : name(name), type(source.getType())
{
    switch (type) {
    case DT_BOOL:
        setValue(source.getBool(0));
        break;
    case DT_UINT:
        setValue(source.getUInt(0));
        break;
    case DT_INT:
        setValue(source.getInt(0));
        break;
    case DT_DOUBLE:
        setValue(source.getDouble(0));
        break;
    case DT_STRING:
    case DT_ANY:
        setValue(source.getString());
        break;
    default:
        break;  // an unknown type keeps its tag and an empty value
    }
}

// Empty text leaves out untouched, because extraction stops before parsing, so callers should
// initialise it. Text such as "abc" gives 0 for a number, and "3.7" read as an int gives 3.
template <typename T>
void ExperimentParameter::read(T& out) const
{
    std::istringstream stream(value);
    stream.imbue(std::locale::classic());
    stream >> out;
}

// Default formatting keeps six significant digits: 1234567.0 is stored as 1.23457e+06.
template <typename T>
void ExperimentParameter::write(T number, DataType_t newType)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << number;
    type = newType;
    value = stream.str();
}

void ExperimentParameter::getValue(double& out) const { read(out); }
void ExperimentParameter::getValue(unsigned& out) const { read(out); }
void ExperimentParameter::getValue(int& out) const { read(out); }
void ExperimentParameter::getValue(std::string& out) const { out = value; }
void ExperimentParameter::getValue(bool& out) const { read(out); }

void ExperimentParameter::setValue(double number) { write(number, DT_DOUBLE); }
void ExperimentParameter::setValue(unsigned number) { write(number, DT_UINT); }
void ExperimentParameter::setValue(int number) { write(number, DT_INT); }
void ExperimentParameter::setValue(bool flag) { write(flag ? 1 : 0, DT_BOOL); }

void ExperimentParameter::setValue(const std::string& text)
{
    type = DT_STRING;
    value = text;
}

void ExperimentParameter::setValue(const char* text)
{
    setValue(std::string(text != nullptr ? text : ""));
}

}  // namespace quorng
