// The runtime error file that a session holds open as the engine's message stream, told by its
// device and inode. Its opening emptied it, so an input that is the same file (an include that
// the path of the runtime error file names) would be read as empty and the run taken for a good
// one: the engine core's input opener refuses such an input instead.
#ifndef QUOR_RUNTIME_ERROR_FILE_H
#define QUOR_RUNTIME_ERROR_FILE_H

#include <sys/stat.h>

#include <cstdint>

// Holds the file that the open descriptor writes as the runtime error file. Only a regular file
// counts: a device such as /dev/null, or a descriptor that tells nothing, leaves none held.
void QUORSetRuntimeErrorFile(int descriptor);
// Holds no runtime error file any more (its state at load).
void QUORClearRuntimeErrorFile(void);
// Whether the file (its device and inode) is the runtime error file held.
int32_t QUORIsRuntimeErrorFile(const struct stat* file);

#endif
