// A host that does not use the C++ runtime (a planning tool written in C, a Python host) brings it
// in by loading the library with dlopen; the library makes the runtime's data of the loading
// thread exist while it is loaded, so that the first exception thrown where memory ran out does
// not have glibc end the process for want of memory for that data. The C host loads a library of
// the one source that does it (ThreadData.cpp), built like the host without the sanitizers.
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "TestFolder.h"

namespace {

// The build gives the host and the library (QUOR_THREAD_DATA_HOST_PATH, QUOR_THREAD_DATA_LIBRARY_PATH);
// a build without them fails the test instead of passing it unchecked.
TEST(ThreadDataTest, AHostWithoutTheCppRuntimeFindsTheDataOfItsThreadOnceTheLibraryIsLoaded)
{
#if defined(QUOR_THREAD_DATA_HOST_PATH) && defined(QUOR_THREAD_DATA_LIBRARY_PATH)
    const ProgramRun run =
        runProgram({QUOR_THREAD_DATA_HOST_PATH, QUOR_THREAD_DATA_LIBRARY_PATH}, testFolder() + "/output.txt", 60);
    EXPECT_EQ(run.ending, "exit status 0") << run.output;
#else
    FAIL() << "built without the C host and its library: nothing to run";
#endif
}

}  // namespace
