// The facade's outputs: definitions, one block, the timeline, the timeline split into a
// top-level file and slot files, attitude kernels and the metadata read-outs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeProfileList.h"
#include "BlockDefinition.h"
#include "FacadeRig.h"
#include "OutputDefinitions.h"
#include "PointingBlock.h"
#include "RealKernels.h"
#include "SPICEWrapper.h"
#include "SpiceUsr.h"
#include "TestFolder.h"
#include "TimeUtils.h"

namespace {

using Texts = FacadeRig::Texts;
using orvo::TimelineDefinitions::PtrSegment_s;
using orvo::TimelineDefinitions::PtrSlot_s;
namespace fs = std::filesystem;

// Binary mode keeps the line ends as written, which the byte-for-byte comparison with a reference
// file relies on. A file that cannot be opened gives an empty string, so it shows up as a mismatch
// in the caller's check and not as an error here.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The generation time of a written header, masked.
std::string masked(std::string text)
{
    const std::string lead = "Generation Time: ";
    const std::size_t at = text.find(lead);
    // Only the first occurrence is masked, up to but not including its line end, so the line count
    // stays the same. A text without the label comes back unchanged.
    if (at != std::string::npos) {
        text.replace(at, text.find('\n', at) - at, lead + "T (UTC)");
    }
    return text;
}

struct VELDOutputsTest : FacadeRig, ::testing::Test {
    fs::path folder = fs::path(testFolder()) / "split";

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded timeline without checking it again.
        ASSERT_TRUE(veld->initialise(definitions.c_str(), nullptr, predefined.c_str(), timeline.c_str(), false))
            << ::testing::PrintToString(messages());
        // The reference file for the split is compared byte by byte, so the line ends must not
        // depend on the platform.
        veld->setEOLType(orvo::OutputDefinitions::EOL_LF);
        // Setting the planning metadata again maps the entries to their planning periods.
        ASSERT_TRUE(veld->updateTimelinePlanningMetadata(veld->getTimelinePlanningMetadata()))
            << ::testing::PrintToString(messages());
        fs::create_directories(folder / "slots");
    }

    // The fixture's one planning period cut into two slots.
    static std::vector<PtrSegment_s> segments(const std::string& directory, double cut = 7200.0)
    {
        // The default cut gives the slots 3600 to 7200 s and 7200 to 10800 s. The second slot
        // starts where the first ends, so they cover the timeline's range without a gap for any
        // cut between its ends. The number 1 is that of the fixture's only planning period, which
        // MetadataReadOuts checks.
        PtrSegment_s segment;
        segment.mtpNumber = 1;
        segment.slots = {PtrSlot_s{directory, "SLOT_1.xml", 3600.0, cut},
                         PtrSlot_s{directory, "SLOT_2.xml", cut, 10800.0}};
        return {segment};
    }

