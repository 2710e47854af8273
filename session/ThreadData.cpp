#include "ThreadData.h"

#include <cstdlib>
#include <exception>

namespace {

// More than glibc asks for the runtime's data of a thread: when a block of this size cannot be
// had, the data is not asked for.
const std::size_t THREAD_DATA_ROOM = 256;

// Where the block and the count of uncaught exceptions go, so that the compiler keeps both the
// allocation and the read (the read is declared pure, and an unused allocation may be dropped).
void* volatile probedRoom = nullptr;
volatile int uncaughtExceptions = 0;

__attribute__((constructor)) void prepareThreadDataAtLoad()
{
    prepareThreadData();
}

}  // namespace

bool prepareThreadData() noexcept
{
    probedRoom = std::malloc(THREAD_DATA_ROOM);
    if (probedRoom == nullptr) {
        return false;
    }
    std::free(probedRoom);
    probedRoom = nullptr;
    // Reads the thread's count of uncaught exceptions, which makes its data exist.
    uncaughtExceptions = std::uncaught_exceptions();
    return true;
}
