// Inputs that once made a fuzz target fail, kept in data/fuzz_findings and replayed here: each
// must now end in a toolkit error.
//
// spk_type2_nan_start.bsp: one SPK type 2 array (target 499, centre 4, J2000, 0 to 86400 s)
// whose trailer holds INIT = NaN, INTLEN = 86400, RSIZE = 5, N = 1.
// pck_type2_nan_start.bpc: the same array as a binary PCK segment of class 31006, the frame
// QUOR_MOON_PA of moon_pa_frame.tf.
#include "SpiceTestSupport.h"

#include <cmath>
#include <functional>

namespace {

const std::string kFindings = std::string(QUOR_TEST_DATA_DIR) + "/spice/data/fuzz_findings/";

class FuzzFindingsTest : public ToolkitTest {};

TEST_F(FuzzFindingsTest, ChebyshevSegmentsWithANanStartEpochAreRefusedWhenSearched)
{
    struct Case {
        std::vector<std::string> kernels;
        std::function<void()> query;
    };
    const Case cases[] = {
        {{"spk_type2_nan_start.bsp"},
         [] {
             double state[6], lt;
             spkezr_c("499", 43200.0, "J2000", "NONE", "4", state, &lt);
         }},
        {{"moon_pa_frame.tf", "pck_type2_nan_start.bpc"},
         [] {
             double rotation[3][3];
             pxform_c("J2000", "QUOR_MOON_PA", 43200.0, rotation);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kernels.back());
        resetToolkit();
        for (const std::string &kernel : c.kernels) {
            furnsh_c((kFindings + kernel).c_str());
        }
        ASSERT_FALSE(failed_c()) << longMessage();
        c.query();
        EXPECT_EQ(shortMessage(), "SPICE(BADSEGMENTDATA)");
        EXPECT_NE(longMessage().find("initial epoch or interval length is not a finite number"), std::string::npos)
            << longMessage();
    }
}

TEST_F(FuzzFindingsTest, EpochsThatAreNotFiniteAreRefusedBeforeAnyLookUp)
{
    const double nan = std::nan("");
    const std::function<void()> calls[] = {
        [&] {
            double state[6], lt;
            spkezr_c("499", nan, "J2000", "NONE", "4", state, &lt);
        },
        [&] {
            double rotation[3][3];
            pxform_c("J2000", "IAU_MARS", HUGE_VAL, rotation);
        },
        [&] {
            double ticks;
            sce2t_c(-82, -HUGE_VAL, &ticks);
        },
        [&] {
            double et;
            sct2e_c(-82, nan, &et);
        },
        [&] {
            double delta;
            deltet_c(nan, "ET", &delta);
        },
    };
    for (const auto &call : calls) {
        reset_c();
        call();
        EXPECT_EQ(shortMessage(), "SPICE(INVALIDVALUE)");
        EXPECT_NE(longMessage().find("is not a finite number"), std::string::npos) << longMessage();
    }
}

} // namespace
