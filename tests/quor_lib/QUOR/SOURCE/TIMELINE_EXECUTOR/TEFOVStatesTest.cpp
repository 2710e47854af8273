/*
 * Checks how the executor derives a field of view's state from its description: the sub-view
 * edges, the pitch, yaw and roll, and the active and imaging flags. A test describes views,
 * parameters, modules and modes first, then calls Start and reads the result through FOV(index),
 * where the index follows the order of the AddFOV calls. A new evaluation comes about in two ways:
 * an update that leaves a change record followed by TECheckFOVStates, or Reevaluate after a value
 * was written directly. The last suite stops earlier, at references the initialisation cannot
 * resolve.
 */
#include <string>
#include <vector>

#include "TEFOVTestSupport.h"
#include "TEModeHandler.h"
#include "TEStateParameters.h"

namespace {

// A view 20 degrees wide of 11 pixels whose left edge follows the pixel parameter LPIX and whose
// right edge follows the angle parameter RDEG.
class TEFOVEdgesTest : public TEFOVFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the parameters and the view are added to its
        // experiment; Start goes last, once the whole description stands.
        TEFOVFixture::SetUp();
        AddStateParam("LPIX", "pixels", TESignedValue(0));
        AddStateParam("RDEG", "degrees", TESignedValue(0));
        DRFOV_t* fov = AddFOV("CAM", DR_FOV_WIDTH_ONLY, 20.0, 11);
        SetEdge(&fov->leftEdge, DR_FOV_SP, 0.0, "LPIX");
        SetEdge(&fov->rightEdge, DR_FOV_SP, 0.0, "RDEG");
        Start();
    }
};

// Pixels map linearly onto the width: 11 pixels have 10 gaps over 20 degrees, so pixel p lies at
// -10 + 2p. Pixel 8 gives 6, and 4.6 rounds to 5, which gives 0. A value out of range falls back
// to the limit of its own side, -10 for the left edge and 10 for the right.
TEST_F(TEFOVEdgesTest, PixelAndAngleEdgesStayInsideTheViewAndComeInOrder)
{
    struct Case {
        double leftPixel;
        double rightAngle;
        double left;
        double right;
    };
    const Case cases[] = {
        {0.0, 5.0, -10.0, 5.0},     // pixel 0 lies at the default
        {10.0, 12.0, 10.0, 10.0},   // pixel 10 (below the count) at default + width; 12 deg falls back
        {11.0, -3.0, -10.0, -3.0},  // pixel 11 keeps the default
        {-1.0, -12.0, -10.0, 10.0}, // a negative pixel and an angle below default - width fall back
        {8.0, 2.0, 2.0, 6.0},       // edges in the wrong order are swapped
        {4.6, 0.0, 0.0, 0.0},       // a pixel is rounded to the nearest
    };
    for (const Case& c : cases) {
        SetParamValue("LPIX", DR_VALUE_REAL, c.leftPixel);
        SetParamValue("RDEG", DR_VALUE_REAL, c.rightAngle);
        // SetParamValue writes the numbers without a change record, so the evaluation has to be
        // forced.
        Reevaluate();
        const TEFOVSubView_t* subView = FOV(0)->subView;
        EXPECT_DOUBLE_EQ(subView->left.value, c.left) << c.leftPixel << " " << c.rightAngle;
        EXPECT_DOUBLE_EQ(subView->right.value, c.right) << c.leftPixel << " " << c.rightAngle;
    }
    // The view is described by its width only, so it gets no vertical edges whatever the
    // parameters were.
    EXPECT_EQ(FOV(0)->subView->hasVertical, 0);
}

TEST_F(TEFOVEdgesTest, AParameterOfAnotherTypeLeavesTheEdgeAtItsDefault)
{
    SetParamValue("RDEG", DR_VALUE_REAL, 4.0);
    Reevaluate();
    // Shows that the edge had left its default, so the 10 below can only come from the change of
    // type.
    ASSERT_DOUBLE_EQ(FOV(0)->subView->right.value, 4.0);
    // Only the type changes; realValue still holds 4.0. The edge has to go by the type and ignore
    // the number left in the record.
    TEStateParam[TEGetStateParamID("EXP", "RDEG")]->value.type = DR_VALUE_TEXT;
    Reevaluate();
    EXPECT_DOUBLE_EQ(FOV(0)->subView->right.value, 10.0);
}

