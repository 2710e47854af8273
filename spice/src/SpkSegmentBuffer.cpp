// Segment buffering of the ephemeris reader. A state is asked for the same few bodies at
// neighbouring epochs again and again; the full search walks every segment of every loaded
// SPK file, so the answer is kept per body together with the epochs over which the full search
// would give it again.
#include "SpkSegmentBuffer.h"

#include "LoadedDafs.h"
#include "LoadedKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace spice {

namespace {

// A segment found for a body and the epochs, both ends included, over which the full search
// finds it: inside its own coverage and outside the coverage of every segment of the body that
// the search meets before it (later segments and segments of later-loaded files).
struct SpkBufferedSegment {
    const DafFile *file = nullptr;
    const DafSegment *segment = nullptr;
    double first = -std::numeric_limits<double>::infinity();
    double last = std::numeric_limits<double>::infinity();
};

// The segments kept, valid for one state of the loaded files: loading, unloading or clearing
// kernels changes their generation and empties the buffer.
struct SpkSegmentBufferState {
    unsigned long generation = 0;
    std::unordered_map<int, SpkBufferedSegment> byBody;
};

SpkSegmentBufferState &spkSegmentBuffer()
{
    static SpkSegmentBufferState buffer;
    return buffer;
}

bool isSpkSummaryOfBody(const DafSegment &segment, int body)
{
    constexpr std::size_t kSpkDoubles = 2;
    constexpr std::size_t kSpkIntegers = 6;
    return segment.doubles.size() == kSpkDoubles && segment.integers.size() == kSpkIntegers &&
           segment.integers[0] == body;
}

// The full search; *kept receives its answer with the epochs around et over which it holds.
bool searchSpkSegment(int body, double et, SpkBufferedSegment *kept, bool *found)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double first = -kInfinity;
    double last = kInfinity;
    const auto covers = [&](const DafFile &, const DafSegment &s) {
        if (!isSpkSummaryOfBody(s, body)) {
            return false;
        }
        const double start = s.doubles[0];
        const double stop = s.doubles[1];
        if (start <= et && et <= stop) {
            first = std::max(first, start);
            last = std::min(last, stop);
            return true;
        }
        // A segment met before the answer takes precedence over the epochs it covers.
        if (stop < et) {
            first = std::max(first, std::nextafter(stop, kInfinity));
        } else if (start > et) {
            last = std::min(last, std::nextafter(start, -kInfinity));
        }
        return false;
    };
    if (!findLoadedSegment(DafKind::Spk, covers, &kept->file, &kept->segment, found)) {
        return false;
    }
    kept->first = first;
    kept->last = last;
    return true;
}

} // namespace

bool findSpkSegment(int body, double et, const DafFile **file, const DafSegment **segment, bool *found)
{
    SpkSegmentBufferState &buffer = spkSegmentBuffer();
    if (buffer.generation != loadedKernelsGeneration()) {
        buffer.byBody.clear();
        buffer.generation = loadedKernelsGeneration();
    }
    auto kept = buffer.byBody.find(body);
    const bool reused = kept != buffer.byBody.end() && kept->second.first <= et && et <= kept->second.last;
    if (!reused) {
        SpkBufferedSegment searched;
        if (!searchSpkSegment(body, et, &searched, found)) {
            return false;
        }
        if (!*found) {
            return true;
        }
        kept = buffer.byBody.insert_or_assign(body, searched).first;
    }
    *file = kept->second.file;
    *segment = kept->second.segment;
    *found = true;
    return true;
}

} // namespace spice
