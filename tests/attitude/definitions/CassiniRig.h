// Tests on the Cassini set: skipped when its kernels are absent, the kit loaded otherwise.
#ifndef CASSINI_RIG_H
#define CASSINI_RIG_H

#include <memory>

#include <gtest/gtest.h>

#include "CassiniKit.h"

class CassiniRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CassiniKit::available()) {
            GTEST_SKIP() << "real kernels not found in " << QUOR_KERNELS_DIR;
        }
        kit = std::make_unique<CassiniKit>();
        ASSERT_TRUE(kit->load()) << kit->services.dump();
    }

    std::unique_ptr<CassiniKit> kit;
};

#endif
