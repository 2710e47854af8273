// Keywords of fields of view and areas: directions, shapes, angles with their units, the
// sub-view edges, the states in which a field of view is active or imaging, and its
// attitude offsets.
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRFOVChecks.h"
#include "DRFileReader.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {


// Messages of the sub-view edges, in the order left, right, bottom, top.
const char *const DR_EDGE_INVALID_VALUE[DR_NR_OF_EDGES] = {
    "Invalid FOV sub-view left value %s", "Invalid FOV sub-view right value %s",
    "Invalid FOV sub-view bottom value %s", "Invalid FOV sub-view top value %s"};
const char *const DR_EDGE_NEGATIVE_PIXELS[DR_NR_OF_EDGES] = {
    "Negative left pixel value %s not allowed", "Negative right pixel value %s not allowed",
    "Negative bottom pixel value %s not allowed", "Negative top pixel value %s not allowed"};
const char *const DR_EDGE_INCOMPATIBLE_UNIT[DR_NR_OF_EDGES] = {
    "Incompatible FOV sub-view left unit %s", "Incompatible FOV sub-view right unit %s",
    "Incompatible FOV sub-view bottom unit %s", "Incompatible FOV sub-view top unit %s"};
const char *const DR_EDGE_NO_UNIT[DR_NR_OF_EDGES] = {
    "No explicit unit defined for left value", "No explicit unit defined for right value",
    "No explicit unit defined for bottom value", "No explicit unit defined for top value"};

// Gives a CONST edge without unit the unit written on a later edge; answers 0 after the
// message of a negative pixel value.
int DRTakeWrittenUnit(DRFOVEdge_t *edge, int position, const char *unit)
{
    if (QUORCompareLabels(unit, DR_PIXELS)) {
        // Pixels count from 0, so a sign that is allowed in degrees becomes an error once the unit
        // turns out to be pixels. The edge holds only the number, so the text for the message is
        // made from it.
        if (edge->value < 0.0) {
            char text[QUOR_REAL_TEXT_LENGTH];
            QUORFormatGeneralValue(text, edge->value);
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, DR_EDGE_NEGATIVE_PIXELS[position], text);
            return 0;
        }
        QUORStringCopy(edge->unit, sizeof(edge->unit), DR_PIXELS);
        return 1;
    }
    // The result needs no test here: DRReadConstEdge has already converted another value from this
    // same unit. The old number is passed by value, so it may be overwritten in place.
    QUORConvertValue(unit, DR_DEGREES, &edge->value, edge->value);
    QUORStringCopy(edge->unit, sizeof(edge->unit), DR_DEGREES);
    return 1;
}

// Carries a written unit back along the chain top, bottom, right, left.
int DRCarryUnitBack(DRFOV_t *fov, int position, const char *unit)
{
    // Stops at the first edge that is not constant or already has a unit. With units on the second
    // and fourth of four constants, the second gives its unit to the first; later the fourth gives
    // its unit to the third and stops at the second.
    for (int before = position - 1; before >= 0; before--) {
        DRFOVEdge_t *edge = DRGetFOVEdge(fov, before);
        if (edge->type != DR_FOV_CONST || edge->unit[0] != '\0') {
            return 1;
        }
        if (!DRTakeWrittenUnit(edge, before, unit)) {
            return 0;
        }
    }
    return 1;
}

// A CONST edge value; answers 0 after its message.
int DRReadConstEdge(DRFOV_t *fov, int position, const DRLineItem_t *item)
{
    DRFOVEdge_t *edge = DRGetFOVEdge(fov, position);
    double value = 0.0;
    if (!QUORCheckIfReal(item->text, &value)) {
        DRReportItemError(item, DR_EDGE_INVALID_VALUE[position], item->text);
        return 0;
    }
    // The number is kept as written with an empty unit. A later edge on the line may supply the
    // unit; if none does, DRProcessSubView reports the edge.
    if (!item->hasUnit) {
        edge->value = value;
        return 1;
    }
    // Pixels stay unconverted, because their angle depends on the view's angles and pixel size;
    // DRCheckConstEdge computes it when the whole view is checked.
    if (QUORCompareLabels(item->unit, DR_PIXELS)) {
        if (value < 0.0) {
            DRReportItemError(item, DR_EDGE_NEGATIVE_PIXELS[position], item->text);
            return 0;
        }
        edge->value = value;
        QUORStringCopy(edge->unit, sizeof(edge->unit), DR_PIXELS);
    } else {
        double degrees = value;
        if (!QUORConvertValue(item->unit, DR_DEGREES, &degrees, value)) {
            DRReportItemError(item, DR_EDGE_INCOMPATIBLE_UNIT[position], item->unit);
            return 0;
        }
        edge->value = degrees;
        QUORStringCopy(edge->unit, sizeof(edge->unit), DR_DEGREES);
    }
    // Passes the unit as written, not the stored DR_DEGREES, because the earlier edges still hold
    // numbers in the written unit and must go through the same conversion.
    return DRCarryUnitBack(fov, position, item->unit);
}

