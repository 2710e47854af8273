// Chaining of SPK segments.
#include "SpkEphemeris.h"

#include "DafFile.h"
#include "ErrorSubsystem.h"
#include "FrameStates.h"
#include "KernelPool.h"
#include "LoadedKernels.h"
#include "SpkSegment.h"
#include "SpkSegmentBuffer.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace spice {

namespace {

constexpr int kSolarSystemBarycentre = 0;
// Longer chains than this are taken as a loop in the kernels' centres.
constexpr std::size_t kMaximumChain = 100;

// Summary integers of an SPK segment.
enum SpkInteger { kCentre = 1, kFrame = 2, kSpkType = 3 };

struct ChainLink {
    int body;
    double state[6];  // of the chain's first body relative to this body
};

// The chain from body towards the barycentre: each link holds the state of the first body
// relative to the link's body. Stops at the barycentre, at a body without data, or as soon as a
// body of `stopAt` is reached (the index of that link in stopAt goes to *meeting).
bool buildChain(int body, double et, const std::vector<ChainLink> *stopAt, std::vector<ChainLink> *chain,
                std::size_t *meeting)
{
    chain->push_back({body, {0, 0, 0, 0, 0, 0}});
    while (chain->size() < kMaximumChain) {
        const int current = chain->back().body;
        if (stopAt != nullptr) {
            for (std::size_t i = 0; i < stopAt->size(); ++i) {
                if ((*stopAt)[i].body == current) {
                    *meeting = i;
                    return true;
                }
            }
        }
        if (current == kSolarSystemBarycentre && stopAt == nullptr) {
            return true;
        }
        double state[6];
        int centre = 0;
        bool found = false;
        if (!spkBodyState(current, et, state, &centre, &found)) {
            return false;
        }
        if (!found) {
            return true;
        }
        ChainLink next{centre, {}};
        for (int c = 0; c < 6; ++c) {
            next.state[c] = chain->back().state[c] + state[c];
        }
        chain->push_back(next);
    }
    return true;
}

// The last state found for each body. The chains of a target and of its observer, and the
// states of several targets asked for at one epoch, meet the same bodies at the same epoch
// again; the state is kept while the loaded files and the kernel pool (frames, clocks) stay
// the same, and only a state found without error.
struct SpkLastBodyState {
    double et;
    double state[6];
    int centre;
};

struct SpkLastBodyStates {
    unsigned long kernels = 0;
    unsigned long pool = 0;
    std::unordered_map<int, SpkLastBodyState> byBody;
};

SpkLastBodyStates &lastBodyStates()
{
    static SpkLastBodyStates last;
    if (last.kernels != loadedKernelsGeneration() || last.pool != poolGeneration()) {
        last.byBody.clear();
        last.kernels = loadedKernelsGeneration();
        last.pool = poolGeneration();
    }
    return last;
}

bool segmentBodyState(int body, double et, double state[6], int *centre, bool *found)
{
    const DafFile *file = nullptr;
    const DafSegment *segment = nullptr;
    if (!findSpkSegment(body, et, &file, &segment, found)) {
        return false;
    }
    if (!*found) {
        return true;
    }
    *centre = segment->integers[kCentre];
    return evaluateSpkSegment(segment->integers[kSpkType], file->array(*segment), et, state) &&
           stateToJ2000(segment->integers[kFrame], et, state);
}

} // namespace

bool spkBodyState(int body, double et, double state[6], int *centre, bool *found)
{
    SpkLastBodyStates &last = lastBodyStates();
    const auto kept = last.byBody.find(body);
    if (kept != last.byBody.end() && kept->second.et == et) {
        std::copy(kept->second.state, kept->second.state + 6, state);
        *centre = kept->second.centre;
        *found = true;
        return true;
    }
    if (!segmentBodyState(body, et, state, centre, found)) {
        return false;
    }
    if (*found) {
        SpkLastBodyState &entry = last.byBody[body];
        entry.et = et;
        std::copy(state, state + 6, entry.state);
        entry.centre = *centre;
    }
    return true;
}

bool spkGeometricState(int target, const char *targetName, int observer, const char *observerName, double et,
                       double state[6])
{
    if (target == observer) {
        for (int c = 0; c < 6; ++c) {
            state[c] = 0.0;
        }
        return true;
    }
    // Kept from call to call so that their storage is reused.
    static std::vector<ChainLink> targetChain, observerChain;
    targetChain.clear();
    observerChain.clear();
    std::size_t meeting = 0;
    std::size_t unused = 0;
    if (!buildChain(target, et, nullptr, &targetChain, &unused) ||
        !buildChain(observer, et, &targetChain, &observerChain, &meeting)) {
        return false;
    }
    if (observerChain.back().body != targetChain[meeting].body) {
        signalError("SPICE(SPKINSUFFDATA)", "Insufficient ephemeris data has been loaded to compute the state of " +
                                                std::string(targetName) + " (" + std::to_string(target) +
                                                ") relative to " + observerName + " (" + std::to_string(observer) +
                                                ") at the ephemeris epoch " + formatErrorDouble(et) + ".");
        return false;
    }
    for (int c = 0; c < 6; ++c) {
        state[c] = targetChain[meeting].state[c] - observerChain.back().state[c];
    }
    return true;
}

} // namespace spice
