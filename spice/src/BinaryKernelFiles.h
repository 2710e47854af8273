// The loaded binary kernels opened for reading, in load order. The files are opened again
// whenever the set of loaded kernels changes, so that a kernel rewritten and loaded anew is
// read afresh.
#ifndef BINARY_KERNEL_FILES_H
#define BINARY_KERNEL_FILES_H

#include "DafFile.h"

#include <vector>

namespace spice {

// The loaded binary kernels, in load order. A kernel that cannot be opened is left out; its
// error is signalled when the set of loaded kernels has changed and the files are opened.
const std::vector<const DafFile *> &openedBinaryKernels();

}

#endif