// Reads the edges of one sub-view line; answers the number of edges, or -1 when a faulty
// edge stopped the line (after its message).
int DRReadSubViewEdges(DRFOV_t *fov, int nrOfItems, DRLineItem_t **items)
{
    // next counts items and position counts edges; they drift apart because a type word takes an
    // item of its own. Two edges with a type word each use four items.
    int next = 0;
    int position = 0;
    for (; position < DR_NR_OF_EDGES && next < nrOfItems; position++) {
        int type = DR_FOV_CONST;
        if (items[next]->isLabel && DRCheckEnumeration(items[next]->text, DR_ENUM_FOV_EDGE_TYPE, &type)) {
            next++;
        }
        // The end is tested again because the type word may have been the last item.
        if (next >= nrOfItems || !DRCheckIfLabelItem(items[next], 1)) {
            return -1;
        }
        const DRLineItem_t *value = items[next++];
        // The edge is cleared so that nothing from an earlier sub-view line survives;
        // DRCarryUnitBack takes an empty unit for one not yet written. The type is set before the
        // value is read, because that function also tests the type of the earlier edges.
        DRFOVEdge_t *edge = DRGetFOVEdge(fov, position);
        *edge = DRFOVEdge_t{};
        edge->type = type;
        if (type == DR_FOV_SP) {
            if (!DRCheckIfHasUnit(value, 1)) {
                return -1;
            }
            QUORStringCopy(edge->parameter, sizeof(edge->parameter), value->text);
        } else if (!DRReadConstEdge(fov, position, value)) {
            return -1;
        }
    }
    return position;
}

void DRProcessSubView(DRFOV_t *fov, int nrOfItems, DRLineItem_t **items)
{
    // With -1 the loop below does not run, so a faulty edge gets no second message about units.
    int edges = DRReadSubViewEdges(fov, nrOfItems, items);
    for (int position = 0; position < edges; position++) {
        // This test must wait for the end of the line, and units travel backward only: in -5
        // followed by 5 degrees the first edge takes its unit from the second, while -5 degrees
        // followed by a bare 5 leaves the second without one. The unit of a DR_FOV_SP edge comes
        // from its parameter and is tested in DRCheckStateParameterEdge.
        if (DRGetFOVEdge(fov, position)->type == DR_FOV_CONST && DRGetFOVEdge(fov, position)->unit[0] == '\0') {
            DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, DR_EDGE_NO_UNIT[position]);
            return;
        }
    }
}

// Reads an "FOV state" word with its labels from items[*next]; answers 0 to stop the line.
int DRReadStateRef(const char *keyword, int imaging, int nrOfItems, DRLineItem_t **items, int *next,
                   DRStateRef_t *reference)
{
    const DRLineItem_t *word = items[*next];
    int kind = 0;
    if (!DRCheckEnumeration(word->text, DR_ENUM_FOV_STATE, &kind)) {
        DRSetExplicitLineNumber(word->lineNumber);
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid FOV state %s on keyword %s", word->text,
                             keyword);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE,
                      imaging ? "FOV imaging state shall be <MS|ACTION>" : "FOV active state shall be <MODE|MS>");
        return 0;
    }
    if (kind == (imaging ? DR_STATE_MODE : DR_STATE_ACTION)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                            imaging ? "Keyword %s state MODE not allowed" : "Keyword %s state ACTION not allowed",
                            keyword);
        return 0;
    }
    int needed = kind == DR_STATE_MS ? 2 : 1;
    // The last label sits at *next + needed and must be inside the line. An MS word at item 0
    // needs items 1 and 2: with 3 items the test 2 >= 3 is false and the state is read, with 2
    // items it is refused.
    if (*next + needed >= nrOfItems) {
        const char *format = kind == DR_STATE_MS     ? "Keyword %s state MS expects 2 labels"
                             : kind == DR_STATE_MODE ? "Keyword %s state MODE expects 1 label"
                                                     : "Keyword %s state ACTION expects 1 label";
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, keyword);
        return 0;
    }
    reference->kind = kind;
    const char *first = items[*next + 1]->text;
    if (kind == DR_STATE_MS) {
        QUORStringCopy(reference->module, sizeof(reference->module), first);
        QUORStringCopy(reference->moduleState, sizeof(reference->moduleState), items[*next + 2]->text);
    } else if (kind == DR_STATE_MODE) {
        QUORStringCopy(reference->mode, sizeof(reference->mode), first);
    } else {
        QUORStringCopy(reference->action, sizeof(reference->action), first);
    }
    *next += 1 + needed;
    return 1;
}

