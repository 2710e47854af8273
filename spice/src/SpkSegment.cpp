// Dispatch of SPK segment evaluation by data type, and the checks the evaluators share.
#include "SpkSegment.h"

#include "SpkChebyshevTypes.h"
#include "SpkDifferenceLineTypes.h"
#include "SpkInterpolatedTypes.h"
#include "SpkPackedStateTypes.h"

#include "ErrorSubsystem.h"

#include <cmath>

namespace spice {

namespace {

using Evaluator = bool (*)(const DafArrayView &, double, double[6]);

// Every evaluator shares one signature, so supporting another type takes one more case. An
// unlisted type yields nullptr, which the caller must test before calling.
Evaluator evaluatorFor(int type)
{
    switch (type) {
    case 1: return spkType1State;
    case 2: return spkType2State;
    case 3: return spkType3State;
    case 8: return spkType8State;
    case 9: return spkType9State;
    case 12: return spkType12State;
    case 13: return spkType13State;
    case 14: return spkType14State;
    case 18: return spkType18State;
    case 19: return spkType19State;
    case 20: return spkType20State;
    case 21: return spkType21State;
    default: return nullptr;
    }
}

} // namespace

bool evaluateSpkSegment(int type, const DafArrayView &data, double et, double state[6])
{
    const Evaluator evaluator = evaluatorFor(type);
    if (evaluator == nullptr) {
        signalError("SPICE(SPKTYPENOTSUPP)", "SPK segments of type " + std::to_string(type) + " are not supported.");
        return false;
    }
    return evaluator(data, et, state);
}

// The constant false lets a reader signal and fail in a single return statement.
bool badSpkSegment(int type, const char *fault)
{
    signalError("SPICE(BADSEGMENTDATA)",
                "The type " + std::to_string(type) + " SPK segment cannot be read: " + fault + ".");
    return false;
}

// The size is taken as a double so that callers can pass a sum built from large stored counts
// without narrowing it. Surplus words are accepted.
bool spkSegmentHolds(int type, const DafArrayView &data, double needed)
{
    if (static_cast<double>(data.size()) >= needed) {
        return true;
    }
    signalError("SPICE(BADSEGMENTDATA)", "The type " + std::to_string(type) + " SPK segment holds " +
                                             std::to_string(data.size()) + " words but its control words describe " +
                                             formatErrorDouble(needed) + ".");
    return false;
}

// Stops at the first bad epoch, so one window signals at most one error; an empty list passes.
bool spkEpochsFinite(int type, const std::vector<double> &epochs)
{
    for (double epoch : epochs) {
        if (!std::isfinite(epoch)) {
            return badSpkSegment(type, "an epoch of its interpolation window is not a finite number");
        }
    }
    return true;
}

bool spkCount(double stored, double minimum, double maximum, std::size_t *count)
{
    // The range test is negated so that NaN is refused too, and it comes before the conversion,
    // which would be undefined for a value std::size_t cannot hold. On failure *count stays unset,
    // so callers must not read it.
    if (!(stored >= minimum && stored <= maximum) || stored != std::floor(stored)) {
        return false;
    }
    *count = static_cast<std::size_t>(stored);
    return true;
}

} // namespace spice
