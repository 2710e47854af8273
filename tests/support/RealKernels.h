// The toolkit state of the tests that read the real kernels of the shared folder: errors
// returned and not printed (error action RETURN, device NULL) with none pending; loading a set
// of real kernels in a test's set-up or body, which skips the test when any of them is
// missing; and unloading them again. The helpers need no test framework (benchmarks use them);
// the macro is expanded in tests only.
#ifndef REAL_KERNELS_H
#define REAL_KERNELS_H

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "SpiceUsr.h"

namespace realkernels {

// The paths of real kernels of the shared folder, by name.
inline std::vector<std::string> paths(std::initializer_list<const char *> names)
{
    std::vector<std::string> result;
    for (const char *name : names) {
        result.push_back(std::string(QUOR_KERNELS_DIR) + "/" + name);
    }
    return result;
}

inline bool allExist(const std::vector<std::string> &kernels)
{
    for (const std::string &path : kernels) {
        if (!std::filesystem::exists(path)) {
            return false;
        }
    }
    return true;
}

// Errors returned and not printed, none pending.
inline void quietToolkit()
{
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    char device[] = "NULL";
    errdev_c("SET", sizeof device, device);
    reset_c();
}

inline void load(const std::vector<std::string> &kernels)
{
    for (const std::string &path : kernels) {
        furnsh_c(path.c_str());
    }
}

// Unloads the kernels, first clearing a pending error (which would make unloading return at
// once), and leaves no error pending.
inline void unload(const std::vector<std::string> &kernels)
{
    reset_c();
    for (const std::string &path : kernels) {
        unload_c(path.c_str());
    }
    reset_c();
}

// The short message of the pending error, for assertion messages.
inline std::string shortMessage()
{
    char text[26] = "";
    getmsg_c("SHORT", sizeof text, text);
    return text;
}

} // namespace realkernels

// In a test's set-up or body: skips the test unless every kernel exists, else quiets the
// toolkit, loads the kernels and asserts that no error is pending.
#define LOAD_REAL_KERNELS_OR_SKIP(kernels)                                                                   \
    if (!realkernels::allExist(kernels)) {                                                                   \
        GTEST_SKIP() << "real kernels not found in " << QUOR_KERNELS_DIR;                                    \
    }                                                                                                        \
    realkernels::quietToolkit();                                                                             \
    realkernels::load(kernels);                                                                              \
    ASSERT_FALSE(failed_c()) << realkernels::shortMessage()

#endif
