/*
 * Checks how a field of view is validated and how its sub-view edges are turned into angles. The
 * fixture describes an experiment with parameters, a module, a mode and an action, NewFOV adds a
 * view that is valid until the caller's change, and Check runs DRCheckFOVValues on it and returns
 * the messages. A valid view gives no messages but may have values filled in, such as edge angles
 * or the third angle slots. A faulty one gives its fault followed by a context line, with one
 * exception covered by the last test.
 */
#include "DRFOVChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRRecordMemory.h"

namespace {

// The labels F and EXP must match those used in NewFOV and Check, because the expected text is
// compared in full.
const DRMessage DR_FOV_CONTEXT = {DR_INFO, "In FOV F in exp EXP"};

class DRFOVChecksTest : public DRCheckTest {
protected:
    void SetUp() override
    {
        DRCheckTest::SetUp();
        // ANGLE is a valid real state parameter in an angle unit, and the others each miss
        // something: PIXEL is an INT in pixels, PLAIN is no state parameter, NAME is a string and
        // POWER has a unit that is no angle. A test picks the one whose shortcoming it needs, so
        // changing a property here can alter which fault is reported.
        Describe({"Experiment: EXP", "Parameter: ANGLE", "State_parameter: YES", "Raw_type: REAL", "Unit: arcmin",
                  "Default_value: 0", "Parameter: PIXEL", "State_parameter: YES", "Eng_type: INT", "Unit: pixels",
                  "Default_value: 0", "Parameter: PLAIN", "Raw_type: REAL", "Unit: deg", "Parameter: NAME",
                  "State_parameter: YES", "Raw_type: STRING", "Default_value: \"A\"", "Parameter: POWER",
                  "State_parameter: YES", "Raw_type: REAL", "Unit: W", "Default_value: 0", "Module: CAMERA",
                  "Module_state: ON", "Mode: SCIENCE", "Action: SNAP"});
    }

    // A RECTANGULAR field of view of 10 by 6 degrees, changed by the caller.
    DRFOV_t *NewFOV(const std::function<void(DRFOV_t *)> &change = nullptr)
    {
        DRFOV_t *fov = DRAddFOV(DRGetExperimentL("EXP"), "F");
        fov->type = DR_FOV_RECTANGULAR;
        fov->geometricAngle[0] = 10.0;
        fov->geometricAngle[1] = 6.0;
        // The change runs after the defaults, so it can override them. Without the guard, a call
        // with no argument would invoke an empty std::function, which throws.
        if (change) {
            change(fov);
        }
        return fov;
    }

    std::vector<DRMessage> Check(DRFOV_t *fov)
    {
        // The loops below compare complete message lists, so TakeMessages must leave nothing
        // behind for the next case.
        DRCheckFOVValues(fov, "EXP", "F");
        return TakeMessages();
    }

    static void SetEdge(DRFOVEdge_t *edge, double value, const char *unit)
    {
        edge->type = DR_FOV_CONST;
        edge->value = value;
        snprintf(edge->unit, sizeof(edge->unit), "%s", unit);
    }

    static void SetParameterEdge(DRFOVEdge_t *edge, const char *parameter)
    {
        edge->type = DR_FOV_SP;
        snprintf(edge->parameter, sizeof(edge->parameter), "%s", parameter);
    }

