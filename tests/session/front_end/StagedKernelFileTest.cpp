// The attitude kernel written beside its final name: an entry that comes to be under that name
// while the kernel is written is left as it was by a kernel that keeps entries, which is then
// removed with the reason, and replaced by one that replaces entries.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DafFile.h"
#include "FileContents.h"
#include "ScratchDirectory.h"
#include "SpiceUsr.h"
#include "StagedKernelFile.h"
#include "ToolkitState.h"

namespace fs = std::filesystem;

namespace {

// One segment of two quaternions, so that the kernel can be closed.
void writeSegment(int handle)
{
    const std::vector<double> ticks = {0.0, 1.0};
    const std::vector<double> quaternions = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
    const double start = ticks.front();
    ckw05_c(handle, C05TP1, 1, ticks.front(), ticks.back(), -960000, "J2000", SPICEFALSE, "SEGMENT", 2, ticks.data(),
            quaternions.data(), 1.0, 1, &start);
}

class StagedKernelFileTest : public ToolkitStateTest {
protected:
    ScratchDirectory scratch{"quor_staged_kernel_"};
};

TEST_F(StagedKernelFileTest, AnEntryThatComesToBeWhileTheKernelIsWrittenIsKeptOrReplacedAsPlaced)
{
    for (const StagedKernelFile::Placement placement :
         {StagedKernelFile::Placement::KeepEntry, StagedKernelFile::Placement::ReplaceEntry}) {
        const bool keeps = placement == StagedKernelFile::Placement::KeepEntry;
        SCOPED_TRACE(keeps ? "kept" : "replaced");
        const std::string folder = scratch.path() + (keeps ? "/kept" : "/replaced");
        fs::create_directories(folder);
        const std::string path = folder + "/kernel.bc";
        StagedKernelFile kernel(path, placement);
        ASSERT_TRUE(kernel.open("kernel.bc")) << kernel.failure();
        writeSegment(kernel.handle());
        ASSERT_FALSE(failed_c()) << realkernels::shortMessage();
        std::ofstream(path) << "earlier kernel";

        EXPECT_EQ(kernel.commit(), !keeps);
        if (keeps) {
            EXPECT_EQ(kernel.failure(), std::strerror(EEXIST));
            EXPECT_TRUE(fileContents(path) == "earlier kernel");
        } else {
            EXPECT_TRUE(kernel.failure().empty()) << kernel.failure();
            EXPECT_NE(spice::DafFile::open(path), nullptr);
        }
        EXPECT_FALSE(failed_c());
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

} // namespace
