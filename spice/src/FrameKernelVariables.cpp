// Typed reads of frame-definition variables from the kernel pool.
#include "FrameKernelVariables.h"

#include "KernelPool.h"

#include <cmath>

namespace spice {

char kernelVariableType(const std::string &name)
{
    const PoolVariable *variable = poolFind(name);
    if (variable == nullptr) {
        // This is the null character, not the digit '0', so the result can be tested as a
        // condition.
        return 0;
    }
    return variable->numeric ? 'N' : 'C';
}

bool kernelDoubles(const std::string &name, std::vector<double> &values)
{
    const std::vector<double> *numbers = poolNumbers(name);
    // A variable without values is treated like an absent one.
    if (numbers == nullptr || numbers->empty()) {
        values.clear();
        return false;
    }
    values = *numbers;
    return true;
}

bool kernelInteger(const std::string &name, int &value)
{
    const std::vector<double> *numbers = poolNumbers(name);
    // Written as a negated comparison so that NaN fails as well. The bound keeps the rounded value
    // within int: 2147483646.7 passes and becomes 2147483647. On failure value keeps what it held.
    if (numbers == nullptr || numbers->empty() || !(std::fabs(numbers->front()) < 2147483647.0)) {
        return false;
    }
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    value = static_cast<int>(std::lround(numbers->front()));
    return true;
}

bool kernelString(const std::string &name, std::string &value)
{
    const std::vector<std::string> *strings = poolStrings(name);
    if (strings == nullptr || strings->empty()) {
        return false;
    }
    value = strings->front();
    return true;
}

} // namespace spice
