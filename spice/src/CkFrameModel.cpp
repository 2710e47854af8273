// Look-up of CK pointing for CK-based frames.
#include "CkFrameModel.h"

#include "BinaryKernelFiles.h"
#include "CkTypePointing.h"
#include "ErrorSubsystem.h"
#include "FrameKernelVariables.h"
#include "SpacecraftClock.h"

#include <string>

namespace spice {

namespace {

constexpr int kCkDoubles = 2;
constexpr int kCkIntegers = 6;

bool isCk(const DafFile &file)
{
    return file.idWord() == "DAF/CK" && file.nd() == kCkDoubles && file.ni() == kCkIntegers;
}

bool hasSegmentsOf(const std::vector<const DafFile *> &files, int instrument)
{
    for (const DafFile *file : files) {
        if (!isCk(*file)) {
            continue;
        }
        for (const DafSegment &segment : file->segments()) {
            if (segment.integers[0] == instrument) {
                return true;
            }
        }
    }
    return false;
}

int clockOf(int instrument)
{
    int clock = 0;
    if (kernelInteger("CK_" + std::to_string(instrument) + "_SCLK", clock)) {
        return clock;
    }
    return instrument / 1000;
}

CkOutcome segmentPointing(int type, const DafArrayView &data, bool hasAngularVelocity, double tick,
                          Matrix3 &cmat)
{
    switch (type) {
    case 1:
        return ckType1Pointing(data, hasAngularVelocity, tick, cmat);
    case 2:
        return ckType2Pointing(data, tick, cmat);
    case 3:
        return ckType3Pointing(data, hasAngularVelocity, tick, cmat);
    case 5:
        return ckType5Pointing(data, tick, cmat);
    case 6:
        return ckType6Pointing(data, tick, cmat);
    default:
        return CkOutcome::Malformed;
    }
}

bool isSupportedType(int type)
{
    return type == 1 || type == 2 || type == 3 || type == 5 || type == 6;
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
        signalError("SPICE(BADSEGMENTDATA)",
                    "The counts stored in " + where + " do not fit the segment's length.");
        break;
    }
}

// Pointing of one segment at the clock value of et; NotCovered also when the clock
// value lies outside the segment's descriptor.
CkOutcome pointingAt(const DafFile &file, const DafSegment &segment, int clock, double et, Matrix3 &cmat)
{
    double tick = 0;
    if (!sclkEtToTicks(clock, et, false, tick)) {
        return CkOutcome::Malformed;
    }
    if (tick < segment.doubles[0] || tick > segment.doubles[1]) {
        return CkOutcome::NotCovered;
    }
    return segmentPointing(segment.integers[2], file.array(segment), segment.integers[3] != 0, tick, cmat);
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

}

LinkStatus ckFrameLink(const FrameInfo &frame, double et, bool withRate, FrameLink &link)
{
    const int instrument = frame.classId;
    const std::vector<const DafFile *> &files = openedBinaryKernels();
    // Without any segment of the instrument the clock is not needed (nor its kernel).
    if (!hasSegmentsOf(files, instrument)) {
        return LinkStatus::NoData;
    }
    const int clock = clockOf(instrument);
    double tick = 0;
    if (!sclkEtToTicks(clock, et, false, tick)) {
        return LinkStatus::Error;
    }
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (!isCk(**file)) {
            continue;
        }
        const std::vector<DafSegment> &segments = (*file)->segments();
        for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
            // Descriptor: start and stop tick; instrument, base frame, type, angular velocity
            // flag, begin, end.
            if (segment->integers[0] != instrument || tick < segment->doubles[0] || tick > segment->doubles[1]) {
                continue;
            }
            const int type = segment->integers[2];
            if (!isSupportedType(type)) {
                signalError("SPICE(CKUNKNOWNDATATYPE)", "Segment '" + segment->name + "' of the CK " +
                                                            (*file)->path() + " is of type " +
                                                            std::to_string(type) + ", which cannot be read.");
                return LinkStatus::Error;
            }
            Matrix3 cmat{};
            const CkOutcome outcome =
                segmentPointing(type, (*file)->array(*segment), segment->integers[3] != 0, tick, cmat);
            if (outcome == CkOutcome::NotCovered) {
                continue;
            }
            if (outcome != CkOutcome::Found) {
                signalSegmentFault(outcome, **file, *segment);
                return LinkStatus::Error;
            }
            link.parent = segment->integers[1];
            link.rotation = cmat;
            link.rate = withRate ? pointingRate(**file, *segment, clock, et, cmat) : Matrix3{};
            return LinkStatus::Found;
        }
    }
    return LinkStatus::NoData;
}

}
