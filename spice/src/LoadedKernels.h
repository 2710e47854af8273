// The binary kernels loaded by furnsh_c, for the readers of DAF files. furnsh_c recognises
// them by their file id word and registers them, after checking that a DAF can be read.
#ifndef SPICE_LOADED_KERNELS_H
#define SPICE_LOADED_KERNELS_H

#include <string>
#include <vector>

namespace spice {

struct BinaryKernel {
    std::string path;
    std::string idWord; // first 8 bytes trimmed, e.g. "DAF/SPK", "DAF/CK", "DAF/PCK", "NAIF/DAF"
};

const std::vector<BinaryKernel> &loadedBinaryKernels(); // in load order
unsigned long loadedKernelsGeneration();                // changes on every furnsh_c/unload_c

} // namespace spice

#endif
