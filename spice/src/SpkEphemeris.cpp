// Chaining of SPK segments.
#include "SpkEphemeris.h"

#include "DafFile.h"
#include "ErrorSubsystem.h"
#include "FrameStates.h"
#include "SpkSegment.h"
#include "SpkSegmentBuffer.h"

#include <string>
#include <vector>

namespace spice {

namespace {

constexpr int kSolarSystemBarycentre = 0;
// Longer chains than this are taken as a loop in the kernels' centres.
constexpr std::size_t kMaximumChain = 100;

// Summary integers of an SPK segment.
enum SpkInteger { kCentre = 1, kFrame = 2, kType = 3 };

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

} // namespace

bool spkBodyState(int body, double et, double state[6], int *centre, bool *found)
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
    return evaluateSpkSegment(segment->integers[kType], file->array(*segment), et, state) &&
           stateToJ2000(segment->integers[kFrame], et, state);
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
    std::vector<ChainLink> targetChain, observerChain;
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
