#ifndef QUORNG_OBS_VALUE_IMPL_H
#define QUORNG_OBS_VALUE_IMPL_H

#include "QUORValueImpl.h"

namespace quorng {

// A parameter of an observation definition or instance: kept as one text of 500 characters
// and read and written as a number, a boolean or a text, converting on every access. It
// presents itself as DT_ANY; element indices are ignored. A text that does not start with a
// number reads as 0; numbers are written as the standard streams write them (six significant
// digits for a real, "1" and "0" for a boolean), whatever the process locale.
class ObsValueImpl : public QUORValueImpl {
public:
    ObsValueImpl();
    ~ObsValueImpl() override;

    unsigned getUInt(unsigned index) const override;
    void setUInt(unsigned value, unsigned index) override;
    int getInt(unsigned index) const override;
    void setInt(int value, unsigned index) override;
    double getDouble(unsigned index) const override;
    void setDouble(double value, unsigned index) override;
    bool getBool(unsigned index) const override;
    void setBool(bool value, unsigned index) override;
    DataType_t getType() const override;
};

}  // namespace quorng

#endif
