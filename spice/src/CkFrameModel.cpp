// Look-up of CK pointing for CK-based frames.
#include "CkFrameModel.h"

#include "CkTypePointing.h"
#include "ErrorSubsystem.h"
#include "FrameKernelVariables.h"
#include "LoadedDafs.h"
#include "SpacecraftClock.h"

#include <string>

namespace spice {

namespace {

// Segment descriptor: start and stop tick; instrument, base frame, type, angular velocity
// flag, begin, end.
enum { kInstrument = 0, kBaseFrame = 1, kType = 2, kRatesFlag = 3 };

// A summary of the CK shape (two times and at least the four leading integers).
bool isCkSummary(const DafSegment &segment)
{
    return segment.doubles.size() >= 2 && segment.integers.size() >= 4;
}

int clockOf(int instrument)
{
    int clock = 0;
    if (kernelInteger("CK_" + std::to_string(instrument) + "_SCLK", clock)) {
        return clock;
    }
    return instrument / 1000;
}

bool isSupportedType(int type)
{
    return type == 1 || type == 2 || type == 3 || type == 5 || type == 6;
}

CkOutcome segmentPointing(const DafFile &file, const DafSegment &segment, double tick, Matrix3 &cmat)
{
    const DafArrayView data = file.array(segment);
    const bool hasAngularVelocity = segment.integers[kRatesFlag] != 0;
    switch (segment.integers[kType]) {
    case 1:
        return ckType1Pointing(data, hasAngularVelocity, tick, cmat);
    case 2:
        return ckType2Pointing(data, tick, cmat);
    case 3:
        return ckType3Pointing(data, hasAngularVelocity, tick, cmat);
    case 5:
        return ckType5Pointing(data, tick, cmat);
    default:
        return ckType6Pointing(data, tick, cmat);
    }
}

void signalSegmentFault(CkOutcome outcome, const DafFile &file, const DafSegment &segment)
{
    const std::string where = "segment '" + segment.name + "' of the CK " + file.path();
    switch (outcome) {
    case CkOutcome::ZeroQuaternion:
        signalError("SPICE(DIVIDEBYZERO)", "The interpolated quaternion of " + where + " has length zero.");
        break;
    case CkOutcome::BadQuaternionSign:
        signalError("SPICE(BADQUATSIGN)", "Neighbouring quaternions of " + where +
                                              " lie on opposite hemispheres; Hermite interpolation needs "
                                              "them on the same one.");
        break;
    default:
        signalError("SPICE(BADSEGMENTDATA)", "The counts stored in " + where + " do not fit the segment's length.");
        break;
    }
}

bool hasSegmentsOf(int instrument, bool &have)
{
    const DafFile *file = nullptr;
    const DafSegment *segment = nullptr;
    return findLoadedSegment(
        DafKind::Ck,
        [&](const DafFile &, const DafSegment &s) { return isCkSummary(s) && s.integers[kInstrument] == instrument; },
        &file, &segment, &have);
}

// Pointing of one segment at et; NotCovered also when the clock value lies outside the
// segment's descriptor.
CkOutcome pointingAt(const DafFile &file, const DafSegment &segment, int clock, double et, Matrix3 &cmat)
{
    double tick = 0;
    if (!sclkEtToTicks(clock, et, false, tick) || tick < segment.doubles[0] || tick > segment.doubles[1]) {
        return CkOutcome::NotCovered;
    }
    return segmentPointing(file, segment, tick, cmat);
}

// d(cmat)/dt from the segment's pointing half a second on either side of et.
Matrix3 pointingRate(const DafFile &file, const DafSegment &segment, int clock, double et, const Matrix3 &atEt)
{
    constexpr double kHalfStep = 0.5;
    Matrix3 before{}, after{};
    const bool haveBefore = pointingAt(file, segment, clock, et - kHalfStep, before) == CkOutcome::Found;
    const bool haveAfter = pointingAt(file, segment, clock, et + kHalfStep, after) == CkOutcome::Found;
    if (haveBefore && haveAfter) {
        return scaled(add(after, scaled(before, -1)), 1 / (2 * kHalfStep));
    }
    if (haveBefore || haveAfter) {
        const Matrix3 &other = haveAfter ? after : before;
        return scaled(add(other, scaled(atEt, -1)), (haveAfter ? 1 : -1) / kHalfStep);
    }
    return Matrix3{};
}

} // namespace

LinkStatus ckFrameLink(const FrameInfo &frame, double et, bool withRate, FrameLink &link)
{
    const int instrument = frame.classId;
    // Without any segment of the instrument the clock is not needed (nor its kernel).
    bool have = false;
    if (!hasSegmentsOf(instrument, have)) {
        return LinkStatus::Error;
    }
    if (!have) {
        return LinkStatus::NoData;
    }
    const int clock = clockOf(instrument);
    double tick = 0;
    if (!sclkEtToTicks(clock, et, false, tick)) {
        return LinkStatus::Error;
    }
    // The first segment, in search order, that covers the tick and yields pointing there (or
    // whose data are faulty).
    Matrix3 cmat{};
    CkOutcome outcome = CkOutcome::NotCovered;
    const DafFile *file = nullptr;
    const DafSegment *segment = nullptr;
    bool found = false;
    const bool searched = findLoadedSegment(
        DafKind::Ck,
        [&](const DafFile &f, const DafSegment &s) {
            if (!isCkSummary(s) || s.integers[kInstrument] != instrument || tick < s.doubles[0] ||
                tick > s.doubles[1]) {
                return false;
            }
            outcome = isSupportedType(s.integers[kType]) ? segmentPointing(f, s, tick, cmat) : CkOutcome::Malformed;
            return outcome != CkOutcome::NotCovered;
        },
        &file, &segment, &found);
    if (!searched) {
        return LinkStatus::Error;
    }
    if (!found) {
        return LinkStatus::NoData;
    }
    if (!isSupportedType(segment->integers[kType])) {
        signalError("SPICE(CKUNKNOWNDATATYPE)", "Segment '" + segment->name + "' of the CK " + file->path() +
                                                    " is of type " + std::to_string(segment->integers[kType]) +
                                                    ", which cannot be read.");
        return LinkStatus::Error;
    }
    if (outcome != CkOutcome::Found) {
        signalSegmentFault(outcome, *file, *segment);
        return LinkStatus::Error;
    }
    link.parent = segment->integers[kBaseFrame];
    link.rotation = cmat;
    link.rate = withRate ? pointingRate(*file, *segment, clock, et, cmat) : Matrix3{};
    return LinkStatus::Found;
}

} // namespace spice
