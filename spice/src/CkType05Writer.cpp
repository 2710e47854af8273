// ckw05_c: appending a type 5 segment (interpolated quaternions, four subtypes) to a CK.
#include "DafWriteHandles.h"
#include "DafWriter.h"
#include "ErrorSubsystem.h"
#include "FrameCodes.h"

#include "SpiceUsr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kCkType = 5;
// The messages in argumentsValid() spell out 23 and 40 as plain text, so a change to this limit or
// to kSegmentIdLength has to be made there too.
constexpr int kMaximumDegree = 23;
constexpr std::size_t kSegmentIdLength = 40;
// ckType5Pointing() computes the directory lengths as (count - 1) / 100, so another spacing here
// would make it reject the segment as malformed.
constexpr int kDirectorySpacing = 100;

// Words per packet: 8 is a quaternion and its derivative, 14 adds angular velocity and its
// derivative, and 7 is a quaternion and angular velocity. The default also takes in unknown
// subtypes, so argumentsValid() checks the subtype before it calls this.
int packetSize(SpiceCK05Subtype subtype)
{
    switch (subtype) {
    case C05TP0: return 8;
    case C05TP1: return 4;
    case C05TP2: return 14;
    default: return 7;
    }
}

// Hermite subtypes use both values and derivatives: their window is half the point count.
int windowSize(SpiceCK05Subtype subtype, int degree)
{
    // Degree 7 gives a window of (7 + 1) / 2 = 4 packets for a Hermite subtype and 8 for a
    // Lagrange one.
    return subtype == C05TP0 || subtype == C05TP2 ? (degree + 1) / 2 : degree + 1;
}

bool strictlyIncreasing(const double *values, int count)
{
    for (int i = 1; i < count; ++i) {
        // The negated comparison refuses equal neighbours and also a NaN, for which every ordering
        // test is false. A list of one value passes.
        if (!(values[i] > values[i - 1])) {
            return false;
        }
    }
    return true;
}

// Every 100th value of a list (the 100th, 200th, ...), leaving out the last value.
void appendDirectory(const double *values, int count, std::vector<double> *out)
{
    // Stopping at count - 1 gives (count - 1) / 100 entries: none for 100 values, one for 101 or
    // 200, two for 201.
    for (int i = kDirectorySpacing; i <= count - 1; i += kDirectorySpacing) {
        out->push_back(values[i - 1]);
    }
}

bool segmentIdTooLong(const std::string &segid)
{
    // Trailing blanks do not count towards the length. The index is 0-based, so a last non-blank
    // at 40 means 41 characters and is refused; an empty or all-blank identifier passes.
    const std::size_t last = segid.find_last_not_of(' ');
    return last != std::string::npos && last >= kSegmentIdLength;
}

bool printable(const std::string &segid)
{
    return std::all_of(segid.begin(), segid.end(), [](char c) {
        const unsigned char code = static_cast<unsigned char>(c);
        return code >= 32 && code <= 126;
    });
}

