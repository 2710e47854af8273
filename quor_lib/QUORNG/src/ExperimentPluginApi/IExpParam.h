// A named parameter value handed to experiment plug-ins. The order of the virtual operations
// is binding for the libraries compiled against it.
#ifndef QUORNG_I_EXP_PARAM_H
#define QUORNG_I_EXP_PARAM_H

#include <string>

namespace quorng {

class IExpParam {
public:
    virtual ~IExpParam() = default;
    virtual std::string getName() const = 0;
    virtual void getValue(double& value) const = 0;
    virtual void getValue(unsigned& value) const = 0;
    virtual void getValue(int& value) const = 0;
    virtual void getValue(std::string& value) const = 0;
    virtual void getValue(bool& value) const = 0;
    virtual void setValue(double value) = 0;
    virtual void setValue(unsigned value) = 0;
    virtual void setValue(int value) = 0;
    virtual void setValue(const std::string& value) = 0;
    virtual void setValue(const char* value) = 0;
    virtual void setValue(bool value) = 0;
};

}  // namespace quorng

#endif
