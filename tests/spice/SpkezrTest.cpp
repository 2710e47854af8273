/*
 * Checks spkezr_c, which gives the state of a target relative to an observer and the light time
 * between them, against a reference table, its own symmetries, and requests that must fail. The
 * fixture skips a test when the planetary kernel is absent; each test then loads what it needs,
 * either from the kernels folder or as small SPK files it writes itself, and queries it. Loaded
 * kernels and the error status belong to the toolkit rather than to the fixture object, so a test
 * that provokes an error calls reset_c before the next query it checks.
 */
#include "InertialFrames.h"
#include "SpkTestFiles.h"

#include "SpiceTestSupport.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

class SpkezrTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Only this file is probed, as a sign that the kernels are there. GTEST_SKIP in SetUp
        // keeps the test body from running.
        if (!std::ifstream(kKernels + "/de430-2015-03-02.bsp").good()) {
            GTEST_SKIP() << "kernels not found in " << kKernels;
        }
    }

    // Returns void because ASSERT_FALSE leaves the function with a plain return. The first file
    // reaches Jupiter's barycentre, the second leads from there to Jupiter itself.
    static void loadPlanetsAndJupiterSystem()
    {
        furnsh_c((kKernels + "/de430-2015-03-02.bsp").c_str());
        furnsh_c((kKernels + "/jup310-2015-03-02.bsp").c_str());
        ASSERT_FALSE(failed_c()) << longMessage();
    }
};

TEST_F(SpkezrTest, JupiterFromEarthChainsThroughTheBarycentresAsJplephemDoes)
{
    loadPlanetsAndJupiterSystem();
    int rows = 0;
    // Each row holds an epoch and six components: position in km, then velocity in km/s, hence the
    // two tolerances below.
    for (const std::string &line : referenceTableLines("spkezr_jupiter_reference.txt")) {
        std::istringstream fields(line);
        double et, expected[6];
        fields >> et;
        for (double &value : expected) {
            fields >> value;
        }
        double state[6], lt = 0;
        spkezr_c("JUPITER", et, "J2000", "NONE", "EARTH", state, &lt);
        ASSERT_FALSE(failed_c()) << longMessage();
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(state[c], expected[c], 1e-6) << line;
            EXPECT_NEAR(state[c + 3], expected[c + 3], 1e-9) << line;
        }
        // With the correction NONE, light time is the geometric distance divided by the speed of
        // light in km/s.
        EXPECT_NEAR(lt, std::sqrt(state[0] * state[0] + state[1] * state[1] + state[2] * state[2]) / 299792.458,
                    1e-12);
        ++rows;
    }
    // Without this count an empty table would pass with nothing compared.
    EXPECT_EQ(rows, 6);
}

TEST_F(SpkezrTest, StatesAreAntisymmetricAndAcceptCodesAsText)
{
    loadPlanetsAndJupiterSystem();
    const double et = 478600000.0;
    double forward[6], backward[6], byCode[6], lt;
    // The same pair is asked for by name, swapped, and by number: 301 is MOON and 4 is MARS
    // BARYCENTER. The correction " none " also shows that case and surrounding blanks do not
    // matter.
    spkezr_c("MOON", et, "J2000", "NONE", "MARS BARYCENTER", forward, &lt);
    spkezr_c("4", et, "J2000", " none ", "301", backward, &lt);
    spkezr_c("301", et, "J2000", "NONE", "4", byCode, &lt);
    ASSERT_FALSE(failed_c()) << longMessage();
    for (int c = 0; c < 6; ++c) {
        EXPECT_DOUBLE_EQ(forward[c], -backward[c]);
        EXPECT_DOUBLE_EQ(forward[c], byCode[c]);
    }
    // A body relative to itself must give exact zeros, so no tolerance is allowed here.
    double same[6];
    spkezr_c("EARTH", et, "J2000", "NONE", "EARTH", same, &lt);
    EXPECT_EQ(lt, 0.0);
    for (double v : same) {
        EXPECT_EQ(v, 0.0);
    }
}

