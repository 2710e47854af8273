/*
 * Gives the value class its checked element access, its time profile and its conversions from
 * engine-core values. The typed getters and setters pass through guardedElement, the text ones
 * test m_text themselves, and the getValue overloads forward to the getters, so a refusal is the
 * same by either way. Calls between these methods are virtual, so a subclass that replaces a
 * getter or setter also changes getValue, setDataValue and setEngValue. A profile runs from
 * setProfile through repeated nextProfilePoint and advanceProfile calls until its points are used
 * up.
 */
#include "QUORValueImpl.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "TimelineExecutor.h"

namespace quorng {

namespace {

const unsigned MESSAGE_SIZE = 256;

// The refusals of a guarded access: "get UInt", "set Double" and so on name the access.
[[noreturn]] void throwWrongType(const char* access, const QUORValueImpl& value)
{
    std::string type;
    value.getTypeAsString(type);
    throw std::runtime_error(std::string("Error: Attempt to ") + access + " type when type = " + type);
}

[[noreturn]] void throwOutOfBounds(const char* access, unsigned index, unsigned size)
{
    char message[MESSAGE_SIZE];
    // snprintf cuts the text to the buffer and terminates it, so a long access name shortens the
    // message instead of overrunning it.
    snprintf(message, sizeof(message), "Error: Attempt to %s out of bounds = %u, array size = %u", access, index,
             size);
    throw std::runtime_error(message);
}

// The element of a guarded access, after the checks of storage and index.
template <typename Element>
Element& guardedElement(const std::unique_ptr<Element[]>& values, unsigned index, const char* access,
                        const QUORValueImpl& value)
{
    // Storage is tested before the index, so an access of the wrong kind is reported as a type
    // error even when its index is also too large.
    if (values == nullptr) {
        throwWrongType(access, value);
    }
    // With size 4 the indices 0 to 3 pass and 4 throws; with size 0 even index 0 is refused.
    if (index >= value.getSize()) {
        throwOutOfBounds(access, index, value.getSize());
    }
    // A const unique_ptr still gives out a modifiable element, which lets the const getters and
    // the setters share this one function.
    return values[index];
}

// The raw number of an alias compared with a raw value of the value type.
bool aliasMatches(const DRValueAlias_t& alias, const DRParamValue_t& raw)
{
    switch (raw.type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        // The sign flag of the alias plays no part for the unsigned kinds.
        return alias.number == raw.unsignedValue;
    case DR_VALUE_INTEGER: {
        // The alias keeps magnitude and sign apart: number 5 with isNegative set becomes -5 and
        // matches a raw intValue of -5.
        const long long number = static_cast<long long>(alias.number);
        return (alias.isNegative ? -number : number) == raw.intValue;
    }
    default:
        // setEngValue comes here only for an alias that is not null, so a parameter without
        // aliases gets false there and not this exception.
        throw std::runtime_error("Cannot convert RAW of type REAL/OCTET/STRING/TEXT, contact the QUORNG developers "
                                 "if you have a need for this conversion");
    }
}

}  // namespace

QUORValueImpl::QUORValueImpl() : m_nextProfilePoint(0), m_profileStartDateTime(0.0), m_updated(false) {}

QUORValueImpl::QUORValueImpl(DataType_t type, unsigned size)
    : QUORValue(type, size, OF_HEXADECIMAL), m_nextProfilePoint(0), m_profileStartDateTime(0.0), m_updated(false)
{
}

QUORValueImpl::~QUORValueImpl() = default;

unsigned QUORValueImpl::getUInt(unsigned index) const
{
    return guardedElement(m_uintValues, index, "get UInt", *this);
}

void QUORValueImpl::setUInt(unsigned value, unsigned index)
{
    guardedElement(m_uintValues, index, "set UInt", *this) = value;
    // The flag is set after the guarded write, so a refused access throws first and leaves it as
    // it was. The other setters keep the same order.
    m_updated = true;
}

int QUORValueImpl::getInt(unsigned index) const
{
    return guardedElement(m_intValues, index, "get Int", *this);
}

void QUORValueImpl::setInt(int value, unsigned index)
{
    guardedElement(m_intValues, index, "set Int", *this) = value;
    m_updated = true;
}

double QUORValueImpl::getDouble(unsigned index) const
{
    return guardedElement(m_doubleValues, index, "get Double", *this);
}

void QUORValueImpl::setDouble(double value, unsigned index)
{
    guardedElement(m_doubleValues, index, "set Double", *this) = value;
    m_updated = true;
}

bool QUORValueImpl::getBool(unsigned index) const
{
    return guardedElement(m_boolValues, index, "get Bool", *this);
}

void QUORValueImpl::setBool(bool value, unsigned index)
{
    guardedElement(m_boolValues, index, "set Bool", *this) = value;
    m_updated = true;
}

const char* QUORValueImpl::getString() const
{
    if (m_text == nullptr) {
        throwWrongType("get String", *this);
    }
    return m_text.get();
}

void QUORValueImpl::setString(const char* text)
{
    // The storage test comes before the null test: a null text is ignored on a text value but
    // still throws on a value of another kind. An ignored null leaves both the text and the update
    // flag unchanged.
    if (m_text == nullptr) {
        throwWrongType("set String", *this);
    }
    if (text != nullptr) {
        storeText(text);
        m_updated = true;
    }
}

// The index check and the type check are those of the getter; out keeps its old content when the
// getter throws.
void QUORValueImpl::getValue(double& out, unsigned index) const
{
    out = getDouble(index);
}

void QUORValueImpl::getValue(unsigned& out, unsigned index) const
{
    out = getUInt(index);
}

void QUORValueImpl::getValue(int& out, unsigned index) const
{
    out = getInt(index);
}

void QUORValueImpl::getValue(char* out) const
{
    const char* text = getString();
    if (text != nullptr && out != nullptr) {
        strcpy(out, text);
    }
}

void QUORValueImpl::getValue(bool& out, unsigned index) const
{
    out = getBool(index);
}

void QUORValueImpl::setSize(unsigned size)
{
    // The existing storage pointer tells which kind to create again, so a value without storage
    // only gets the new size. The update flag is not changed by a resize.
    m_size = size;
    if (m_uintValues != nullptr) {
        createStorage(DT_UINT, size);
    } else if (m_intValues != nullptr) {
        createStorage(DT_INT, size);
    } else if (m_doubleValues != nullptr) {
        createStorage(DT_DOUBLE, size);
    } else if (m_text != nullptr) {
        createStorage(DT_STRING, size);
    } else if (m_boolValues != nullptr) {
        createStorage(DT_BOOL, size);
    }
}

void QUORValueImpl::setProfile(double* deltaTimes, double* values, unsigned count)
{
    // The running test precedes the argument test, so even an empty profile is refused while
    // another is in progress.
    if (m_profileInProgress) {
        throw std::runtime_error("Attempt to set a new profile when one is already ongoing");
    }
    if (count == 0 || deltaTimes == nullptr || values == nullptr) {
        return;
    }
    // The points are copied, so the caller's arrays are not needed after the call. Points left
    // from a finished profile are dropped here and not when that profile ends.
    m_profilePoints.clear();
    for (unsigned i = 0; i < count; i++) {
        m_profilePoints.emplace_back(deltaTimes[i], values[i]);
    }
    m_profileInProgress = true;
    m_nextProfilePoint = 0;
    // The delta times count from this moment: a delta of 10 means 10 units of TECurrentDateTime
    // after the call.
    m_profileStartDateTime = TECurrentDateTime;
}

const std::pair<double, double>* QUORValueImpl::nextProfilePoint() const
{
    // The pointer refers into m_profilePoints and is valid only until setProfile fills the vector
    // again.
    return m_nextProfilePoint < m_profilePoints.size() ? &m_profilePoints[m_nextProfilePoint] : nullptr;
}

void QUORValueImpl::advanceProfile()
{
    m_nextProfilePoint++;
    // With three points the index goes 0, 1, 2, 3; on reaching 3 the profile ends and setProfile
    // accepts a new one.
    if (m_nextProfilePoint >= m_profilePoints.size()) {
        m_profileInProgress = false;
    }
}

void QUORValueImpl::getTypeAsString(std::string& out) const
{
    out = typeAsStr(getType());
}

DataType_t QUORValueImpl::getDataType(DRValueType_t type)
{
    switch (type) {
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        return DT_UINT;
    case DR_VALUE_INTEGER:
        return DT_INT;
    case DR_VALUE_REAL:
    // Dates and times are held as doubles, in line with setDataValue, which writes them with
    // setDouble.
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        return DT_DOUBLE;
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_STRING:
    case DR_VALUE_TEXT:
    case DR_VALUE_FROM_PARAMETER:
        return DT_STRING;
    default:
        return DT_BOOL;
    }
}

void QUORValueImpl::setDataValue(QUORValue* value, DRParamValue_t* source)
{
    // The source type picks the setter, not the type of the target. A target made with another
    // storage kind is therefore refused by its own setter if it uses the checked ones above. A
    // source type outside these cases stores nothing.
    switch (source->type) {
    case DR_VALUE_BOOLEAN:
        // A boolean arrives in the unsigned field, where any number other than 0 is true.
        value->setBool(source->unsignedValue != 0, 0);
        break;
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        value->setUInt(source->unsignedValue, 0);
        break;
    case DR_VALUE_INTEGER:
        value->setInt(source->intValue, 0);
        break;
    case DR_VALUE_REAL:
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        value->setDouble(source->realValue, 0);
        break;
    case DR_VALUE_UNTYPED:
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_STRING:
    case DR_VALUE_TEXT:
    case DR_VALUE_FROM_PARAMETER:
        value->setString(engineText(*source));
        break;
    }
}

bool QUORValueImpl::setEngValue(DRParameter_s* parameter, DRParamValue_t* raw)
{
    // These engineering types are refused before the aliases are looked at; any other type that is
    // not text just gives false.
    if (parameter->engType == DR_ENG_UINT || parameter->engType == DR_ENG_INT || parameter->engType == DR_ENG_REAL) {
        throw std::runtime_error("Cannot convert ENG of type INT/UINT/REAL, contact the QUORNG developers if you "
                                 "have a need for this conversion");
    }
    if (parameter->engType != DR_ENG_TEXT) {
        return false;
    }
    for (int i = 0; i < parameter->nrOfValueAliases; i++) {
        const DRValueAlias_t* alias = parameter->valueAlias[i];
        if (alias == nullptr || !aliasMatches(*alias, *raw)) {
            continue;
        }
        // The first matching alias decides: if its text is empty the search ends with false, even
        // when a later alias has the same number.
        if (alias->text[0] == '\0') {
            return false;
        }
        // The text goes through the checked setter, so a value without text storage throws here,
        // and a stored text sets the update flag.
        setString(alias->text);
        return true;
    }
    return false;
}

const char* QUORValueImpl::engineText(const DRParamValue_t& value)
{
    // The long text is used only when it is both flagged and present; otherwise the text field
    // serves.
    return value.hasLongText && value.longText != nullptr ? value.longText : value.text;
}

}  // namespace quorng
