// What one call of the library wrote since quor-run's last look, in the order written: what it
// printed (the capture, see OutputCapture) and the lines that it added to the runtime error file
// (see RuntimeErrorFile), each group of lines with the place in the capture before which the
// library wrote it.
#ifndef QUOR_RUN_CALL_WRITES_H
#define QUOR_RUN_CALL_WRITES_H

#include <cstddef>
#include <string>
#include <vector>

namespace quorrun {

struct RuntimeLines {
    // The offset in the capture of what the library printed after these lines.
    std::size_t capturePosition;
    // Whole lines, each with its line end.
    std::string lines;
};

struct CallWrites {
    // What the capture holds from the offset asked for on.
    std::string printed;
    std::vector<RuntimeLines> runtime;
};

}  // namespace quorrun

#endif
