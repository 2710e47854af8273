// The toolkit state every front-end test starts from and leaves: error action RETURN, error
// reports discarded, no error pending and no kernel of the Heron kit loaded.
#ifndef TOOLKIT_STATE_H
#define TOOLKIT_STATE_H

#include <gtest/gtest.h>

#include "HeronKit.h"
#include "RealKernels.h"
#include "SpiceUsr.h"

class ToolkitStateTest : public ::testing::Test {
protected:
    void SetUp() override { realkernels::quietToolkit(); }
    void TearDown() override
    {
        HeronKit::unload();
        realkernels::quietToolkit();
    }
};

// Skips the test when the real kernels of the Heron kit are missing.
#define SKIP_WITHOUT_HERON_KIT()                                                                               \
    if (!HeronKit::available()) {                                                                              \
        GTEST_SKIP() << "the Heron kit needs the real kernels in " << QUOR_KERNELS_DIR;                         \
    }

// Declares `kit`, the Heron kit's kernel files without its attitude kernel, for a generator to
// load; skips the test when the real kernels are missing.
#define HERON_KIT_KERNELS_OR_SKIP(kit)                                                                         \
    SKIP_WITHOUT_HERON_KIT()                                                                                   \
    const std::vector<std::string> kit = HeronKit::kernels(false);                                             \
    ASSERT_FALSE(kit.empty()) << realkernels::shortMessage()

// Loads the Heron kit (with or without its attitude kernel) in a test body; skips the test
// when the real kernels are missing.
#define LOAD_HERON_KIT_OR_SKIP(withAttitude)                                                                   \
    SKIP_WITHOUT_HERON_KIT()                                                                                   \
    ASSERT_FALSE(HeronKit::kernels().empty()) << "the Heron kit could not be written: "                         \
                                              << realkernels::shortMessage();                                  \
    HeronKit::load(withAttitude);                                                                              \
    ASSERT_FALSE(failed_c()) << realkernels::shortMessage()

#endif