    // Paths are relative to the folder and use forward slashes on every platform. They are sorted
    // because directory iteration has no defined order. Empty directories do not appear, so the
    // slots directory made by SetUp adds nothing to the list. The folder itself must exist, or the
    // iterator throws.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                names.push_back(fs::relative(entry.path(), folder).generic_string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(VELDOutputsTest, TextsAreComposedByTheirWriters)
{
    const char* text = nullptr;
    ASSERT_TRUE(veld->writeDefinitions(text)) << ::testing::PrintToString(messages());
    EXPECT_NE(std::string(text).find("<definition>"), std::string::npos) << text;

    ASSERT_TRUE(veld->writeSingleBlock(*veld->getTimelineBlock(0), text)) << ::testing::PrintToString(messages());
    // Position 0 means that the text starts with the block element itself, with no header or
    // enclosing element before it.
    EXPECT_EQ(std::string(text).find("<block ref=\"OBS\">"), 0u) << text;

    ASSERT_TRUE(veld->writeTimeline(true, text, false)) << ::testing::PrintToString(messages());
    const std::string whole = text;
    EXPECT_NE(whole.find("2000-01-01T13:00:00"), std::string::npos) << whole;
    EXPECT_NE(whole.find("<prm>"), std::string::npos);
}

TEST_F(VELDOutputsTest, SplitTimelineWritesTheTopFileAndOneFilePerSlot)
{
    const fs::path top = folder / "top.ptx";
    const std::string slots = (folder / "slots").string();
    ASSERT_TRUE(veld->writeSplitTimeline(top.string(), true, segments(slots))) << ::testing::PrintToString(messages());
    EXPECT_EQ(files(), (std::vector<std::string>{"slots/SLOT_1.xml", "slots/SLOT_2.xml", "top.ptx"}));
    // Only the written file is masked, so the reference must already hold the masked form of the
    // generation time line.
    EXPECT_EQ(masked(readFile(top)), readFile(dataPath("facade/data/split_top.ptx")));
    const std::string first = readFile(folder / "slots/SLOT_1.xml");
    const std::string second = readFile(folder / "slots/SLOT_2.xml");
    // The timeline starts at 3600 s, which is 13:00:00, so 14:30:00 is 9000 s. With the cut at
    // 7200 s, or 14:00:00, that time belongs to the second slot file only.
    EXPECT_NE(first.find("13:00:00"), std::string::npos) << first;
    EXPECT_EQ(first.find("14:30:00"), std::string::npos) << first;
    EXPECT_NE(second.find("14:30:00"), std::string::npos) << second;

    // Without segments only the top file, holding the whole timeline in times relative to
    // the mission's reference event.
    fs::remove_all(folder);
    // The folder is made again because the writer does not create directories, and files() needs
    // it too.
    fs::create_directories(folder);
    std::string event = "MASN";
    ASSERT_TRUE(veld->startBulkEventInsertion());
    // The event at 1800 s lies half an hour before the timeline's start at 3600 s. It has to be
    // inserted between the start and stop calls of the bulk insertion.
    ASSERT_TRUE(veld->insertExtEventInstace(1800.0, event, event, 1));
    ASSERT_TRUE(veld->stopBulkEventInsertion());
    // With false as second argument an empty segment list is accepted; with true the same list is
    // refused, as the next test shows.
    ASSERT_TRUE(veld->writeSplitTimeline(top.string(), false, {})) << ::testing::PrintToString(messages());
    EXPECT_EQ(files(), std::vector<std::string>{"top.ptx"});
    const std::string whole = readFile(top);
    EXPECT_NE(whole.find("<block ref=\"MNT_FIXED\">"), std::string::npos) << whole;
    EXPECT_NE(whole.find("<event> MASN </event>"), std::string::npos) << whole;
}

TEST_F(VELDOutputsTest, SplitTimelineStopsAtTheFirstFailure)
{
    const fs::path top = folder / "top.ptx";
    // A composition the writer refuses (no segment for the planning period) writes nothing.
    EXPECT_FALSE(veld->writeSplitTimeline(top.string(), true, {}));
    EXPECT_EQ(files(), std::vector<std::string>{});

    // A slot file that cannot be created stops the writing.
    const std::string missing = (folder / "missing").string();
    // The top file is written before the slot files and is not removed when one of them fails, so
    // it is the one file left.
    EXPECT_FALSE(veld->writeSplitTimeline(top.string(), true, segments(missing)));
    EXPECT_EQ(messages().back(), "E: Cannot write timeline file " + missing + "/SLOT_1.xml");
    EXPECT_EQ(files(), std::vector<std::string>{"top.ptx"});

    // A slot range that cuts a block stops before its file.
    const std::string slots = (folder / "slots").string();
    // A cut at 5000 s makes the first slot 3600 to 5000 s, which ends inside a block. The top file
    // is also there from the call before, so the list below shows that no slot file was added.
    EXPECT_FALSE(veld->writeSplitTimeline(top.string(), true, segments(slots, 5000.0)));
    EXPECT_EQ(messages().back(), "I: When selecting timeline blocks for slot file " + slots + "/SLOT_1.xml");
    EXPECT_EQ(files(), std::vector<std::string>{"top.ptx"});

    EXPECT_FALSE(veld->writeSplitTimeline(missing + "/top.ptx", true, segments(slots)));
    // Comparing the complete list also shows that the messages of the earlier failed calls are
    // gone.
    EXPECT_EQ(messages(), Texts{"E: Cannot write timeline file " + missing + "/top.ptx"});

    // An empty directory leaves the file name as the path; every stop clears the file name.
    const fs::path here = fs::current_path();
    // The working directory belongs to the whole process. The check that follows is an EXPECT,
    // which does not leave the test on failure, so the old directory is restored before anything
    // else runs.
    fs::current_path(folder);
    EXPECT_TRUE(veld->writeSplitTimeline("top.ptx", true, segments(""))) << ::testing::PrintToString(messages());
    fs::current_path(here);
    EXPECT_EQ(files(), (std::vector<std::string>{"SLOT_1.xml", "SLOT_2.xml", "top.ptx"}));
    const char* text = nullptr;
    ASSERT_TRUE(veld->writeTimeline(true, text, false));
    EXPECT_EQ(std::string(text).find("top.ptx"), std::string::npos) << text;
}

TEST_F(VELDOutputsTest, KernelsNeedACompleteListAndFullTimelineProfiles)
{
    orvo::AttitudeProfileList gaps;
    // The profiles cover 0 to 10 s and 20 to 30 s, which leaves 10 to 20 s without attitude. No
    // kernel is opened in this test, so the handle 1 is a mere number.
    gaps.append(orvo::AttitudeProfileList::createProfileData(0.0, 10.0, false, orvo::AttitudeProfileList::POINTING));
    gaps.append(orvo::AttitudeProfileList::createProfileData(20.0, 30.0, false, orvo::AttitudeProfileList::POINTING));
    EXPECT_FALSE(veld->writeAttitudeToSPICE(gaps, 1, -1000, 1.0, 1.0, false, 0.0, 0.0));
    EXPECT_EQ(messages().back(), "I: Setting attitude data to write to SPICE kernel");

    EXPECT_FALSE(veld->writeTimelineToSPICE(1, -1000, 1.0, 1.0, false));
    EXPECT_EQ(messages(), (Texts{"E: Can not write timeline to SPICE kernel",
                                 "I: Timeline attitude profiles have not been generated yet"}));
}

TEST_F(VELDOutputsTest, MetadataReadOuts)
{
    const std::vector<orvo::TimelineDefinitions::MTPMetadata_s> planning = veld->getTimelinePlanningMetadata();
    ASSERT_EQ(planning.size(), 1u);
    EXPECT_EQ(planning[0].number, 1);

    // The read-out leaves the messages of the last call.
    veld->getTimelineBlock(9);
    veld->getTimelinePlanningMetadata();
    // The timeline has three blocks, with indices 0 to 2, so 9 is refused. Had the read-out
    // cleared the buffer, this message would be gone.
    EXPECT_EQ(messages(), Texts{"E: Timeline block index 9 out of range"});

    EXPECT_NE(veld->getTimelinePositionMetadata(definitions.c_str(), nullptr, predefined.c_str(), timeline.c_str()),
              nullptr)
        << ::testing::PrintToString(messages());
    const std::string broken = "<prm><body>";
    EXPECT_EQ(veld->getTimelinePositionMetadata(definitions.c_str(), nullptr, nullptr, broken.c_str()), nullptr);
    EXPECT_EQ(messages().back(), "I: During block handler initialisation");

    FacadeRig unconfigured(false);
    // The documents are the valid ones, so the undefined parameters alone cause the refusal.
    EXPECT_EQ(unconfigured.veld->getTimelinePositionMetadata(definitions.c_str(), nullptr, nullptr, timeline.c_str()),
              nullptr);
    EXPECT_EQ(unconfigured.messages().back(), "I: Impossible to initialise the module with invalid configuration");
}

TEST(VELDKernelTest, AttitudeOfABlockIsWrittenAndReadBack)
{
    // The toolkit needs leap seconds for the time conversion, the spacecraft clock for attitude
    // kernels and the frame definitions for the final transformation.
    const std::vector<std::string> kernels =
        realkernels::paths({"naif0012.tls", "em16_tgo_step_20220103.tsc", "em16_tgo_v24.tf"});
    LOAD_REAL_KERNELS_OR_SKIP(kernels);
    const std::string kernel = testFolder() + "/facade.bc";
    // The toolkit wrapper exists before the facade, which registers it.
    orvo::SPICEWrapper spice;
    FacadeRig rig;
    ASSERT_TRUE(rig.initialiseDefinitions()) << ::testing::PrintToString(rig.messages());
    double start = 0.0;
    orvo::TimeUtils::parseAbsoluteTime("2021-01-01T00:00:00", start, orvo::TimeUtils::NO_PARSE_MSECS,
                                       orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU);
    // The environment spans one day from the start, and the block from 100 to 700 s after it lies
    // well inside.
    ASSERT_TRUE(rig.veld->initEnvironmentHandler(start, start + 86400.0));

    orvo::BlockDefinition block = rig.inertialBlock(1.0, 0.0);
    orvo::PointingBlock entry(&block, start + 100.0, start + 700.0, nullptr);
    orvo::AttitudeProfileList list;
    ASSERT_TRUE(rig.veld->generateAttitude(entry, orvo::AttitudeDefinitions::RP_ALONE,
                                           orvo::AttitudeDefinitions::RF_NONE, nullptr, nullptr, false,
                                           orvo::AttitudeDefinitions::PO_ALL_ATTITUDE, list))
        << ::testing::PrintToString(rig.messages());

    SpiceInt handle = 0;
    ckopn_c(kernel.c_str(), "FACADE", 0, &handle);
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(rig.veld->writeAttitudeToSPICE(list, handle, -143000, 1.0 / 65536.0, 10.0, false, 0.0, 0.0))
        << ::testing::PrintToString(rig.messages());
    // The kernel must be closed before it is loaded, as closing completes the file for reading.
    ckcls_c(handle);
    furnsh_c(kernel.c_str());
    ASSERT_FALSE(failed_c()) << realkernels::shortMessage();
    // This is halfway between the block's limits at 100 and 700 s, away from both edges of the
    // written attitude.
    const double middle = start + 400.0;
    double delta = 0.0;
    // The facade counts UTC seconds, while pxform_c expects ephemeris time. The difference, about
    // 69.18 s in 2021, is added below.
    deltet_c(middle, "UTC", &delta);
    double rotation[3][3];
    pxform_c("J2000", "TGO_SPACECRAFT", middle + delta, rotation);
    EXPECT_FALSE(failed_c()) << realkernels::shortMessage();
    // The inertial +X is the spacecraft's +Z.
    EXPECT_NEAR(rotation[2][0], 1.0, 1e-9);
    // Loaded kernels are shared by the whole process and would otherwise stay in force for later
    // tests.
    realkernels::unload({kernel});
    realkernels::unload(kernels);
}
