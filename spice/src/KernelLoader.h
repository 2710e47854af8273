// Loading and unloading of kernels (furnsh_c, unload_c): the list of loaded kernels and the
// rebuilding of the kernel pool from the text kernels still loaded.
#ifndef SPICE_KERNEL_LOADER_H
#define SPICE_KERNEL_LOADER_H

namespace spice {

// Unloads every kernel and empties the kernel pool: the state at load.
void unloadAllKernels();

// The whole toolkit at its state at load, except that errors are returned and not printed
// (error action RETURN, device NULL): the start of every test and every fuzz input.
void resetToolkitQuietly();

} // namespace spice

#endif