// FOV_active and FOV_imaging. A state that lacks its labels is not kept.
void DRProcessStateList(int keyword, int nrOfItems, DRLineItem_t **items, int *count, DRStateRef_t ***list)
{
    // The former list is released first, so a repeated keyword replaces its states instead of
    // adding to them.
    DRFreeList(list, count, DRFreePlainRecord<DRStateRef_t>);
    int imaging = keyword == DR_KW_FOV_IMAGING;
    int next = 0;
    // DRReadStateRef moves next past the word and its labels: an MS state followed by a MODE state
    // takes next from 0 to 3 to 5.
    while (next < nrOfItems) {
        DRStateRef_t reference = {};
        if (!DRReadStateRef(DRDataKeyword[keyword].name, imaging, nrOfItems, items, &next, &reference)) {
            return;
        }
        // The record is created only once the state is complete, so a refused state leaves nothing
        // to free. States read before it stay in the list.
        DRStateRef_t *entry = DRNewRecord<DRStateRef_t>();
        *entry = reference;
        DRAppendToList(list, count, entry);
    }
}

// FOV_pitch, FOV_yaw and FOV_roll.
void DRProcessAngle(int keyword, int nrOfItems, DRLineItem_t **items, DRFOVAngle_t *angle)
{
    static const char *const invalidValue[] = {"Invalid FOV pitch value %s", "Invalid FOV yaw value %s",
                                               "Invalid FOV roll value %s"};
    static const char *const incompatibleUnit[] = {
        "Incompatible FOV pitch unit %s", "Incompatible FOV yaw unit %s", "Incompatible FOV roll unit %s"};
    // Relies on the pitch, yaw and roll keywords being numbered consecutively, in the order of the
    // two message tables.
    int which = keyword - DR_KW_FOV_PITCH;
    int type = DR_FOV_CONST;
    int next = 0;
    // A single item is a constant value; with more, the first is the type word and the second the
    // value or label.
    if (nrOfItems > 1) {
        DRCheckEnumeration(items[0]->text, DR_ENUM_FOV_ANGLE_TYPE, &type);
        next = 1;
    }
    const DRLineItem_t *item = items[next];
    if (!DRCheckIfLabelItem(item, 1)) {
        return;
    }
    if (type == DR_FOV_SP || type == DR_FOV_MS) {
        if (!DRCheckIfHasUnit(item, 1)) {
            return;
        }
        *angle = DRFOVAngle_t{};
        angle->type = type;
        // The target is reached through a pointer, so sizeof would give the size of the pointer;
        // the length has to be named.
        char *field = type == DR_FOV_SP ? angle->parameter : angle->moduleLabel;
        QUORStringCopy(field, DR_LABEL_LENGTH, item->text);
        return;
    }
    double value = 0.0;
    if (!QUORCheckIfReal(item->text, &value)) {
        DRReportItemError(item, invalidValue[which], item->text);
        return;
    }
    double degrees = value;
    if (!QUORConvertValue(item->hasUnit ? item->unit : "", DR_DEGREES, &degrees, value)) {
        DRReportItemError(item, incompatibleUnit[which], item->unit);
        return;
    }
    *angle = DRFOVAngle_t{};
    // The old offset is replaced only after all tests have passed, so a refused line leaves it as
    // it was.
    angle->type = DR_FOV_CONST;
    angle->value = degrees;
}

void DRProcessPixels(DRFOV_t *fov, int nrOfItems, DRLineItem_t **items)
{
    int32_t width = 0;
    QUORCheckIfInt(items[0]->text, &width);
    fov->pixelWidth = width;
    if (width < 1) {
        DRReportItemError(items[0], "Invalid geometric pixel width %s", items[0]->text);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Pixel value shall be a positive value");
    }
    // One count is accepted here. Whether the type needs or forbids a height is decided in
    // DRCheckPixelsAndEdges.
    if (nrOfItems < 2) {
        return;
    }
    int32_t height = 0;
    QUORCheckIfInt(items[1]->text, &height);
    fov->pixelHeight = height;
    if (height < 1) {
        DRReportItemError(items[1], "Invalid geometric pixel height %s", items[1]->text);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Pixel value shall be a positive value");
    }
}

// Values of a keyword into consecutive slots, in the keyword's unit.
void DRReadValues(int keyword, int nrOfItems, DRLineItem_t **items, double *slots)
{
    // The slots must have room for nrOfItems values. Slots beyond the last item keep what they
    // held.
    for (int i = 0; i < nrOfItems; i++) {
        slots[i] = DRKeywordValue(keyword, 0, items[i]);
    }
}

void DRProcessAlgorithm(DRFOV_t *fov, int nrOfItems, DRLineItem_t **items)
{
    QUORStringCopy(fov->algorithm, sizeof(fov->algorithm), items[0]->text);
    // At most two parameters follow the name: item 1 goes to slot 0 and item 2 to slot 1, and
    // later items are ignored.
    for (int i = 1; i < nrOfItems && i <= 2; i++) {
        QUORCheckIfReal(items[i]->text, &fov->algorithmParam[i - 1]);
    }
}