// The argument checks of the toolkit, in its order; the first failure is signalled.
bool argumentsValid(SpiceCK05Subtype subtyp, SpiceInt degree, SpiceDouble begtim, SpiceDouble endtim,
                    ConstSpiceChar *ref, const std::string &segid, SpiceInt n, ConstSpiceDouble sclkdp[],
                    const void *packts, SpiceDouble rate, SpiceInt nints, ConstSpiceDouble starts[], int *frame)
{
    using spice::signalError;
    // Both counts are checked before any array is read, because sclkdp[0] is used below without a
    // further test.
    if (n < 1) {
        signalError("SPICE(TOOFEWPACKETS)", "At least 1 packet is required; the number of packets is " +
                                                std::to_string(n) + ".");
        return false;
    }
    if (nints <= 0) {
        signalError("SPICE(INVALIDNUMINTS)", "The number of interpolation intervals, " + std::to_string(nints) +
                                                 ", must be positive.");
        return false;
    }
    if (sclkdp == nullptr || packts == nullptr || starts == nullptr) {
        signalError("SPICE(NULLPOINTER)", "The clock times, packets or interval starts are missing.");
        return false;
    }
    *frame = spice::frameCodeFromName(ref);
    // A frame code of 0 means the name is unknown. The caller's frame is already set at this
    // point, so it holds a value even when a later check fails.
    if (*frame == 0) {
        signalError("SPICE(INVALIDREFFRAME)", "The reference frame " + std::string(ref) + " is not recognised.");
        return false;
    }
    if (segmentIdTooLong(segid)) {
        signalError("SPICE(SEGIDTOOLONG)", "The segment identifier '" + segid + "' is longer than 40 characters.");
        return false;
    }
    if (!printable(segid)) {
        signalError("SPICE(NONPRINTABLECHARS)", "The segment identifier holds non-printing characters.");
        return false;
    }
    if (sclkdp[0] < 0) {
        signalError("SPICE(INVALIDSCLKTIME)",
                    "The first clock time, " + spice::formatErrorDouble(sclkdp[0]) + ", is negative.");
        return false;
    }
    // This has to come before the search for the interval starts, since binary_search needs sorted
    // clock times.
    if (!strictlyIncreasing(sclkdp, n)) {
        signalError("SPICE(TIMESOUTOFORDER)", "The clock times are not strictly increasing.");
        return false;
    }
    if (!strictlyIncreasing(starts, nints)) {
        signalError("SPICE(TIMESOUTOFORDER)", "The interpolation interval start times are not strictly increasing.");
        return false;
    }
    for (int i = 0; i < nints; ++i) {
        // A start must equal a clock time exactly; there is no tolerance. With times 10, 20, 30 a
        // start of 20 is accepted and 20.5 is refused.
        if (!std::binary_search(sclkdp, sclkdp + n, starts[i])) {
            signalError("SPICE(INVALIDSTARTTIME)", "The interval start time " + spice::formatErrorDouble(starts[i]) +
                                                       " is not one of the clock times.");
            return false;
        }
    }
    if (subtyp < C05TP0 || subtyp > C05TP3) {
        signalError("SPICE(NOTSUPPORTED)",
                    "CK type 5 subtype " + std::to_string(static_cast<int>(subtyp)) + " is not supported.");
        return false;
    }
    const double *packets = static_cast<const double *>(packts);
    const int size = packetSize(subtyp);
    for (int i = 0; i < n; ++i) {
        // The index is widened before the multiplication because the product can exceed an int:
        // 200 million packets of 14 words are 2.8 billion words.
        const double *q = packets + static_cast<std::ptrdiff_t>(i) * size;
        // The quaternion is the first four words in each subtype. Only an exactly zero one is
        // refused; its length is not otherwise tested.
        if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0) {
            signalError("SPICE(ZEROQUATERNION)", "The quaternion of packet " + std::to_string(i + 1) + " is zero.");
            return false;
        }
    }
    if (degree < 1 || degree > kMaximumDegree) {
        signalError("SPICE(INVALIDDEGREE)", "The interpolation degree " + std::to_string(degree) +
                                                " is outside the range 1 to 23.");
        return false;
    }
    // The window must be even: a Hermite degree of 5 gives 3 and is refused, 7 gives 4 and passes.
    // A Lagrange degree of 4 gives 5 and is refused.
    if (windowSize(subtyp, degree) % 2 != 0) {
        signalError("SPICE(INVALIDDEGREE)", "The interpolation degree " + std::to_string(degree) +
                                                " gives an odd window size for this subtype.");
        return false;
    }
    if (endtim < begtim) {
        signalError("SPICE(BADDESCRTIMES)", "The segment end time precedes its begin time.");
        return false;
    }
    // Both ends count as inside, so a segment whose begin and end times are equal is accepted if a
    // clock time falls exactly there.
    if (std::none_of(sclkdp, sclkdp + n, [&](double t) { return t >= begtim && t <= endtim; })) {
        signalError("SPICE(EMPTYSEGMENT)", "No clock time lies between the segment's begin and end times.");
        return false;
    }
    if (rate == 0) {
        signalError("SPICE(INVALIDVALUE)", "The clock rate is zero.");
        return false;
    }
    return true;
}

} // namespace

// Checks all arguments first, then builds the whole segment in memory and hands it to the writer
// in a single addArray() call, so a refused argument adds nothing to the file.
extern "C" void ckw05_c(SpiceInt handle, SpiceCK05Subtype subtyp, SpiceInt degree, SpiceDouble begtim,
                        SpiceDouble endtim, SpiceInt inst, ConstSpiceChar *ref, SpiceBoolean avflag,
                        ConstSpiceChar *segid, SpiceInt n, ConstSpiceDouble sclkdp[], const void *packts,
                        SpiceDouble rate, SpiceInt nints, ConstSpiceDouble starts[])
{
    if (return_c()) {
        return;
    }
    spice::CheckIn trace("ckw05_c");
    // This runs before argumentsValid(), where both pointers are turned into std::string.
    if (spice::badInputString(ref, "ref") || spice::badInputString(segid, "segid")) {
        return;
    }
    int frame = 0;
    if (!argumentsValid(subtyp, degree, begtim, endtim, ref, segid, n, sclkdp, packts, rate, nints, starts, &frame)) {
        return;
    }
    spice::DafWriter *writer = spice::dafWriterForHandle(handle);
    if (writer == nullptr) {
        return;
    }
    // Packets, epochs and their directory, interval starts and their directory, then the rate,
    // subtype, window size, interval count and packet count.
    const double *packets = static_cast<const double *>(packts);
    // For 101 packets of subtype 1 and one interval the list grows to 404 packet words, 101
    // epochs, 1 directory entry, 1 start, no start directory and 5 closing words: 512 in all, the
    // length ckType5Pointing() recomputes from the counts.
    std::vector<double> elements(packets, packets + static_cast<std::ptrdiff_t>(n) * packetSize(subtyp));
    elements.insert(elements.end(), sclkdp, sclkdp + n);
    appendDirectory(sclkdp, n, &elements);
    elements.insert(elements.end(), starts, starts + nints);
    appendDirectory(starts, nints, &elements);
    // ckType5Pointing() finds these five words by counting back from the end of the segment, so
    // their order is fixed and nothing may follow them.
    elements.push_back(rate);
    elements.push_back(static_cast<double>(subtyp));
    elements.push_back(static_cast<double>(windowSize(subtyp, degree)));
    elements.push_back(static_cast<double>(nints));
    elements.push_back(static_cast<double>(n));
    // avflag only sets the flag in the descriptor; the packet layout depends on the subtype alone.
    writer->addArray({begtim, endtim}, {inst, frame, kCkType, avflag ? 1 : 0}, segid, elements);
}
