#include "ThreadData.h"

#include <cstdlib>
#include <exception>

namespace {

// More than glibc asks for the runtime's data of a thread: when a block of this size cannot be
// had, the data is not asked for.
const std::size_t THREAD_DATA_ROOM = 256;

__attribute__((constructor)) void prepareThreadDataAtLoad()
{
    prepareThreadData();
}

}  // namespace

bool prepareThreadData() noexcept
{
    void* room = std::malloc(THREAD_DATA_ROOM);
    if (room == nullptr) {
        return false;
    }
    std::free(room);
    // Reads the thread's count of uncaught exceptions, which makes its data exist.
    return std::uncaught_exceptions() >= 0;
}
