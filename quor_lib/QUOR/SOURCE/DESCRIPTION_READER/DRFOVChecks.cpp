/*
 * Checks one field of view for consistency and against the modules, modes, actions and parameters
 * of its experiment. DRCheckFOVValues calls DRCheckFOV, which runs the checks in a fixed order and
 * stops at the first that does not pass. The checks report their own messages and hand back a
 * DRFOVOutcome_t, which travels up unchanged and decides whether the closing context line is
 * written. The order matters, because edge angles are computed from view angles and pixel sizes
 * that earlier checks have accepted. Only DRCheckAngleCounts and DRCheckConstEdge change the
 * record.
 */
#include "DRFOVChecks.h"

#include <cmath>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {

// The limit itself is excluded: 179.9 passes and 180.0 is refused. At 180 degrees the half angle
// is 90, whose tangent has no finite value, so no frustum can be built.
const double DR_MAX_VIEW_ANGLE = 180.0;

// Callers in between only compare with DR_FOV_PASSED, so both faults stop the check alike. The two
// are told apart in DRCheckFOVValues alone.
typedef enum {
    DR_FOV_PASSED,
    DR_FOV_FAULT,        // followed by the context line
    DR_FOV_FAULT_ALONE   // the Error says enough
} DRFOVOutcome_t;

// Indexed by edge position, so the order must stay that of DR_EDGE_LEFT to DR_EDGE_TOP.
const char *const DR_EDGE_CONTEXT[DR_NR_OF_EDGES] = {
    "In sub-FOV left edge definition", "In sub-FOV right edge definition", "In sub-FOV bottom edge definition",
    "In sub-FOV top edge definition"};

// The messages of one attitude offset.
struct DROffsetMessages {
    const char *unknownParameter;
    const char *notStateParameter;
    const char *notReal;
    const char *unknownModule;
};

const DROffsetMessages DR_PITCH_MESSAGES = {
    "Unknown FOV pitch state parameter %s", "FOV pitch parameter %s not a state param",
    "FOV pitch parameter %s shall be of REAL type", "Unknown FOV pitch MS module %s"};
const DROffsetMessages DR_YAW_MESSAGES = {
    "Unknown FOV yaw state parameter %s", "FOV yaw parameter %s not a state param",
    "FOV yaw parameter %s shall be of REAL type", "Unknown FOV yaw MS module %s"};
const DROffsetMessages DR_ROLL_MESSAGES = {
    "Unknown FOV roll state parameter %s", "FOV roll parameter %s not a state param",
    "FOV roll parameter %s shall be of REAL type", "Unknown FOV roll MS module %s"};

DRFOVOutcome_t DRFault(const char *error)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    return DR_FOV_FAULT;
}

DRFOVOutcome_t DRFaultWithInfo(const char *error, const char *info)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    return DR_FOV_FAULT;
}

DRFOVOutcome_t DRFaultNaming(const char *format, const char *text)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, text);
    return DR_FOV_FAULT;
}

// An empty name counts as no algorithm. The two tests together demand a name exactly when the type
// is DR_FOV_DYNAMIC.
DRFOVOutcome_t DRCheckAlgorithm(const DRFOV_t *fov)
{
    const int hasAlgorithm = fov->algorithm[0] != '\0';
    if (hasAlgorithm && fov->type != DR_FOV_DYNAMIC) {
        return DRFault("Algorithm only allowed on DYNAMIC type");
    }
    if (!hasAlgorithm && fov->type == DR_FOV_DYNAMIC) {
        return DRFault("Algorithm mandatory for DYNAMIC type");
    }
    return DR_FOV_PASSED;
}

// Looks at the first two slots only. Zero passes here because DRCheckAngleCounts takes it for an
// angle that was not given.
DRFOVOutcome_t DRCheckAngleRanges(const DRFOV_t *fov)
{
    const double *geometric = fov->geometricAngle;
    const double *straylight = fov->straylightAngle;
    if (geometric[0] < 0.0 || geometric[1] < 0.0) {
        return DRFault("Invalid geometric angle, less than zero");
    }
    if (straylight[0] < 0.0 || straylight[1] < 0.0) {
        return DRFault("Invalid straylight angle, less than zero");
    }
    if (geometric[0] >= DR_MAX_VIEW_ANGLE || geometric[1] >= DR_MAX_VIEW_ANGLE) {
        return DRFaultWithInfo("Invalid geometric angle, value >= 180 deg", "Viewing frustum invalid for large angles");
    }
    if (straylight[0] >= DR_MAX_VIEW_ANGLE || straylight[1] >= DR_MAX_VIEW_ANGLE) {
        return DRFaultWithInfo("Invalid straylight angle, value >= 180 deg", "Viewing frustum invalid for large angles");
    }
    return DR_FOV_PASSED;
}

