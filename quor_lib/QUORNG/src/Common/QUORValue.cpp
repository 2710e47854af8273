/*
 * Implements a value holding an array of one element type or a text. The sized constructor
 * allocates the storage that matches the type, and each typed accessor reaches only its own array
 * through the bounds-checking helpers. An access of another type therefore finds no array: it
 * reads zero or writes nothing, with no conversion. Text goes through storeText instead, which
 * allocates a buffer when none exists, whatever the type.
 */
#include "QUORValue.h"

#include <cstring>

namespace quorng {

namespace {

// Element index of an existing array of size elements, or nothing.
template <typename Element>
Element* elementAt(const std::unique_ptr<Element[]>& values, unsigned size, unsigned index)
{
    // With size 4 the last valid index is 3; a negative number converted to unsigned becomes huge
    // and is refused as well.
    return values != nullptr && index < size ? &values[index] : nullptr;
}

template <typename Element>
Element readElement(const std::unique_ptr<Element[]>& values, unsigned size, unsigned index)
{
    const Element* element = elementAt(values, size, index);
    // Element() is value-initialised, giving 0, 0.0 or false.
    return element != nullptr ? *element : Element();
}

template <typename Element>
void writeElement(const std::unique_ptr<Element[]>& values, unsigned size, unsigned index, Element value)
{
    Element* element = elementAt(values, size, index);
    if (element != nullptr) {
        *element = value;
    }
}

}  // namespace

QUORValue::QUORValue()
    : m_type(DT_UINT), m_size(1), m_profileInProgress(false), m_outputFormat(OF_HEXADECIMAL)
{
}

QUORValue::QUORValue(DataType_t type, unsigned size, QUORValueOutputFormat_e format)
    : m_type(type), m_size(size), m_profileInProgress(false), m_outputFormat(format)
{
    createStorage(type, size);
}

QUORValue::~QUORValue() = default;

std::string QUORValue::typeAsStr(DataType_t type)
{
    switch (type) {
    case DT_BOOL:
        return "DT_BOOL";
    case DT_UINT:
        return "DT_UINT";
    case DT_INT:
        return "DT_INT";
    case DT_DOUBLE:
        return "DT_DOUBLE";
    case DT_STRING:
        return "DT_STRING";
    case DT_ANY:
        return "DT_ANY";
    }
    // Reached only for a number that matches no enumerator.
    return "DT_UNKNOWN";
}

void QUORValue::createStorage(DataType_t type, unsigned size)
{
    // Releasing first keeps at most one storage alive. This function sets neither m_type nor
    // m_size, so a caller that changes them must keep them in step, as the accessors check indices
    // against m_size.
    releaseStorage();
    switch (type) {
    case DT_BOOL:
        // The trailing parentheses zero the elements; without them the array would start with
        // indeterminate values.
        m_boolValues.reset(new bool[size]());
        break;
    case DT_UINT:
        m_uintValues.reset(new unsigned[size]());
        break;
    case DT_INT:
        m_intValues.reset(new int[size]());
        break;
    case DT_DOUBLE:
        m_doubleValues.reset(new double[size]());
        break;
    case DT_STRING:
        // The size is widened before 1 is added for the NUL, so the largest unsigned size does not
        // wrap to 0 where size_t is wider.
        m_text.reset(new char[static_cast<size_t>(size) + 1]);
        memset(m_text.get(), ' ', size);
        m_text[size] = '\0';
        break;
    default:
        break;
    }
}

void QUORValue::releaseStorage()
{
    m_uintValues.reset();
    m_intValues.reset();
    m_doubleValues.reset();
    m_text.reset();
    m_boolValues.reset();
}

void QUORValue::storeText(const char* text)
{
    const size_t length = strlen(text);
    if (length > m_size || m_text == nullptr) {
        // With size 5, a text of 3 characters reuses the existing buffer, while one of 8 gets a
        // new buffer of 9. A missing buffer is allocated for at least m_size characters, so later
        // texts within the size always fit.
        const size_t capacity = (length > m_size ? length : static_cast<size_t>(m_size)) + 1;
        m_text.reset(new char[capacity]);
    }
    memcpy(m_text.get(), text, length + 1);
}

unsigned QUORValue::getUInt(unsigned index) const
{
    return readElement(m_uintValues, m_size, index);
}

void QUORValue::setUInt(unsigned value, unsigned index)
{
    writeElement(m_uintValues, m_size, index, value);
}

int QUORValue::getInt(unsigned index) const
{
    return readElement(m_intValues, m_size, index);
}

void QUORValue::setInt(int value, unsigned index)
{
    writeElement(m_intValues, m_size, index, value);
}

double QUORValue::getDouble(unsigned index) const
{
    return readElement(m_doubleValues, m_size, index);
}

void QUORValue::setDouble(double value, unsigned index)
{
    writeElement(m_doubleValues, m_size, index, value);
}

bool QUORValue::getBool(unsigned index) const
{
    return readElement(m_boolValues, m_size, index);
}

void QUORValue::setBool(bool value, unsigned index)
{
    writeElement(m_boolValues, m_size, index, value);
}

const char* QUORValue::getString() const
{
    // The pointer leads into the value's own buffer: it is null without a text and becomes invalid
    // when storeText or releaseStorage replaces or frees that buffer.
    return m_text.get();
}

void QUORValue::setString(const char* text)
{
    if (text != nullptr) {
        storeText(text);
    }
}

void QUORValue::setString(const std::string& text)
{
    setString(text.c_str());
}

void QUORValue::getValue(double& out, unsigned index) const
{
    // The qualified call bypasses virtual dispatch, here and in the other numeric and boolean
    // overloads. A derived class that overrides getDouble must override this function too if both
    // are to agree.
    out = QUORValue::getDouble(index);
}

void QUORValue::getValue(unsigned& out, unsigned index) const
{
    out = QUORValue::getUInt(index);
}

void QUORValue::getValue(int& out, unsigned index) const
{
    out = QUORValue::getInt(index);
}

void QUORValue::getValue(char* out) const
{
    if (m_text != nullptr && out != nullptr) {
        // The text may be longer than getSize() after it has grown, so out must be sized from the
        // text's actual length plus 1.
        strcpy(out, m_text.get());
    }
}

void QUORValue::getValue(bool& out, unsigned index) const
{
    out = QUORValue::getBool(index);
}

unsigned QUORValue::getSize() const
{
    return m_size;
}

// The base keeps its size and storage whatever is asked; a resizable value needs an override.
void QUORValue::setSize(unsigned)
{
}

void QUORValue::modifyValueOutputFormat(QUORValueOutputFormat_e format)
{
    m_outputFormat = format;
}

QUORValueOutputFormat_e QUORValue::getValueOutputFormat() const
{
    return m_outputFormat;
}

// The base ignores profiles and leaves the in-progress flag as it is.
void QUORValue::setProfile(double*, double*, unsigned)
{
}

bool QUORValue::profileInProgress()
{
    return m_profileInProgress;
}

void QUORValue::disableProfile()
{
    m_profileInProgress = false;
}

DataType_t QUORValue::getType() const
{
    return m_type;
}

}  // namespace quorng
