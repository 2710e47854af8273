// Look-up and evaluation of binary PCK segments.
#include "PckBinaryModel.h"

#include "ErrorSubsystem.h"
#include "LoadedDafs.h"
#include "SpkChebyshevTypes.h"

#include <string>

namespace spice {

namespace {

constexpr int kChebyshevAnglesType = 2;

} // namespace

// The first covering segment in search order decides alone: if its type is unsupported the call
// fails, and no lower-priority segment is tried. NoData is answered without signalling, unlike
// Error.
LinkStatus binaryPckLink(int classId, double et, FrameLink &link)
{
    // Descriptor: start and stop ET; class ID, reference frame, type, begin, end.
    const DafFile *file = nullptr;
    const DafSegment *segment = nullptr;
    bool found = false;
    const bool searched = findLoadedSegment(
        DafKind::Pck,
        [&](const DafFile &, const DafSegment &s) {
            // The sizes are tested first because the comparisons after them index the descriptor.
            // Both ends of the time span are included.
            return s.doubles.size() >= 2 && s.integers.size() >= 3 && s.integers[0] == classId &&
                   et >= s.doubles[0] && et <= s.doubles[1];
        },
        &file, &segment, &found);
    // The search has already signalled its error here.
    if (!searched) {
        return LinkStatus::Error;
    }
    if (!found) {
        return LinkStatus::NoData;
    }
    const int type = segment->integers[2];
    if (type != kChebyshevAnglesType) {
        signalError("SPICE(PCKTYPENOTSUPP)", "Segment '" + segment->name + "' of the binary PCK " + file->path() +
                                                 " is of type " + std::to_string(type) +
                                                 "; only type 2 is supported.");
        return LinkStatus::Error;
    }
    // Three angles, then their three rates in the same order, already in radians, so they go to
    // eulerLink unconverted.
    double angles[6];
    if (!spkType2State(file->array(*segment), et, angles)) {
        return LinkStatus::Error;
    }
    link = eulerLink(segment->integers[1], angles[0], angles[1], angles[2], angles[3], angles[4], angles[5]);
    return LinkStatus::Found;
}

} // namespace spice
