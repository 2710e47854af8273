// Loading and unloading of kernels (furnsh_c, unload_c): the list of loaded kernels and the
// rebuilding of the kernel pool from the text kernels still loaded.
#ifndef SPICE_KERNEL_LOADER_H
#define SPICE_KERNEL_LOADER_H

namespace spice {

// Unloads every kernel and empties the kernel pool: the state at load.
void unloadAllKernels();

} // namespace spice

#endif