// An angle of 0.0 counts as not given, so the number of angles is judged from which slots are
// nonzero. Both kinds of angle are tested before reporting, so one call can give two errors
// followed by one shared rule line.
DRFOVOutcome_t DRCheckAngleCounts(DRFOV_t *fov)
{
    const double *geometric = fov->geometricAngle;
    const double *straylight = fov->straylightAngle;
    int geometricFits = 1;
    int straylightFits = 1;
    const char *rule = nullptr;
    switch (fov->type) {
    case DR_FOV_CIRCULAR:
        fov->geometricAngle[2] = geometric[0];
        fov->straylightAngle[2] = straylight[0];
        [[fallthrough]];
    case DR_FOV_WIDTH_ONLY:
    case DR_FOV_SQUARE:
        // The geometric angle is mandatory, the straylight angle may be missing. Geometric 30 and
        // 0 fit, 30 and 20 do not.
        geometricFits = geometric[0] != 0.0 && geometric[1] == 0.0;
        straylightFits = straylight[1] == 0.0;
        rule = "Expected one angle";
        break;
    case DR_FOV_RECTANGULAR:
        geometricFits = geometric[0] != 0.0 && geometric[1] != 0.0;
        // Straylight angles come as a pair or not at all: 0 and 0 fit, while 40 and 0 compare
        // false with true and fail.
        straylightFits = (straylight[0] == 0.0) == (straylight[1] == 0.0);
        rule = "Expected two angles";
        break;
    case DR_FOV_DYNAMIC:
        geometricFits = geometric[0] == 0.0 && geometric[1] == 0.0;
        straylightFits = straylight[0] == 0.0 && straylight[1] == 0.0;
        rule = "Expected no angles";
        break;
    // Another type leaves both flags at 1, so the function returns before the null rule could be
    // reported.
    default:
        break;
    }
    if (geometricFits && straylightFits) {
        return DR_FOV_PASSED;
    }
    if (!geometricFits) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid number of geometric angles");
    }
    if (!straylightFits) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid number of straylight angles");
    }
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, rule);
    return DR_FOV_FAULT;
}

int DRHasEdge(const DRFOVEdge_t *edge)
{
    return edge->type != 0;
}

// DRReadSubViewEdges fills the edges in the order left, right, bottom, top. A missing left edge
// therefore means no edges at all, and a present top edge means all four, which is why testing
// single edges is enough here.
DRFOVOutcome_t DRCheckPixelsAndEdges(const DRFOV_t *fov)
{
    const int hasLeft = DRHasEdge(&fov->leftEdge);
    switch (fov->type) {
    case DR_FOV_WIDTH_ONLY:
        if (fov->pixelHeight != 0) {
            return DRFault("Pixel height not allowed on type WIDTH_ONLY");
        }
        if (hasLeft && (!DRHasEdge(&fov->rightEdge) || DRHasEdge(&fov->bottomEdge))) {
            return DRFaultWithInfo("Invalid sub-view edges on type WIDTH_ONLY", "Expected left and right edge definitions");
        }
        return DR_FOV_PASSED;
    case DR_FOV_RECTANGULAR:
        // A single pixel count is stored as the width, so a rectangular view with one count ends
        // here.
        if (fov->pixelWidth != 0 && fov->pixelHeight == 0) {
            return DRFault("Pixel height mandatory when width defined");
        }
        if (hasLeft && !DRHasEdge(&fov->topEdge)) {
            return DRFaultWithInfo("Invalid sub-view edges on type RECTANGULAR", "Expected all four edge definitions here");
        }
        return DR_FOV_PASSED;
    case DR_FOV_SQUARE:
        if (fov->pixelHeight != 0) {
            return DRFault("Pixel height not allowed on type SQUARE");
        }
        if (hasLeft && !DRHasEdge(&fov->topEdge)) {
            return DRFaultWithInfo("Invalid sub-view edges on type SQUARE", "Expected all four edge definitions here");
        }
        return DR_FOV_PASSED;
    case DR_FOV_CIRCULAR:
        if (fov->pixelWidth != 0) {
            return DRFault("No pixel size allowed on type CIRCULAR");
        }
        return hasLeft ? DRFaultWithInfo("Invalid sub-view edges on type CIRCULAR", "No edge definitions allowed here")
                       : DR_FOV_PASSED;
    case DR_FOV_DYNAMIC:
        if (fov->pixelWidth != 0) {
            return DRFault("No pixel size allowed on type DYNAMIC");
        }
        return hasLeft ? DRFaultWithInfo("Invalid sub-view edges on type DYNAMIC", "No edge definitions allowed here")
                       : DR_FOV_PASSED;
    default:
        return DR_FOV_PASSED;
    }
}