TEST_F(SpkezrTest, BuiltInInertialFramesRotateTheJ2000State)
{
    loadPlanetsAndJupiterSystem();
    const double et = 478600000.0;
    double j2000[6], ecliptic[6], galactic[6], lt;
    spkezr_c("MARS BARYCENTER", et, "J2000", "NONE", "SUN", j2000, &lt);
    spkezr_c("MARS BARYCENTER", et, "eclipj2000", "NONE", "SUN", ecliptic, &lt);
    spkezr_c("MARS BARYCENTER", et, "GALACTIC", "NONE", "SUN", galactic, &lt);
    ASSERT_FALSE(failed_c()) << longMessage();
    // 84381.448 arcseconds are about 23.4393 degrees, the tilt of the ecliptic about the x axis
    // that both frames share; x therefore stays unchanged.
    const double obliquity = 84381.448 / 3600.0 * M_PI / 180.0;
    // The first pass checks the position, the second the velocity. Neither frame turns relative to
    // the other, so one matrix serves both.
    for (int half = 0; half < 6; half += 3) {
        EXPECT_NEAR(ecliptic[half], j2000[half], 1e-6);
        EXPECT_NEAR(ecliptic[half + 1],
                    std::cos(obliquity) * j2000[half + 1] + std::sin(obliquity) * j2000[half + 2], 1e-6);
        EXPECT_NEAR(ecliptic[half + 2],
                    -std::sin(obliquity) * j2000[half + 1] + std::cos(obliquity) * j2000[half + 2], 1e-6);
    }
    double rotation[3][3];
    // The expected values use the library's own matrix for frame code 13, so this checks that
    // spkezr_c applies it, not the matrix itself.
    ASSERT_TRUE(spice::rotationFromJ2000(13, rotation));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(galactic[i], rotation[i][0] * j2000[0] + rotation[i][1] * j2000[1] + rotation[i][2] * j2000[2],
                    1e-6);
    }
}

