// The attitude kernel written beside its final name: an entry that comes to be under that name
// while the kernel is written is left as it was by a kernel that keeps entries, which is then
// removed with the reason, and replaced by one that replaces entries; a kernel that keeps entries
// takes its name also where the file system has no hard links.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DafFile.h"
#include "FileContents.h"
#include "ForkedCalls.h"
#include "KernelNamingRefusals.h"
#include "SpiceUsr.h"
#include "StagedKernelFile.h"
#include "TestFolder.h"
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
};

TEST_F(StagedKernelFileTest, AnEntryThatComesToBeWhileTheKernelIsWrittenIsKeptOrReplacedAsPlaced)
{
    for (const StagedKernelFile::Placement placement :
         {StagedKernelFile::Placement::KeepEntry, StagedKernelFile::Placement::ReplaceEntry}) {
        const bool keeps = placement == StagedKernelFile::Placement::KeepEntry;
        SCOPED_TRACE(keeps ? "kept" : "replaced");
        const std::string folder = testFolder() + (keeps ? "/kept" : "/replaced");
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

// Where a hard link to the final name is refused as on a file system without them (EPERM,
// EOPNOTSUPP, ENOSYS where the file system does not know the call, or EMLINK for the kernel's one
// name), a kernel that keeps entries takes its name by a rename that does not replace, and where
// that is refused too (EINVAL, ENOSYS) by a rename once the name is found free: a new name is
// taken, and an entry that came to be while the kernel was written is kept, the kernel removed
// with the reason. Another refusal of the link or the rename is the reason itself. The calls are
// refused in a child process.
TEST_F(StagedKernelFileTest, AKeptEntryStaysWhereHardLinksAreRefused)
{
    struct Case {
        int linkError;
        int renameError;
        // Calls refused for each kernel placed.
        int refusals;
        // Why a new name is not taken; empty when it is.
        std::string failure;
    };
    const std::vector<Case> cases = {
        {EPERM, 0, 1, ""},
        {EOPNOTSUPP, 0, 1, ""},
        {EMLINK, 0, 1, ""},
        {ENOSYS, 0, 1, ""},
        {ENOSYS, ENOSYS, 2, ""},
        {EPERM, EINVAL, 2, ""},
        {EOPNOTSUPP, ENOSYS, 2, ""},
        {ENOSPC, 0, 1, std::strerror(ENOSPC)},
        {EPERM, EACCES, 2, std::strerror(EACCES)},
    };
    for (std::size_t index = 0; index < cases.size(); index++) {
        const Case& c = cases[index];
        SCOPED_TRACE(std::string("link: ") + std::strerror(c.linkError) +
                     ", rename: " + (c.renameError != 0 ? std::strerror(c.renameError) : "passed"));
        const std::string folder = testFolder() + "/refused" + std::to_string(index);
        fs::create_directories(folder);
        const ForkedCalls run = runForkedCalls(
            [&](const ForkedLineSender& send) {
                refuseKernelNaming(c.linkError, c.renameError);
                for (const bool entryComes : {false, true}) {
                    const std::string path = folder + (entryComes ? "/kept.bc" : "/new.bc");
                    StagedKernelFile kernel(path, StagedKernelFile::Placement::KeepEntry);
                    if (!kernel.open("kernel.bc")) {
                        send("not opened: " + kernel.failure());
                        return;
                    }
                    writeSegment(kernel.handle());
                    if (entryComes) {
                        std::ofstream(path) << "earlier kernel";
                    }
                    send(std::to_string(kernel.commit()) + " " + kernel.failure());
                }
                send("refused " + std::to_string(refusedKernelNamings()));
            },
            60);
        ASSERT_EQ(run.ending, "exit status 0");
        const bool named = c.failure.empty();
        EXPECT_EQ(run.lines, (std::vector<std::string>{named ? "1 " : "0 " + c.failure,
                                                      "0 " + (named ? std::strerror(EEXIST) : c.failure),
                                                      "refused " + std::to_string(2 * c.refusals)}));
        if (named) {
            const std::unique_ptr<spice::DafFile> file = spice::DafFile::open(folder + "/new.bc");
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->segments().size(), 1u);
        }
        EXPECT_TRUE(fileContents(folder + "/kept.bc") == "earlier kernel");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), named ? 2 : 1);
    }
}

} // namespace