// The range of an edge from lo to hi degrees over pixels pixels, and its default angle.
struct DREdgeRange {
    double lo;
    double hi;
    int pixels;
    double defaultAngle;
};

// Only the bottom and top edges of a rectangular view use the second angle and the pixel height; a
// square view uses the first angle and the width throughout. For a rectangular view of 40 by 20
// degrees, left and right range from -20 to 20, bottom and top from -10 to 10, and the top edge
// defaults to 10.
DREdgeRange DRRangeOf(const DRFOV_t *fov, int position)
{
    const int across = position == DR_EDGE_BOTTOM || position == DR_EDGE_TOP;
    const int height = across && fov->type == DR_FOV_RECTANGULAR;
    const double angle = height ? fov->geometricAngle[1] : fov->geometricAngle[0];
    const int pixels = height ? fov->pixelHeight : fov->pixelWidth;
    const double lo = -angle / 2.0;
    const double hi = angle / 2.0;
    const int lowSide = position == DR_EDGE_LEFT || position == DR_EDGE_BOTTOM;
    return DREdgeRange{lo, hi, pixels, lowSide ? lo : hi};
}

// The angle of a pixel edge: the pixel rounded, counted from lo; a pixel below 0 or at or past
// the last takes the default angle, so that the edge stays inside the view.
double DRPixelEdgeAngle(double value, const DREdgeRange *range)
{
    const double pixel = std::trunc(value + 0.5);
    // Raising the pixel to at least 1 makes the test fail for a view of 0 or 1 pixels, which keeps
    // the division by pixels - 1 away from zero.
    if (pixel >= 0.0 && std::fmax(pixel, 1.0) < range->pixels) {
        // Pixel 0 lies on lo and pixel pixels - 1 on hi. With -10 to 10 degrees over 101 pixels,
        // pixel 25 gives -10 + 25 * 20 / 100 = -5 and pixel 100 gives 10; pixel 101 takes the
        // default.
        return range->lo + pixel * (range->hi - range->lo) / (range->pixels - 1);
    }
    return range->defaultAngle;
}

DRFOVOutcome_t DRCheckConstEdge(const DRFOV_t *fov, DRFOVEdge_t *edge, const DREdgeRange *range)
{
    if (QUORCompareLabels(edge->unit, DR_PIXELS)) {
        // Testing the width is enough, because DRCheckPixelsAndEdges has already refused a
        // rectangular view with a width but no height.
        if (fov->pixelWidth == 0) {
            return DRFault("Sub-view pixel value needs FOV pixel size");
        }
        edge->angle = DRPixelEdgeAngle(edge->value, range);
        return DR_FOV_PASSED;
    }
    // Both limits are included. A value outside is not a fault but takes the default of the edge's
    // own side: in a view of 40 degrees a left edge of -25 becomes -20, and so does a left edge of
    // 25.
    const int inside = range->lo <= edge->value && edge->value <= range->hi;
    edge->angle = inside ? edge->value : range->defaultAngle;
    return DR_FOV_PASSED;
}

int DRIsNumericType(const DRParameter_s *parameter)
{
    const int raw = parameter->rawType;
    const int eng = parameter->engType;
    return raw == DR_RAW_UINT || raw == DR_RAW_INT || raw == DR_RAW_REAL || eng == DR_ENG_UINT || eng == DR_ENG_INT ||
           eng == DR_ENG_REAL;
}