    // The kind decides where the first label goes: module, mode or action. The second label
    // matters for DR_STATE_MS alone, so the other kinds pass an empty string. The flag imaging
    // selects which of the view's two lists receives the record.
    static DRStateRef_t *AddState(DRFOV_t *fov, int imaging, int kind, const char *first, const char *second)
    {
        DRStateRef_t *state = DRNewRecord<DRStateRef_t>();
        state->kind = kind;
        snprintf(kind == DR_STATE_MS ? state->module : kind == DR_STATE_MODE ? state->mode : state->action,
                 DR_LABEL_LENGTH, "%s", first);
        snprintf(state->moduleState, sizeof(state->moduleState), "%s", second);
        if (imaging) {
            DRAppendToList(&fov->imagingState, &fov->nrOfImagingStates, state);
        } else {
            DRAppendToList(&fov->activeState, &fov->nrOfActiveStates, state);
        }
        return state;
    }
};

TEST_F(DRFOVChecksTest, ConstantEdgesGetTheirAnglesFromTheCentre)
{
    // Angles are measured from the centre, so 10 by 6 degrees allows -5 to 5 across and -3 to 3
    // upwards; -7 on the left is cut to -5. Pixels count from 0: with a width of 11, pixel 5 is
    // the middle one and gives 0, and 4.6 is rounded to 5 first. A pixel outside the range puts
    // the edge at the limit of its own side, so -3 gives -5 on the left but 5 on the right.
    const struct {
        const char *name;
        int pixelWidth;
        int pixelHeight;
        int position;
        double value;
        const char *unit;
        double angle;
    } cases[] = {
        {"left inside", 0, 0, DR_EDGE_LEFT, -2.0, "degrees", -2.0},
        {"left outside", 0, 0, DR_EDGE_LEFT, -7.0, "degrees", -5.0},
        {"right outside", 0, 0, DR_EDGE_RIGHT, 12.0, "degrees", 5.0},
        {"bottom uses the height", 0, 0, DR_EDGE_BOTTOM, -4.0, "", -3.0},
        {"left pixel", 11, 7, DR_EDGE_LEFT, 5.0, "pixels", 0.0},
        {"left pixel rounded", 11, 7, DR_EDGE_LEFT, 4.6, "pixels", 0.0},
        {"left pixel past the last", 5, 7, DR_EDGE_LEFT, 5.0, "pixels", -5.0},
        {"left negative pixel", 11, 7, DR_EDGE_LEFT, -3.0, "pixels", -5.0},
        {"right negative pixel", 11, 7, DR_EDGE_RIGHT, -3.0, "pixels", 5.0},
        {"top pixel of the height", 11, 7, DR_EDGE_TOP, 3.0, "pixels", 0.0},
    };
    for (const auto &c : cases) {
        DRFOV_t *fov = NewFOV([&](DRFOV_t *f) {
            f->pixelWidth = c.pixelWidth;
            f->pixelHeight = c.pixelHeight;
            // A rectangular view with edges needs all four, so they are first set to a harmless 0
            // degrees. The edge under test must be set after this loop, or it would be
            // overwritten.
            for (int position = 0; position < DR_NR_OF_EDGES; position++) {
                SetEdge(DRGetFOVEdge(f, position), 0.0, "degrees");
            }
            SetEdge(DRGetFOVEdge(f, c.position), c.value, c.unit);
        });
        EXPECT_EQ(Check(fov), std::vector<DRMessage>{}) << c.name;
        EXPECT_DOUBLE_EQ(DRGetFOVEdge(fov, c.position)->angle, c.angle) << c.name;
    }
}

TEST_F(DRFOVChecksTest, CircularViewFillsTheThirdSlotsBeforeCounting)
{
    DRFOV_t *fov = NewFOV([](DRFOV_t *f) {
        f->type = DR_FOV_CIRCULAR;
        // NewFOV put 6 in this slot, and a circular view may have just one angle.
        f->geometricAngle[1] = 0.0;
        f->geometricAngle[0] = 8.0;
        f->straylightAngle[0] = 20.0;
    });
    EXPECT_EQ(Check(fov), std::vector<DRMessage>{});
    // The check copies the single angle from the first slot to the third, for both geometric and
    // straylight angles.
    EXPECT_EQ(fov->geometricAngle[2], 8.0);
    EXPECT_EQ(fov->straylightAngle[2], 20.0);

    // A value in the second slot now counts as a second angle, so the same view fails.
    fov->geometricAngle[1] = 2.0;
    EXPECT_EQ(Check(fov), (std::vector<DRMessage>{{DR_ERROR, "Invalid number of geometric angles"},
                                                  {DR_INFO, "Expected one angle"},
                                                  DR_FOV_CONTEXT}));
}

TEST_F(DRFOVChecksTest, FirstFaultEndsTheCheckWithTheContext)
{
    using Change = std::function<void(DRFOV_t *)>;
    // Each change should break a single rule and leave the checks before it satisfied, since the
    // first fault ends the check. The limit for straylight is inclusive: exactly 180 degrees is
    // already refused.
    const struct {
        const char *name;
        Change change;
        std::vector<DRMessage> messages;  // without the context line
    } cases[] = {
        {"algorithm on a fixed type", [](DRFOV_t *f) { snprintf(f->algorithm, DR_LABEL_LENGTH, "%s", "ALGO"); },
         {{DR_ERROR, "Algorithm only allowed on DYNAMIC type"}}},
        {"dynamic without algorithm",
         [](DRFOV_t *f) {
             f->type = DR_FOV_DYNAMIC;
             // A dynamic view takes no fixed angles, so the defaults are cleared to leave the
             // missing algorithm as the fault.
             f->geometricAngle[0] = f->geometricAngle[1] = 0.0;
         },
         {{DR_ERROR, "Algorithm mandatory for DYNAMIC type"}}},
        {"negative angle", [](DRFOV_t *f) { f->geometricAngle[1] = -1.0; },
         {{DR_ERROR, "Invalid geometric angle, less than zero"}}},
        {"wide straylight", [](DRFOV_t *f) { f->straylightAngle[0] = f->straylightAngle[1] = 180.0; },
         {{DR_ERROR, "Invalid straylight angle, value >= 180 deg"},
          {DR_INFO, "Viewing frustum invalid for large angles"}}},
        {"one straylight angle", [](DRFOV_t *f) { f->straylightAngle[0] = 5.0; },
         {{DR_ERROR, "Invalid number of straylight angles"}, {DR_INFO, "Expected two angles"}}},
        {"width only with both counts wrong",
         [](DRFOV_t *f) {
             // The default angles 10 and 6 are one too many for this type, and the straylight
             // angle sits in the second slot with the first empty. Both counts are reported before
             // the shared hint, so this pair counts as one step of the check.
             f->type = DR_FOV_WIDTH_ONLY;
             f->straylightAngle[1] = 5.0;
         },
         {{DR_ERROR, "Invalid number of geometric angles"},
          {DR_ERROR, "Invalid number of straylight angles"},
          {DR_INFO, "Expected one angle"}}},
        {"pixel width without height", [](DRFOV_t *f) { f->pixelWidth = 10; },
         {{DR_ERROR, "Pixel height mandatory when width defined"}}},
        {"left edge without top",
         [](DRFOV_t *f) {
             SetEdge(&f->leftEdge, 1.0, "degrees");
             SetEdge(&f->rightEdge, 1.0, "degrees");
         },
         {{DR_ERROR, "Invalid sub-view edges on type RECTANGULAR"}, {DR_INFO, "Expected all four edge definitions here"}}},
        {"pixel edge without pixel size",
         [](DRFOV_t *f) {
             // This type needs the left and right edges but not the other two. The left one, in
             // degrees, passes, so the message names the right edge, whose pixels have no FOV
             // pixel width to refer to.
             f->type = DR_FOV_WIDTH_ONLY;
             f->geometricAngle[1] = 0.0;
             SetEdge(&f->leftEdge, 1.0, "degrees");
             SetEdge(&f->rightEdge, 1.0, "pixels");
         },
         {{DR_ERROR, "Sub-view pixel value needs FOV pixel size"}, {DR_INFO, "In sub-FOV right edge definition"}}},
        {"dynamic with pixels",
         [](DRFOV_t *f) {
             f->type = DR_FOV_DYNAMIC;
             // The algorithm is supplied so that the pixel size is the fault reported, not the
             // missing algorithm.
             snprintf(f->algorithm, DR_LABEL_LENGTH, "%s", "ALGO");
             f->geometricAngle[0] = f->geometricAngle[1] = 0.0;
             f->pixelWidth = 4;
         },
         {{DR_ERROR, "No pixel size allowed on type DYNAMIC"}}},
        {"negative straylight duration", [](DRFOV_t *f) { f->straylightDuration = -1.0; },
         {{DR_ERROR, "Invalid straylight duration, less than zero"}}},
        {"unknown active mode", [](DRFOV_t *f) { AddState(f, 0, DR_STATE_MODE, "NONE", ""); },
         {{DR_ERROR, "Unknown condition mode NONE"}}},
        {"unknown active module", [](DRFOV_t *f) { AddState(f, 0, DR_STATE_MS, "LENS", "ON"); },
         {{DR_ERROR, "Unknown condition module LENS for MS ON"}}},
        {"unknown imaging action", [](DRFOV_t *f) { AddState(f, 1, DR_STATE_ACTION, "SHOOT", ""); },
         {{DR_ERROR, "Unknown condition action SHOOT"}}},
        {"pitch not real",
         [](DRFOV_t *f) {
             // PIXEL is a state parameter, so its INT type is what fails here.
             f->pitch.type = DR_FOV_SP;
             snprintf(f->pitch.parameter, DR_LABEL_LENGTH, "%s", "PIXEL");
         },
         {{DR_ERROR, "FOV pitch parameter PIXEL shall be of REAL type"}}},
        {"yaw not a state parameter",
         [](DRFOV_t *f) {
             // PLAIN is of REAL type, so this reaches the rule that it must be a state parameter.
             f->yaw.type = DR_FOV_SP;
             snprintf(f->yaw.parameter, DR_LABEL_LENGTH, "%s", "PLAIN");
         },
         {{DR_ERROR, "FOV yaw parameter PLAIN not a state param"}}},
        {"roll of an unknown module",
         [](DRFOV_t *f) {
             f->roll.type = DR_FOV_MS;
             snprintf(f->roll.moduleLabel, DR_LABEL_LENGTH, "%s", "LENS");
         },
         {{DR_ERROR, "Unknown FOV roll MS module LENS"}}},
    };
    for (const auto &c : cases) {
        // The table is const, so the context line is added to a copy.
        std::vector<DRMessage> expected = c.messages;
        expected.push_back(DR_FOV_CONTEXT);
        EXPECT_EQ(Check(NewFOV(c.change)), expected) << c.name;
    }
}

TEST_F(DRFOVChecksTest, ValidViewsAndReferencesPass)
{
    DRFOV_t *dynamic = NewFOV([](DRFOV_t *f) {
        f->type = DR_FOV_DYNAMIC;
        snprintf(f->algorithm, DR_LABEL_LENGTH, "%s", "ALGO");
        f->geometricAngle[0] = f->geometricAngle[1] = 0.0;
    });
    EXPECT_EQ(Check(dynamic), std::vector<DRMessage>{});

    DRFOV_t *fov = NewFOV([](DRFOV_t *f) {
        f->pixelWidth = 10;
        f->pixelHeight = 6;
        // One edge comes from a parameter in arcmin and the other from one in pixels; the pixel
        // size set above is what makes the second acceptable.
        SetParameterEdge(&f->leftEdge, "ANGLE");
        SetParameterEdge(&f->rightEdge, "PIXEL");
        SetEdge(&f->bottomEdge, 1.0, "degrees");
        SetEdge(&f->topEdge, 2.0, "degrees");
        AddState(f, 0, DR_STATE_MODE, "SCIENCE", "");
        AddState(f, 0, DR_STATE_MS, "CAMERA", "ON");
        // Unknown names pass in two places: an action among the active states here, and a mode
        // among the imaging states below. The opposite pairings, an unknown active mode or imaging
        // action, are faults in the table of the test before.
        AddState(f, 0, DR_STATE_ACTION, "UNCHECKED", "");
        AddState(f, 1, DR_STATE_ACTION, "SNAP", "");
        AddState(f, 1, DR_STATE_MODE, "UNCHECKED", "");
        f->pitch.type = DR_FOV_SP;
        snprintf(f->pitch.parameter, DR_LABEL_LENGTH, "%s", "ANGLE");
        f->roll.type = DR_FOV_MS;
        snprintf(f->roll.moduleLabel, DR_LABEL_LENGTH, "%s", "CAMERA");
    });
    EXPECT_EQ(Check(fov), std::vector<DRMessage>{});
}

TEST_F(DRFOVChecksTest, StateParameterEdgesNeedNumbersInAngleUnits)
{
    const struct {
        const char *parameter;
        int pixelWidth;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"NONE", 10, {{DR_ERROR, "Unknown sub-view state parameter NONE"}}},
        {"PLAIN", 10, {{DR_ERROR, "Sub-view parameter PLAIN not a state param"}}},
        {"NAME", 10,
         {{DR_ERROR, "Invalid sub-view state param NAME value type"},
          {DR_INFO, "Param RAW|ENG type must be UINT|INT|REAL"}}},
        {"PIXEL", 0, {{DR_ERROR, "Pixel parameter unit needs FOV pixel size"}}},
        {"POWER", 10,
         {{DR_ERROR, "Incompatible sub-view state param POWER unit"},
          {DR_INFO, "Found unit W expected unit degrees"}}},
    };
    // A square view takes one angle but four edges. Pixel height stays 0 throughout, and no
    // message about it is expected, whereas a rectangular view with a width must have one.
    for (const auto &c : cases) {
        DRFOV_t *fov = NewFOV([&](DRFOV_t *f) {
            f->type = DR_FOV_SQUARE;
            f->geometricAngle[1] = 0.0;
            f->pixelWidth = c.pixelWidth;
            for (int position = 0; position < DR_NR_OF_EDGES; position++) {
                SetEdge(DRGetFOVEdge(f, position), 0.0, "degrees");
            }
            SetParameterEdge(&f->topEdge, c.parameter);
        });
        std::vector<DRMessage> expected = c.messages;
        // A fault in an edge is followed by two hints, first the edge and then the view, and their
        // order is part of the comparison.
        expected.push_back({DR_INFO, "In sub-FOV top edge definition"});
        expected.push_back(DR_FOV_CONTEXT);
        EXPECT_EQ(Check(fov), expected) << c.parameter;
    }
}

TEST_F(DRFOVChecksTest, UnknownStateOfAKnownModuleEndsTheCheckAlone)
{
    DRFOV_t *fov = NewFOV([](DRFOV_t *f) {
        // CAMERA exists but has no state STANDBY. This fault comes without the context line,
        // unlike an unknown module, which has it. The unknown pitch parameter set below is a
        // second fault that must stay unreported, which shows that the check stopped at the state.
        AddState(f, 1, DR_STATE_MS, "CAMERA", "STANDBY");
        f->pitch.type = DR_FOV_SP;
        snprintf(f->pitch.parameter, DR_LABEL_LENGTH, "%s", "NONE");
    });
    EXPECT_EQ(Check(fov), (std::vector<DRMessage>{{DR_ERROR, "Unknown condition MS STANDBY in module CAMERA"}}));
}

}  // namespace