TEST_F(TEFOVEdgesTest, AStateParameterChangeAloneMovesTheEdgeInTheNextStep)
{
    // The first step uses up the initial evaluation of every view, which leaves the change record
    // as the only cause of the one below.
    StepAt(0.0);
    ASSERT_DOUBLE_EQ(FOV(0)->subView->right.value, 0.0);
    // Nothing else of the experiment changes: only the parameter and its change record.
    SetParamValue("RDEG", DR_VALUE_REAL, 7.0);
    // Takes the place of Reevaluate: the record is what tells TECheckFOVStates that RDEG went from
    // 0 to 7.
    TEUpdateStateParamChange("EXP", "RDEG", TEStateParam[TEGetStateParamID("EXP", "RDEG")]->value);
    TECheckFOVStates();
    EXPECT_DOUBLE_EQ(FOV(0)->subView->right.value, 7.0);
}

class TEFOVStatesTest : public TEFOVFixture {};

TEST_F(TEFOVStatesTest, ARectangularViewHasVerticalEdgesFromConstantPixelsAndAngles)
{
    // Horizontally a pixel step is 20 / 10 = 2 degrees, so left pixel 2 lies at -10 + 4 = -6.
    // Vertically it is 10 / 5 = 2 degrees, so bottom pixel 1 lies at -5 + 2 = -3. The top of 20
    // degrees is outside the view and falls back to 5.
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_RECTANGULAR, 20.0, 11, 10.0, 6);
    SetEdge(&fov->leftEdge, DR_FOV_CONST, 2.0, "pixels");
    SetEdge(&fov->rightEdge, DR_FOV_CONST, 8.0, "degrees");
    SetEdge(&fov->bottomEdge, DR_FOV_CONST, 1.0, "pixels");
    SetEdge(&fov->topEdge, DR_FOV_CONST, 20.0, "degrees");
    // A square view is given its width alone and takes its height of 4 from it. The bottom of -3
    // is therefore below the limit of -2 and falls back to it, while the top of 0.5 stays.
    DRFOV_t* square = AddFOV("SQ", DR_FOV_SQUARE, 4.0);
    SetEdge(&square->leftEdge, DR_FOV_CONST, -1.0, "");
    SetEdge(&square->rightEdge, DR_FOV_CONST, 1.0, "");
    SetEdge(&square->bottomEdge, DR_FOV_CONST, -3.0, "");
    SetEdge(&square->topEdge, DR_FOV_CONST, 0.5, "");
    Start();
    StepAt(0.0);

    const TEFOVSubView_t* subView = FOV(0)->subView;
    ASSERT_EQ(subView->hasVertical, 1);
    EXPECT_DOUBLE_EQ(subView->height, 10.0);
    EXPECT_DOUBLE_EQ(subView->left.value, -6.0);
    EXPECT_DOUBLE_EQ(subView->right.value, 8.0);
    EXPECT_DOUBLE_EQ(subView->bottom.value, -3.0);
    EXPECT_DOUBLE_EQ(subView->top.value, 5.0);
    const TEFOVSubView_t* squareView = FOV(1)->subView;
    ASSERT_EQ(squareView->hasVertical, 1);
    EXPECT_DOUBLE_EQ(squareView->height, 4.0);
    EXPECT_DOUBLE_EQ(squareView->bottom.value, -2.0);
    EXPECT_DOUBLE_EQ(squareView->top.value, 0.5);
}

TEST_F(TEFOVStatesTest, PitchYawAndRollComeFromConstantsParametersOfAnyNumberTypeAndModuleStates)
{
    AddStateParam("TILT", nullptr, TESignedValue(10));
    DRModule_t* module = AddModule("M1", {"OFF", "ON"});
    // Index 1 is ON, the second state added; OFF keeps a roll of 0.
    module->moduleState[1]->roll = 3.0;
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_CIRCULAR, 10.0);
    fov->pitch.type = DR_FOV_CONST;
    fov->pitch.value = 1.5;
    fov->yaw.type = DR_FOV_SP;
    QUORStringCopy(fov->yaw.parameter, sizeof(fov->yaw.parameter), "TILT");
    fov->roll.type = DR_FOV_MS;
    QUORStringCopy(fov->roll.moduleLabel, sizeof(fov->roll.moduleLabel), "M1");
    Start();
    StepAt(0.0);
    EXPECT_DOUBLE_EQ(FOV(0)->pitch, 1.5);
    EXPECT_DOUBLE_EQ(FOV(0)->yaw, 10.0);  // an integer parameter counts
    EXPECT_DOUBLE_EQ(FOV(0)->roll, 0.0);  // OFF has no roll

    TEUpdateModuleState("EXP", "M1", "ON", "Direct MS", TE_SET_BY_ACTION);
    TECheckFOVStates();
    EXPECT_DOUBLE_EQ(FOV(0)->roll, 3.0);
    // The type changes along with the value, from signed to unsigned, and no change record is
    // made, hence the Reevaluate.
    SetParamValue("TILT", DR_VALUE_UNSIGNED, 7.0);
    Reevaluate();
    EXPECT_DOUBLE_EQ(FOV(0)->yaw, 7.0);
}

