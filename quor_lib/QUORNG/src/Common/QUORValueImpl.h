#ifndef QUORNG_QUOR_VALUE_IMPL_H
#define QUORNG_QUOR_VALUE_IMPL_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "DescriptionReader.h"
#include "QUORValue.h"

namespace quorng {

// The value that the extension layer hands out: every typed access checks that the storage of
// its kind exists and that the index is below the size, and throws std::runtime_error
// otherwise; every successful write sets the update flag. It also keeps the points of a time
// profile (delta time from the profile's start, value), which the plug-in outputs consume.
class QUORValueImpl : public QUORValue {
public:
    QUORValueImpl();
    QUORValueImpl(DataType_t type, unsigned size);
    ~QUORValueImpl() override;

    unsigned getUInt(unsigned index) const override;
    void setUInt(unsigned value, unsigned index) override;
    int getInt(unsigned index) const override;
    void setInt(int value, unsigned index) override;
    double getDouble(unsigned index) const override;
    void setDouble(double value, unsigned index) override;
    bool getBool(unsigned index) const override;
    void setBool(bool value, unsigned index) override;
    const char* getString() const override;
    using QUORValue::setString;
    void setString(const char* text) override;
    void getValue(double& out, unsigned index) const override;
    void getValue(unsigned& out, unsigned index) const override;
    void getValue(int& out, unsigned index) const override;
    void getValue(char* out) const override;
    void getValue(bool& out, unsigned index) const override;
    // The storage that exists is reallocated for size elements and cleared.
    void setSize(unsigned size) override;
    // Refused while a profile is in progress; no points start no profile.
    void setProfile(double* deltaTimes, double* values, unsigned count) override;

    void getTypeAsString(std::string& out) const;
    bool isUpdated() const { return m_updated; }
    void resetUpdateFlag() { m_updated = false; }
    void reset() { m_updated = false; }

    // The element type of an engine-core value type.
    static DataType_t getDataType(DRValueType_t type);
    // Stores an engine-core value into element 0 through the value's own setters.
    static void setDataValue(QUORValue* value, DRParamValue_t* source);

    // Stores the engineering text of a raw value through the parameter's value aliases; true
    // when a text was stored.
    bool setEngValue(DRParameter_s* parameter, DRParamValue_t* raw);

protected:
    // The whole text of an engine-core value (a long text is kept apart from the cut one).
    static const char* engineText(const DRParamValue_t& value);
    // The point that the profile applies next, null when none is left.
    const std::pair<double, double>* nextProfilePoint() const;
    // Moves to the next point; the profile ends after the last.
    void advanceProfile();
    double getProfileStartDateTime() const { return m_profileStartDateTime; }

    std::vector<std::pair<double, double>> m_profilePoints;
    size_t m_nextProfilePoint;
    double m_profileStartDateTime;
    bool m_updated;
};

}  // namespace quorng

#endif