TEST_F(SpkezrTest, ErrorsLeaveTheOutputsUntouched)
{
    loadPlanetsAndJupiterSystem();
    struct Case {
        const char *target, *frame, *correction, *observer;
        double et;
        const char *shortMessage;
    };
    // The order of checks matters: MARS has no segment, yet bad names, frames and corrections are
    // reported as such, so they must be found before the segment search. Likewise the empty and
    // null names win over the epoch 0, which is out of coverage.
    const Case cases[] = {
        {"NO SUCH BODY", "J2000", "NONE", "EARTH", 478600000.0, "SPICE(IDCODENOTFOUND)"},
        {"MARS", "J2000", "NONE", "NO SUCH BODY", 478600000.0, "SPICE(IDCODENOTFOUND)"},
        {"MARS", "NO_SUCH_FRAME", "NONE", "EARTH", 478600000.0, "SPICE(UNKNOWNFRAME)"},
        {"MARS", "J2000", "LT+S", "EARTH", 478600000.0, "SPICE(NOTSUPPORTED)"},
        {"MARS", "J2000", "FAST", "EARTH", 478600000.0, "SPICE(INVALIDOPTION)"},
        // Mars (499) has no segment; its barycentre has one.
        {"MARS", "J2000", "NONE", "EARTH", 478600000.0, "SPICE(SPKINSUFFDATA)"},
        // Outside the excerpts' coverage.
        {"JUPITER", "J2000", "NONE", "EARTH", 0.0, "SPICE(SPKINSUFFDATA)"},
        {"", "J2000", "NONE", "EARTH", 0.0, "SPICE(EMPTYSTRING)"},
        {"MARS", "J2000", "NONE", nullptr, 0.0, "SPICE(NULLPOINTER)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shortMessage);
        reset_c();
        // The value 7 marks the outputs, so that any write during a failed call shows.
        double state[6] = {7, 7, 7, 7, 7, 7}, lt = 7;
        spkezr_c(c.target, c.et, c.frame, c.correction, c.observer, state, &lt);
        EXPECT_TRUE(failed_c());
        EXPECT_EQ(shortMessage(), c.shortMessage);
        EXPECT_EQ(lt, 7);
        EXPECT_EQ(state[0], 7);
    }
    reset_c();
    double state[6], lt;
    // Repeats the missing segment case to check that the long message names both bodies with their
    // codes.
    spkezr_c("MARS", 478600000.0, "J2000", "NONE", "EARTH", state, &lt);
    EXPECT_NE(longMessage().find("MARS (499) relative to EARTH (399)"), std::string::npos) << longMessage();
}

TEST_F(SpkezrTest, SegmentsInFramesWithoutConnectionToJ2000AreReported)
{
    // The old "NAIF/DAF" station file is searched like any SPK; its states are in ITRF93.
    furnsh_c((kKernels + "/earthstns_itrf93_201023.bsp").c_str());
    furnsh_c((kKernels + "/em16_tgo_cog_210_01_20180220_20220115_v01.bsp").c_str());
    ASSERT_FALSE(failed_c()) << longMessage();
    // ITRF93 needs an Earth orientation kernel; TGO_SPACECRAFT (-143000) is unknown without
    // the mission's frames kernel.
    const struct {
        const char *target, *observer;
        double et;
        const char *error;
    } cases[] = {{"399065", "399", 0.0, "SPICE(FRAMEDATANOTFOUND)"},
                 {"-143000", "-143", 660732000.0, "SPICE(UNKNOWNFRAME)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        reset_c();
        double state[6], lt;
        // Both failures come from turning a state into J2000: the first frame is known but lacks
        // data, the second is not known at all.
        spkezr_c(c.target, c.et, "J2000", "NONE", c.observer, state, &lt);
        EXPECT_EQ(shortMessage(), c.error);
    }
}

TEST_F(SpkezrTest, LaterFilesAndLaterSegmentsTakePrecedenceUntilUnloaded)
{
    // The x coordinate tells which segment answered: 1 over 0 to 100, 2 over 40 to 60 and, in the
    // newer file, 3 over 50 to 100.
    const std::string older = writeSpkFile("older.bsp", {fixedBody(1001, 1000, 0, 100, 1, 0, 0),
                                                         fixedBody(1001, 1000, 40, 60, 2, 0, 0)});
    const std::string newer = writeSpkFile("newer.bsp", {fixedBody(1001, 1000, 50, 100, 3, 0, 0)});
    auto xAt = [](double et) {
        // Starts at zero so that a failed lookup yields 0, which matches no expected value.
        double state[6] = {0}, lt;
        spkezr_c("1001", et, "J2000", "NONE", "1000", state, &lt);
        return state[0];
    };
    furnsh_c(older.c_str());
    EXPECT_EQ(xAt(10), 1);
    EXPECT_EQ(xAt(40), 2);  // the last segment of the file first, both ends inclusive
    EXPECT_EQ(xAt(60), 2);
    EXPECT_EQ(xAt(61), 1);
    furnsh_c(newer.c_str());
    // The newer file starts at 50, so at 45 the search must fall back to the older one.
    EXPECT_EQ(xAt(45), 2);
    EXPECT_EQ(xAt(50), 3);  // the last loaded file first
    unload_c(newer.c_str());
    EXPECT_EQ(xAt(50), 2);
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(SpkezrTest, AKernelRewrittenBetweenUnloadAndReloadIsReadAnew)
{
    auto xAt = [](double et) {
        double state[6] = {0}, lt;
        spkezr_c("1001", et, "J2000", "NONE", "1000", state, &lt);
        return state[0];
    };
    // The new version adds a segment that masks the old one; its 30 states make the file a
    // record longer, so that the change shows even where file times are coarse.
    const std::vector<SpkTestSegment> oldVersion = {fixedBody(1001, 1000, 0, 100, 1, 0, 0)};
    std::vector<SpkTestSegment> newVersion = oldVersion;
    SpkTestSegment masking{1001, 1000, 1, 8, 0, 100, {}};
    for (int i = 0; i < 30; ++i) {
        masking.data.insert(masking.data.end(), {5, 0, 0, 0, 0, 0});
    }
    // A type 8 segment ends with the first epoch, the step, the polynomial degree and the number
    // of states. Thirty states span 29 steps, so a step of 100/29 s carries them from 0 to 100.
    masking.data.insert(masking.data.end(), {0, 100.0 / 29, 1, 30});
    newVersion.push_back(masking);
    const struct {
        const char *how;
        bool inPlace;
    } rewrites[] = {{"replaced by a new file", false}, {"overwritten in place", true}};
    // Each pass starts from the old version and ends unloaded, so the two ways of rewriting do not
    // affect each other.
    for (const auto &rewrite : rewrites) {
        SCOPED_TRACE(rewrite.how);
        const std::string path = writeSpkFile("rewritten.bsp", oldVersion);
        furnsh_c(path.c_str());
        EXPECT_EQ(xAt(50), 1);
        unload_c(path.c_str());
        if (rewrite.inPlace) {
            // The new bytes are built under another name and copied over the existing file, which
            // keeps its identity while its content changes. The temporary stream closes at the end
            // of its statement, so all is written before the reload.
            const std::string content = fileText(writeSpkFile("rewritten_next.bsp", newVersion));
            std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        } else {
            writeSpkFile("rewritten.bsp", newVersion);
        }
        furnsh_c(path.c_str());
        // Here 5 comes from the masking segment; 1 would mean that data kept from before the
        // unload was used.
        EXPECT_EQ(xAt(50), 5);
        unload_c(path.c_str());
        ASSERT_FALSE(failed_c()) << longMessage();
    }
}

TEST_F(SpkezrTest, SummariesOfAnotherShapeThanTheSpkOneArePassedOver)
{
    // A "DAF/SPK" file whose summaries hold one time and two integers (a valid DAF, not an
    // SPK layout) must not be read as if they held the SPK's two times and six integers. Its
    // first integer, the array's begin address 385 (first word of record 4), looks like a
    // target code.
    const std::string path = tempFolder() + "odd_summaries.bsp";
    auto writer = spice::DafWriter::create(path, "SPK", 1, 2, "ODD", 0);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->addArray({0.0}, {}, "ODD", {1001, 1000, 1, 8}));
    ASSERT_TRUE(writer->close());
    furnsh_c(path.c_str());
    double state[6], lt;
    // This request would match if the begin address were taken for a target code.
    spkezr_c("385", 0.0, "J2000", "NONE", "1000", state, &lt);
    EXPECT_EQ(shortMessage(), "SPICE(SPKINSUFFDATA)");
}

TEST_F(SpkezrTest, UnloadingEverythingReleasesTheMappedFiles)
{
    const std::string path = writeSpkFile("released.bsp", {fixedBody(1001, 1000, 0, 100, 1, 0, 0)});
    // Looks for the path in the process's own list of mappings, which Linux provides.
    auto mapped = [&] { return fileText("/proc/self/maps").find(path) != std::string::npos; };
    furnsh_c(path.c_str());
    double state[6], lt;
    spkezr_c("1001", 50, "J2000", "NONE", "1000", state, &lt);
    ASSERT_FALSE(failed_c()) << longMessage();
    // Needed to give the last check meaning: a file that was never mapped would pass it too.
    EXPECT_TRUE(mapped());
    spice::unloadAllKernels();
    EXPECT_FALSE(mapped());
}

TEST_F(SpkezrTest, ADamagedSpkIsRefusedWhenLoadedAndTheOthersStayUsable)
{
    const std::string good = writeSpkFile("good.bsp", {fixedBody(1001, 1000, 0, 100, 1, 0, 0)});
    // Cut inside its element record: the array ends past the end of the file.
    const std::string damaged = tempFolder() + "cut.bsp";
    // Three records of 1024 bytes make 3072, so a cut at 3100 leaves only 28 bytes of the fourth.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << fileText(good).substr(0, 3100);
    furnsh_c(good.c_str());
    furnsh_c(damaged.c_str());
    EXPECT_EQ(shortMessage(), "SPICE(DAFNOSUCHADDR)");
    reset_c();
    double state[6] = {0}, lt;
    // The refused file must not disturb the lookup in the one loaded before it.
    spkezr_c("1001", 50, "J2000", "NONE", "1000", state, &lt);
    EXPECT_FALSE(failed_c()) << longMessage();
    EXPECT_EQ(state[0], 1);
}

} // namespace
