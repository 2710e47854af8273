#ifndef QUORNG_EXPERIMENT_PARAMETER_H
#define QUORNG_EXPERIMENT_PARAMETER_H

#include <string>

#include "IExpParam.h"
#include "QUORValue.h"

namespace quorng {

// A parameter value held as text, with the type it was last set as. Numbers are written and
// read as a default C++ stream does in the classic locale, whatever the process locale; reading
// never consults the type.
class ExperimentParameter : public IExpParam {
public:
    ExperimentParameter();
    explicit ExperimentParameter(const std::string& name);
    // Takes element 0 of the value, by its type.
    ExperimentParameter(const std::string& name, const QUORValue& value);
    ExperimentParameter(const ExperimentParameter& other) = default;
    ExperimentParameter& operator=(const ExperimentParameter& other) = default;
    ~ExperimentParameter() override = default;

    std::string getName() const override { return name; }
    DataType_t getType() const { return type; }

    void getValue(double& out) const override;
    void getValue(unsigned& out) const override;
    void getValue(int& out) const override;
    void getValue(std::string& out) const override;
    void getValue(bool& out) const override;
    void setValue(double number) override;
    void setValue(unsigned number) override;
    void setValue(int number) override;
    void setValue(const std::string& text) override;
    // A null text counts as empty.
    void setValue(const char* text) override;
    void setValue(bool flag) override;

private:
    template <typename T>
    void read(T& out) const;
    template <typename T>
    void write(T number, DataType_t newType);

    std::string name;
    DataType_t type;
    std::string value;
};

}  // namespace quorng

#endif