// The active states are alternatives: one that holds is enough, and the flag drops only when
// neither does.
TEST_F(TEFOVStatesTest, AViewIsActiveInItsModeOrModuleState)
{
    DRAddMode(experiment_, "IDLE");
    DRAddMode(experiment_, "OBS");
    AddModule("M1", {"OFF", "ON"});
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_CIRCULAR, 10.0);
    AddActiveState(fov, DR_STATE_MODE, "OBS");
    AddActiveState(fov, DR_STATE_MS, "M1", "ON");
    Start();
    StepAt(0.0);
    EXPECT_EQ(FOV(0)->active, 0);

    TEUpdateMode("EXP", "OBS", "Direct MODE", TE_SET_BY_ACTION);
    TECheckFOVStates();
    EXPECT_EQ(FOV(0)->active, 1);
    // The mode leaves OBS before the check, so the flag can now come only from M1 being ON.
    TEUpdateMode("EXP", "IDLE", "Direct MODE", TE_SET_BY_ACTION);
    TEUpdateModuleState("EXP", "M1", "ON", "Direct MS", TE_SET_BY_ACTION);
    TECheckFOVStates();
    EXPECT_EQ(FOV(0)->active, 1);
    TEUpdateModuleState("EXP", "M1", "OFF", "Direct MS", TE_SET_BY_ACTION);
    TECheckFOVStates();
    EXPECT_EQ(FOV(0)->active, 0);
}

// The imaging flag, per step, of a view on the action SHOOT (3 s from t = 2), by image timing.
class TEFOVImagingTest : public TEFOVFixture, public ::testing::WithParamInterface<int> {};

// SHOOT runs from 2 to 5, and the step at 5 already counts as after it. DURATION thus gives 1 at
// 2, 3 and 4, BEGIN at 2 and END at 5. OTHER starts at 3 and ends at 4, which must not raise the
// flag for BEGIN or END.
TEST_P(TEFOVImagingTest, AnActionImagesWhileRunningOrInTheStepsItStartsAndStops)
{
    const int timing = GetParam();
    AddAction("SHOOT", DR_ACTION_TYPE_COMMAND, 3.0);
    AddAction("OTHER", DR_ACTION_TYPE_COMMAND, 1.0);
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_CIRCULAR, 10.0);
    fov->imageTiming = timing;
    AddImagingState(fov, DR_STATE_ACTION, "SHOOT");
    AddEntry(2.0, "SHOOT");
    AddEntry(3.0, "OTHER");  // a change of the experiment while SHOOT runs
    Start();
    std::vector<int> imaging;
    for (double t = 0.0; t <= 7.0; t += 1.0) {
        StepAt(t);
        imaging.push_back(FOV(0)->imaging);
    }
    const std::vector<std::vector<int>> expected = {
        {0, 0, 1, 1, 1, 0, 0, 0},  // DURATION
        {0, 0, 1, 0, 0, 0, 0, 0},  // BEGIN
        {0, 0, 0, 0, 0, 1, 0, 0},  // END
    };
    // The timing value picks the row, so the rows must keep the order of the values 0, 1 and 2 in
    // the instantiation.
    EXPECT_EQ(imaging, expected[static_cast<size_t>(timing)]);
}

INSTANTIATE_TEST_SUITE_P(Timings, TEFOVImagingTest, ::testing::Values(0, 1, 2));