// No angle is computed for a state parameter; the tests only establish that it can supply one. The
// lookup must come first, since the later tests read the parameter record.
DRFOVOutcome_t DRCheckStateParameterEdge(const DRFOV_t *fov, const DRFOVEdge_t *edge, const char *experiment)
{
    const DRParameter_s *parameter = DRGetParameterL(experiment, edge->parameter, nullptr);
    if (parameter == nullptr) {
        return DRFaultNaming("Unknown sub-view state parameter %s", edge->parameter);
    }
    if (parameter->stateParameter != DR_STATE_PARAM_YES) {
        return DRFaultNaming("Sub-view parameter %s not a state param", edge->parameter);
    }
    if (!DRIsNumericType(parameter)) {
        DRFaultNaming("Invalid sub-view state param %s value type", edge->parameter);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Param RAW|ENG type must be UINT|INT|REAL");
        return DR_FOV_FAULT;
    }
    if (!parameter->hasUnit) {
        return DRFaultNaming("No unit defined for sub-view parameter %s", edge->parameter);
    }
    if (QUORCompareLabels(parameter->unit, DR_PIXELS)) {
        return fov->pixelWidth == 0 ? DRFault("Pixel parameter unit needs FOV pixel size") : DR_FOV_PASSED;
    }
    // Converting 0.0 is a trial: only the success of the conversion counts, and the converted
    // value is dropped.
    double converted = 0.0;
    if (!QUORConvertValue(parameter->unit, DR_DEGREES, &converted, 0.0)) {
        DRFaultNaming("Incompatible sub-view state param %s unit", edge->parameter);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Found unit %s expected unit %s", parameter->unit, DR_DEGREES);
        return DR_FOV_FAULT;
    }
    return DR_FOV_PASSED;
}

// An edge that was not given passes untouched. On a fault the position line follows the edge's own
// messages and comes before the closing line of DRCheckFOVValues.
DRFOVOutcome_t DRCheckEdges(DRFOV_t *fov, const char *experiment)
{
    for (int position = 0; position < DR_NR_OF_EDGES; position++) {
        DRFOVEdge_t *edge = DRGetFOVEdge(fov, position);
        DRFOVOutcome_t outcome = DR_FOV_PASSED;
        if (edge->type == DR_FOV_CONST) {
            const DREdgeRange range = DRRangeOf(fov, position);
            outcome = DRCheckConstEdge(fov, edge, &range);
        } else if (edge->type == DR_FOV_SP) {
            outcome = DRCheckStateParameterEdge(fov, edge, experiment);
        }
        if (outcome != DR_FOV_PASSED) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, DR_EDGE_CONTEXT[position]);
            return outcome;
        }
    }
    return DR_FOV_PASSED;
}

DRFOVOutcome_t DRCheckModuleStateRef(const DRStateRef_t *reference, const char *experiment)
{
    if (DRGetModuleL(experiment, reference->module) == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown condition module %s for MS %s", reference->module,
                             reference->moduleState);
        return DR_FOV_FAULT;
    }
    if (DRGetModuleStateL(experiment, reference->module, reference->moduleState) == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown condition MS %s in module %s",
                             reference->moduleState, reference->module);
        // This outcome makes DRCheckFOVValues leave out the closing FOV line.
        return DR_FOV_FAULT_ALONE;
    }
    return DR_FOV_PASSED;
}

// Active states name modes and module states; imaging states module states and actions.
DRFOVOutcome_t DRCheckStateRef(const DRStateRef_t *reference, int imaging, const char *experiment)
{
    // A kind that does not belong to the list passes without a lookup; DRReadStateRef has already
    // refused MODE for imaging and ACTION for active states.
    switch (reference->kind) {
    case DR_STATE_MODE:
        if (!imaging && DRGetModeL(experiment, reference->mode) == nullptr) {
            return DRFaultNaming("Unknown condition mode %s", reference->mode);
        }
        return DR_FOV_PASSED;
    case DR_STATE_MS:
        return DRCheckModuleStateRef(reference, experiment);
    case DR_STATE_ACTION:
        if (imaging && DRGetActionL(experiment, reference->action) == nullptr) {
            return DRFaultNaming("Unknown condition action %s", reference->action);
        }
        return DR_FOV_PASSED;
    default:
        return DR_FOV_PASSED;
    }
}

