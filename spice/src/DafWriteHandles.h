// The DAF files open for writing in this process, by handle.
#ifndef DAF_WRITE_HANDLES_H
#define DAF_WRITE_HANDLES_H

#include "DafWriter.h"

#include <memory>
#include <string>

namespace spice {

// Keeps the writer and answers its handle (a positive number, never reused).
int registerDafWriter(std::unique_ptr<DafWriter> writer);

// The writer of a handle, or nullptr after signalling "SPICE(DAFNOSUCHHANDLE)".
DafWriter *dafWriterForHandle(int handle);

// True when the handle is one of a file open for writing.
bool dafWriterIsOpen(int handle);

// True when a writer holds this file (compared by its resolved path).
bool openForWriting(const std::string &path);

// Closes the handle's file and forgets the handle.
bool closeDafWriter(int handle);

// Closes every file open for writing (the state at load).
void closeAllDafWriters();

} // namespace spice

#endif