TEST_F(TEFOVStatesTest, AModuleStateImagesWhileInItOrInTheStepsItIsEnteredAndLeft)
{
    AddModule("M1", {"OFF", "ON"});
    const char* labels[] = {"DUR", "BEG", "END"};
    // One view per timing, added in the order 0, 1, 2, so that FOV(timing) is the view with that
    // timing.
    for (int timing = 0; timing < 3; timing++) {
        DRFOV_t* fov = AddFOV(labels[timing], DR_FOV_CIRCULAR, 10.0);
        fov->imageTiming = timing;
        AddImagingState(fov, DR_STATE_MS, "M1", "ON");
    }
    Start();
    StepAt(0.0);
    TEUpdateModuleState("EXP", "M1", "ON", "Direct MS", TE_SET_BY_ACTION);
    TECheckFOVStates();
    EXPECT_EQ((std::vector<int>{FOV(0)->imaging, FOV(1)->imaging, FOV(2)->imaging}), (std::vector<int>{1, 1, 0}));
    // Clears the record of entering ON before M1 leaves it again; the second check expects BEG at
    // 0 and END at 1.
    TEResetModuleStateChanges();
    TEUpdateModuleState("EXP", "M1", "OFF", "Direct MS", TE_SET_BY_ACTION);
    TECheckFOVStates();
    EXPECT_EQ((std::vector<int>{FOV(0)->imaging, FOV(1)->imaging, FOV(2)->imaging}), (std::vector<int>{0, 0, 1}));
}

// Each described reference that names nothing ends the process with its internal error.
class TEFOVResolutionTest : public TEFOVFixture,
                            public ::testing::WithParamInterface<std::pair<int, void (*)(DRFOV_t*)>> {};

TEST_P(TEFOVResolutionTest, AnUnknownReferenceIsAnInternalError)
{
    AddStateParam("NOUNIT", nullptr, TESignedValue(0));
    AddStateParam("WATTS", "Watts", TESignedValue(0));
    AddStateParam("DEG", "degrees", TESignedValue(0));
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_RECTANGULAR, 20.0, 11, 10.0, 6);
    // The reference is broken before ExpectInitialisationEndsWith completes the description and
    // runs the initialisation, so Start is not called here.
    GetParam().second(fov);
    ExpectInitialisationEndsWith(GetParam().first);
}

// Sets only the type and the parameter name, unlike SetEdge, which also writes the edge's value.
void SpEdge(DRFOVEdge_t* edge, const char* parameter)
{
    edge->type = DR_FOV_SP;
    QUORStringCopy(edge->parameter, sizeof(edge->parameter), parameter);
}

// The unary plus turns each lambda without captures into a plain function pointer, so that every
// pair has the suite's parameter type. Each number is the internal error expected for the
// reference beside it.
INSTANTIATE_TEST_SUITE_P(
    References, TEFOVResolutionTest,
    ::testing::Values(std::make_pair(2062, +[](DRFOV_t* f) { SpEdge(&f->leftEdge, "NONE"); }),
                      std::make_pair(2066,
                                     +[](DRFOV_t* f) {
                                         SpEdge(&f->leftEdge, "DEG");
                                         // The left edge resolves through DEG, so the error has to
                                         // come from the right edge, whose parameter exists but
                                         // has no unit.
                                         SpEdge(&f->rightEdge, "NOUNIT");
                                     }),
                      std::make_pair(2064, +[](DRFOV_t* f) { SpEdge(&f->leftEdge, "WATTS"); }),
                      std::make_pair(2043,
                                     +[](DRFOV_t* f) {
                                         // A constant left edge refers to no parameter, which
                                         // leaves the top edge as the one unresolved reference.
                                         f->leftEdge.type = DR_FOV_CONST;
                                         SpEdge(&f->topEdge, "NONE");
                                     }),
                      std::make_pair(2090, +[](DRFOV_t* f) { TEFOVFixture::AddActiveState(f, DR_STATE_MODE, "NONE"); }),
                      std::make_pair(2093, +[](DRFOV_t* f) { TEFOVFixture::AddImagingState(f, DR_STATE_ACTION, "NONE"); }),
                      std::make_pair(2094, +[](DRFOV_t* f) { TEFOVFixture::AddImagingState(f, DR_STATE_MS, "NONE", "ON"); }),
                      std::make_pair(2099, +[](DRFOV_t* f) {
                          f->roll.type = DR_FOV_MS;
                          QUORStringCopy(f->roll.moduleLabel, sizeof(f->roll.moduleLabel), "NONE");
                      })));

}  // namespace
