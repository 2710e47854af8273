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

}

LinkStatus ckFrameLink(const FrameInfo &frame, double et, FrameLink &link)
{
    const int instrument = frame.classId;
    const std::vector<const DafFile *> &files = openedBinaryKernels();
    // Without any segment of the instrument the clock is not needed (nor its kernel).
    if (!hasSegmentsOf(files, instrument)) {
        return LinkStatus::NoData;
    }
    double tick = 0;
    if (!sclkEtToTicks(clockOf(instrument), et, false, tick)) {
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
            link.rate = Matrix3{};
            return LinkStatus::Found;
        }
    }
    return LinkStatus::NoData;
}

}
