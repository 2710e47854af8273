// The attitude example's kernels, written without any real kernel: over the whole span they
// give a state relative to Jupiter for every object of the Heron environment and an
// orientation for every inertial frame (the spacecraft's frame is the generator's own).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "ToolkitState.h"
#include "VeldConfig.h"

namespace {

class HeronExampleKernelsTest : public ToolkitStateTest {
protected:
    // Runs after a failed assertion too, so the example kernels do not stay loaded in the toolkit
    // for later tests.
    void TearDown() override
    {
        for (const std::string& kernel : kernels) {
            unload_c(kernel.c_str());
        }
        ToolkitStateTest::TearDown();
    }

    std::vector<std::string> kernels;
};

TEST_F(HeronExampleKernelsTest, EveryObjectAndFrameOfTheEnvironmentIsCovered)
{
    const std::string folder = testFolder() + "/example_kernels";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(HeronKernels::writeExampleKernels(folder)) << realkernels::shortMessage();
    for (const char* name : HeronKernels::EXAMPLE_KERNELS) {
        // Noted before loading, so that TearDown also covers a kernel whose loading fails.
        kernels.push_back(folder + "/" + name);
        furnsh_c(kernels.back().c_str());
    }
    ASSERT_FALSE(failed_c()) << realkernels::shortMessage();

    const VeldConfig config("Heron", "JUPITER", "TilletIF");
    orvo::EnvironmentIF::EnvironmentSetup_s setup;
    std::vector<std::string> objects;
    std::vector<std::string> frames;
    int referenceObject = 0;
    int referenceFrame = 0;
    config.getEnvironmentSetup(setup, objects, frames, referenceObject, referenceFrame);
    // Pins the size of the list, since the loops below would pass without checking anything if it
    // came back empty.
    ASSERT_EQ(objects.size(), 92u);

    // Both ends of the span are included because a segment that stops slightly short would still
    // pass at the midpoint.
    for (double et : {HeronKernels::START_ET, (HeronKernels::START_ET + HeronKernels::END_ET) / 2.0,
                      HeronKernels::END_ET}) {
        for (const std::string& object : objects) {
            double state[6];
            double lightTime = 0.0;
            spkezr_c(object.c_str(), et, "J2000", "NONE", "JUPITER", state, &lightTime);
            EXPECT_FALSE(failed_c()) << object << " at " << et << ": " << realkernels::shortMessage();
            // The error status stays set until it is reset; without this, one uncovered object
            // would make the checks after it fail as well.
            reset_c();
        }
        for (std::size_t index = 0; index < frames.size(); index++) {
            // The names and the setup entries run in parallel, so one index serves both. The
            // spacecraft's frame is skipped because the example kernels are not meant to orient
            // it.
            if (setup.frames[index].referenceFrame == orvo::EnvironmentIF::SPACECRAFT) {
                continue;
            }
            double rotation[3][3];
            pxform_c("J2000", frames[index].c_str(), et, rotation);
            EXPECT_FALSE(failed_c()) << frames[index] << " at " << et << ": " << realkernels::shortMessage();
            reset_c();
        }
    }
}

} // namespace
