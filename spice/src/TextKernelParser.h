// Reader of the data blocks of text kernels (LSK, PCK, FK, SCLK, IK and meta-kernels).
#ifndef SPICE_TEXT_KERNEL_PARSER_H
#define SPICE_TEXT_KERNEL_PARSER_H

#include "KernelPool.h"

#include <string>
#include <vector>

namespace spice {

// One assignment of a data block: NAME = values (replace) or NAME += values (append).
struct PoolAssignment {
    std::string name;
    bool append = false;
    PoolVariable value;
    int line = 0;
};

struct TextKernelError {
    std::string shortMessage;
    std::string longMessage;
};

// Reads the assignments of a text kernel's data blocks, in file order. On a syntax error it
// answers false with the error, and assignments holds the complete assignments before it.
bool parseTextKernel(const std::string &text, const std::string &fileName,
                     std::vector<PoolAssignment> &assignments, TextKernelError &error);

// Seconds past J2000 of an @date, on 86400-second days without leap seconds.
bool kernelDateToSeconds(const std::string &date, double &seconds);

} // namespace spice

#endif
