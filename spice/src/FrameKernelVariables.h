// Reading the kernel-pool variables that define frames (FRAME_*, TKFRAME_*, BODY*_*, CK_*):
// typed accessors over the kernel pool that signal nothing when a variable is absent.
#ifndef FRAME_KERNEL_VARIABLES_H
#define FRAME_KERNEL_VARIABLES_H

#include <string>
#include <vector>

namespace spice {

// 'N' numeric, 'C' character, 0 when the variable is not in the pool.
char kernelVariableType(const std::string &name);

// All values of a numeric variable; false (values empty) when absent or not numeric.
bool kernelDoubles(const std::string &name, std::vector<double> &values);

// First value of a numeric variable rounded to an integer; false when absent or not numeric.
bool kernelInteger(const std::string &name, int &value);

// First value of a character variable; false when absent or not character.
bool kernelString(const std::string &name, std::string &value);

} // namespace spice

#endif
