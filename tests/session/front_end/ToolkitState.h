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

// Loads the Heron kit (with or without its attitude kernel) in a test body; skips the test
// when the real kernels are missing.
#define LOAD_HERON_KIT_OR_SKIP(withAttitude)                                                                   \
    if (!HeronKit::available()) {                                                                              \
        GTEST_SKIP() << "the Heron kit needs the real kernels in " << QUOR_KERNELS_DIR;                         \
    }                                                                                                          \
    ASSERT_FALSE(HeronKit::kernels().empty()) << "the Heron kit could not be written: "                         \
                                              << realkernels::shortMessage();                                  \
    HeronKit::load(withAttitude);                                                                              \
    ASSERT_FALSE(failed_c()) << realkernels::shortMessage()

#endif