void DROpenFOV(int nrOfItems, DRLineItem_t **items)
{
    DRFOV_t *fov = static_cast<DRFOV_t *>(DRAddRecord(DR_RECORD_FOV, DRCurrentExperiment, items[0]->text));
    QUORStringCopy(fov->description, sizeof(fov->description), nrOfItems > 1 ? items[1]->text : "");
    // The FOV keywords that follow write into this record until the next view is opened.
    DRCurrentFOV = fov;
}

void DROpenArea(int nrOfItems, DRLineItem_t **items)
{
    DRArea_t *area = static_cast<DRArea_t *>(DRAddRecord(DR_RECORD_AREA, DRCurrentExperiment, items[0]->text));
    QUORStringCopy(area->description, sizeof(area->description), nrOfItems > 1 ? items[1]->text : "");
    DRCurrentArea = area;
}

void DRProcessAreaKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    DRArea_t *area = DRCurrentArea;
    switch (keyword) {
    case DR_KW_AREA:
        DROpenArea(nrOfItems, items);
        break;
    case DR_KW_AREA_ORIENTATION:
        DRReadValues(keyword, nrOfItems, items, area->orientation);
        break;
    case DR_KW_AREA_LIGHTING_ANGLE:
        area->lightingAngle = DRKeywordValue(keyword, 0, items[0]);
        break;
    case DR_KW_AREA_LIGHTING_DURATION:
        area->lightingDuration = DRKeywordValue(keyword, 0, items[0]);
        break;
    default:
        break;
    }
}

} // namespace

void DRProcessFOVKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Handled before DRCurrentFOV is fetched, because opening a view replaces it.
    if (keyword == DR_KW_FOV) {
        DROpenFOV(nrOfItems, items);
        return;
    }
    // Area keywords pass through here too and do not use fov; the FOV keywords need a view opened
    // before them.
    DRFOV_t *fov = DRCurrentFOV;
    switch (keyword) {
    case DR_KW_FOV_LOOKAT:
        DRReadValues(keyword, nrOfItems, items, fov->lookAt);
        break;
    case DR_KW_FOV_UPVECTOR:
        DRReadValues(keyword, nrOfItems, items, fov->upVector);
        break;
    case DR_KW_FOV_TYPE:
        // The type is only stored. Angles, pixels and edges are matched with it later by
        // DRCheckFOVValues, so these keywords need no order among themselves.
        DRCheckEnumeration(items[0]->text, DR_ENUM_FOV_TYPE, &fov->type);
        break;
    case DR_KW_FOV_ALGORITHM:
        DRProcessAlgorithm(fov, nrOfItems, items);
        break;
    case DR_KW_FOV_GEOMETRIC_ANGLES:
        // Must run before DRReadValues, which turns the items into numbers.
        DRCompleteUnits(nrOfItems, items);
        DRReadValues(keyword, nrOfItems, items, fov->geometricAngle);
        break;
    case DR_KW_FOV_GEOMETRIC_PIXELS:
        DRProcessPixels(fov, nrOfItems, items);
        break;
    case DR_KW_FOV_SUB_VIEW:
        DRProcessSubView(fov, nrOfItems, items);
        break;
    case DR_KW_FOV_STRAYLIGHT_ANGLES:
        DRCompleteUnits(nrOfItems, items);
        DRReadValues(keyword, nrOfItems, items, fov->straylightAngle);
        break;
    case DR_KW_FOV_STRAYLIGHT_DURATION:
        fov->straylightDuration = DRKeywordValue(keyword, 0, items[0]);
        break;
    case DR_KW_FOV_ACTIVE:
        DRProcessStateList(keyword, nrOfItems, items, &fov->nrOfActiveStates, &fov->activeState);
        break;
    case DR_KW_FOV_IMAGE_TIMING:
        DRCheckEnumeration(items[0]->text, DR_ENUM_FOV_TIMING, &fov->imageTiming);
        break;
    case DR_KW_FOV_IMAGING:
        DRProcessStateList(keyword, nrOfItems, items, &fov->nrOfImagingStates, &fov->imagingState);
        break;
    case DR_KW_FOV_PITCH:
        DRProcessAngle(keyword, nrOfItems, items, &fov->pitch);
        break;
    case DR_KW_FOV_YAW:
        DRProcessAngle(keyword, nrOfItems, items, &fov->yaw);
        break;
    case DR_KW_FOV_ROLL:
        DRProcessAngle(keyword, nrOfItems, items, &fov->roll);
        break;
    default:
        DRProcessAreaKeyword(keyword, nrOfItems, items);
        break;
    }
}
