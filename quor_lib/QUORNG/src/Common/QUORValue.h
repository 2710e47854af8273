#ifndef QUORNG_QUOR_VALUE_H
#define QUORNG_QUOR_VALUE_H

#include <cstdint>
#include <memory>
#include <string>

namespace quorng {

// Element type of a value.
enum DataType_t : uint32_t {
    DT_BOOL = 0,
    DT_UINT = 1,
    DT_INT = 2,
    DT_DOUBLE = 3,
    DT_STRING = 4,
    DT_ANY = 5
};

// How an unsigned element is written as text; any other number reads as decimal.
enum QUORValueOutputFormat_e : uint32_t {
    OF_DECIMAL = 0,
    OF_HEXADECIMAL = 1,
    OF_OCTAL = 2
};

// The one value type shared by the extension layer, the plug-ins and the session driver: a
// fixed-length array of one element type, or a text, with an output format for unsigned
// elements and a profile-in-progress flag. Plug-ins are compiled against the order of the
// virtual operations below, so it never changes.
//
// At most one storage exists: the one of the element type (none for DT_ANY and for a default
// value). The base accessors are plain: an element that does not exist reads as 0 and is not
// written. A text buffer holds at least size + 1 characters; a longer text grows it and leaves
// the size unchanged.
class QUORValue {
public:
    // DT_UINT of size 1 without storage; only its text is used (signal values).
    QUORValue();
    QUORValue(DataType_t type, unsigned size, QUORValueOutputFormat_e format);
    QUORValue(const QUORValue&) = delete;
    QUORValue& operator=(const QUORValue&) = delete;

    static std::string typeAsStr(DataType_t type);

    virtual ~QUORValue();
    virtual unsigned getUInt(unsigned index) const;
    virtual void setUInt(unsigned value, unsigned index);
    virtual int getInt(unsigned index) const;
    virtual void setInt(int value, unsigned index);
    virtual double getDouble(unsigned index) const;
    virtual void setDouble(double value, unsigned index);
    virtual bool getBool(unsigned index) const;
    virtual void setBool(bool value, unsigned index);
    virtual const char* getString() const;
    // A null text changes nothing.
    virtual void setString(const char* text);
    virtual void setString(const std::string& text);
    virtual void getValue(double& out, unsigned index) const;
    virtual void getValue(unsigned& out, unsigned index) const;
    virtual void getValue(int& out, unsigned index) const;
    // Copies the text with its NUL into out, which must hold it; nothing without a text.
    virtual void getValue(char* out) const;
    virtual void getValue(bool& out, unsigned index) const;
    virtual unsigned getSize() const;
    virtual void setSize(unsigned size);
    virtual void modifyValueOutputFormat(QUORValueOutputFormat_e format);
    virtual QUORValueOutputFormat_e getValueOutputFormat() const;
    virtual void setProfile(double* deltaTimes, double* values, unsigned count);
    virtual bool profileInProgress();
    virtual void disableProfile();
    virtual DataType_t getType() const;

protected:
    // Storage of the type for size elements, cleared (a text of size blanks); earlier storage
    // is released.
    void createStorage(DataType_t type, unsigned size);
    void releaseStorage();
    // Copies the text, growing the buffer when it is longer than the size or missing.
    void storeText(const char* text);

    DataType_t m_type;
    std::unique_ptr<unsigned[]> m_uintValues;
    std::unique_ptr<int[]> m_intValues;
    std::unique_ptr<double[]> m_doubleValues;
    std::unique_ptr<char[]> m_text;
    std::unique_ptr<bool[]> m_boolValues;
    unsigned m_size;
    bool m_profileInProgress;
    QUORValueOutputFormat_e m_outputFormat;
};

}  // namespace quorng

#endif