DRFOVOutcome_t DRCheckStateRefs(int count, DRStateRef_t **references, int imaging, const char *experiment)
{
    for (int i = 0; i < count; i++) {
        const DRFOVOutcome_t outcome = DRCheckStateRef(references[i], imaging, experiment);
        if (outcome != DR_FOV_PASSED) {
            return outcome;
        }
    }
    return DR_FOV_PASSED;
}

// A constant offset has nothing to look up, since DRProcessAngle has already stored it in degrees.
// For DR_FOV_MS only the existence of the module is tested.
DRFOVOutcome_t DRCheckOffset(const DRFOVAngle_t *offset, const DROffsetMessages *messages, const char *experiment)
{
    if (offset->type == DR_FOV_MS) {
        return DRGetModuleL(experiment, offset->moduleLabel) == nullptr
                   ? DRFaultNaming(messages->unknownModule, offset->moduleLabel)
                   : DR_FOV_PASSED;
    }
    if (offset->type != DR_FOV_SP) {
        return DR_FOV_PASSED;
    }
    const DRParameter_s *parameter = DRGetParameterL(experiment, offset->parameter, nullptr);
    if (parameter == nullptr) {
        return DRFaultNaming(messages->unknownParameter, offset->parameter);
    }
    if (parameter->stateParameter != DR_STATE_PARAM_YES) {
        return DRFaultNaming(messages->notStateParameter, offset->parameter);
    }
    // Stricter than for a sub-view edge: integer types do not count, but one REAL type of the two
    // is enough.
    if (parameter->rawType != DR_RAW_REAL && parameter->engType != DR_ENG_REAL) {
        return DRFaultNaming(messages->notReal, offset->parameter);
    }
    return DR_FOV_PASSED;
}

DRFOVOutcome_t DRCheckOffsets(const DRFOV_t *fov, const char *experiment)
{
    DRFOVOutcome_t outcome = DRCheckOffset(&fov->pitch, &DR_PITCH_MESSAGES, experiment);
    if (outcome == DR_FOV_PASSED) {
        outcome = DRCheckOffset(&fov->yaw, &DR_YAW_MESSAGES, experiment);
    }
    return outcome == DR_FOV_PASSED ? DRCheckOffset(&fov->roll, &DR_ROLL_MESSAGES, experiment) : outcome;
}

DRFOVOutcome_t DRCheckFOV(DRFOV_t *fov, const char *experiment)
{
    DRFOVOutcome_t outcome = DR_FOV_PASSED;
    // The || chain runs left to right and stops at the first fault, leaving it in outcome.
    // DRCheckEdges must stay behind the angle and pixel checks, whose accepted values it computes
    // with.
    if ((outcome = DRCheckAlgorithm(fov)) != DR_FOV_PASSED || (outcome = DRCheckAngleRanges(fov)) != DR_FOV_PASSED ||
        (outcome = DRCheckAngleCounts(fov)) != DR_FOV_PASSED ||
        (outcome = DRCheckPixelsAndEdges(fov)) != DR_FOV_PASSED ||
        (outcome = DRCheckEdges(fov, experiment)) != DR_FOV_PASSED) {
        return outcome;
    }
    if (fov->straylightDuration < 0.0) {
        return DRFault("Invalid straylight duration, less than zero");
    }
    if ((outcome = DRCheckStateRefs(fov->nrOfActiveStates, fov->activeState, 0, experiment)) != DR_FOV_PASSED ||
        (outcome = DRCheckStateRefs(fov->nrOfImagingStates, fov->imagingState, 1, experiment)) != DR_FOV_PASSED) {
        return outcome;
    }
    return DRCheckOffsets(fov, experiment);
}

}  // namespace

// The position must lie between 0 and DR_NR_OF_EDGES - 1, as it is not tested. The answer points
// into the field of view itself, so writing through it changes the record.
DRFOVEdge_t *DRGetFOVEdge(DRFOV_t *fov, int position)
{
    DRFOVEdge_t *edges[DR_NR_OF_EDGES] = {&fov->leftEdge, &fov->rightEdge, &fov->bottomEdge, &fov->topEdge};
    return edges[position];
}

void DRCheckFOVValues(DRFOV_t *fov, const char *experiment, const char *label)
{
    if (DRCheckFOV(fov, experiment) == DR_FOV_FAULT) {
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In FOV %s in exp %s", label, experiment);
    }
}
