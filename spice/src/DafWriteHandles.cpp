// Handles of the DAF files open for writing.
#include "DafWriteHandles.h"

#include "ErrorSubsystem.h"

#include <climits>
#include <cstdlib>
#include <map>

namespace spice {

namespace {

// Keeps this process's DAF writers in one table, which owns each writer until its handle is
// closed. Handles come from a counter that only grows, so a stale handle signals an error instead
// of reaching a file opened later.
struct WriteHandles {
    std::map<int, std::unique_ptr<DafWriter>> writers;
    int lastHandle = 0;
};

WriteHandles &handles()
{
    static WriteHandles table;
    return table;
}

std::string resolvedPath(const std::string &path)
{
    char resolved[PATH_MAX];
    // A path that cannot be resolved is compared as it was given.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

} // namespace

int registerDafWriter(std::unique_ptr<DafWriter> writer)
{
    WriteHandles &table = handles();
    const int handle = ++table.lastHandle;
    table.writers[handle] = std::move(writer);
    return handle;
}

DafWriter *dafWriterForHandle(int handle)
{
    const auto found = handles().writers.find(handle);
    if (found == handles().writers.end()) {
        signalError("SPICE(DAFNOSUCHHANDLE)",
                    "There is no DAF open for writing with the handle " + std::to_string(handle) + ".");
        return nullptr;
    }
    return found->second.get();
}

bool dafWriterIsOpen(int handle)
{
    return handles().writers.count(handle) != 0;
}

bool openForWriting(const std::string &path)
{
    const std::string wanted = resolvedPath(path);
    for (const auto &entry : handles().writers) {
        if (resolvedPath(entry.second->path()) == wanted) {
            return true;
        }
    }
    return false;
}

bool closeDafWriter(int handle)
{
    DafWriter *writer = dafWriterForHandle(handle);
    if (writer == nullptr) {
        return false;
    }
    const bool closed = writer->close();
    // The handle goes even when closing failed, because the writer has already given up its
    // descriptor.
    handles().writers.erase(handle);
    return closed;
}

void closeAllDafWriters()
{
    // Destroying the writers closes their descriptors without reporting failures; lastHandle
    // stays, so old numbers are not handed out again.
    handles().writers.clear();
}

} // namespace spice
