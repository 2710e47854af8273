// Look-up and evaluation of binary PCK segments.
#include "PckBinaryModel.h"

#include "BinaryKernelFiles.h"
#include "ErrorSubsystem.h"
#include "SpkChebyshevTypes.h"

#include <string>

namespace spice {

namespace {

constexpr int kPckDoubles = 2;
constexpr int kPckIntegers = 5;
constexpr int kChebyshevAnglesType = 2;

bool isBinaryPck(const DafFile &file)
{
    return (file.idWord() == "DAF/PCK" || file.idWord() == "NAIF/DAF") && file.nd() == kPckDoubles &&
           file.ni() == kPckIntegers;
}

}

LinkStatus binaryPckLink(int classId, double et, FrameLink &link)
{
    const std::vector<const DafFile *> &files = openedBinaryKernels();
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (!isBinaryPck(**file)) {
            continue;
        }
        const std::vector<DafSegment> &segments = (*file)->segments();
        for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
            // Descriptor: start and stop ET; class ID, reference frame, type, begin, end.
            if (segment->integers[0] != classId || et < segment->doubles[0] || et > segment->doubles[1]) {
                continue;
            }
            const int type = segment->integers[2];
            if (type != kChebyshevAnglesType) {
                signalError("SPICE(PCKTYPENOTSUPP)", "Segment '" + segment->name + "' of the binary PCK " +
                                                         (*file)->path() + " is of type " + std::to_string(type) +
                                                         "; only type 2 is supported.");
                return LinkStatus::Error;
            }
            double angles[6];
            if (!spkType2State((*file)->array(*segment), et, angles)) {
                return LinkStatus::Error;
            }
            link = eulerLink(segment->integers[1], angles[0], angles[1], angles[2], angles[3], angles[4], angles[5]);
            return LinkStatus::Found;
        }
    }
    return LinkStatus::NoData;
}

}
