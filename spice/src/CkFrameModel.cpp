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
    case CkOutcome::NonFinite:
        signalError("SPICE(BADSEGMENTDATA)",
                    "A clock time or rate stored in " + where + " is not a finite number.");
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

// Pointing of one segment at a clock value inside its descriptor.
bool pointingAt(const DafFile &file, const DafSegment &segment, double tick, Matrix3 &cmat)
{
    return tick >= segment.doubles[0] && tick <= segment.doubles[1] &&
           segmentPointing(file, segment, tick, cmat) == CkOutcome::Found;
}

// d(cmat)/dt (per second of ephemeris time) from the segment's pointing half a second of the
// clock on either side of the tick, or, where the segment's data end on one side, from one
// and two steps on the other side. The neighbours are taken in clock ticks, so that no epoch
// outside the clock's range is converted.
Matrix3 pointingRate(const DafFile &file, const DafSegment &segment, double tick, double ticksPerSecond,
                     const Matrix3 &atTick)
{
    constexpr double kStepSeconds = 0.5;
    const double step = kStepSeconds * ticksPerSecond;
    Matrix3 before{}, after{};
    const bool haveBefore = pointingAt(file, segment, tick - step, before);
    const bool haveAfter = pointingAt(file, segment, tick + step, after);
    if (haveBefore && haveAfter) {
        return scaled(add(after, scaled(before, -1)), 1 / (2 * kStepSeconds));
    }
    if (!haveBefore && !haveAfter) {
        return Matrix3{};
    }
    const double direction = haveAfter ? 1 : -1;
    const Matrix3 &near = haveAfter ? after : before;
    Matrix3 far{};
    if (pointingAt(file, segment, tick + 2 * direction * step, far)) {
        // Second order: (-3 C(0) + 4 C(h) - C(2h)) / 2h.
        return scaled(add(add(scaled(atTick, -3), scaled(near, 4)), scaled(far, -1)), direction / (2 * kStepSeconds));
    }
    return scaled(add(near, scaled(atTick, -1)), direction / kStepSeconds);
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
    link.rate = Matrix3{};
    if (withRate) {
        double ticksPerSecond = 0;
        if (!sclkTicksPerSecond(clock, et, ticksPerSecond)) {
            return LinkStatus::Error;
        }
        link.rate = pointingRate(*file, *segment, tick, ticksPerSecond, cmat);
    }
    return LinkStatus::Found;
}

} // namespace spice
