// deltet_c and utc2et_c, on the leapseconds kernel in the pool.
#include "ErrorSubsystem.h"
#include "KernelPool.h"
#include "LeapSeconds.h"
#include "SpiceUsr.h"
#include "TextUtils.h"
#include "TimeStringParser.h"

#include <cstring>

using namespace spice;

namespace {

// The last difference computed, kept while the pool (its leapseconds) stays the same: a time is
// converted again for every state asked for at it.
double timeRoutinesLastDelta(const LeapSecondsModel &model, double epoch, bool epochIsEt)
{
    static unsigned long generation = 0;
    // Marks that a value has been computed. Without it the zero-initialised variables could match
    // a first request for epoch 0 in UTC and answer 0.
    static bool kept = false;
    static double keptEpoch = 0.0;
    static bool keptIsEt = false;
    static double keptDelta = 0.0;
    // A change of the pool generation, the epoch or its type forces a new computation. The model
    // is not compared, so it must be the one that belongs to the current pool.
    if (!kept || generation != poolGeneration() || keptEpoch != epoch || keptIsEt != epochIsEt) {
        keptDelta = deltaEtUtc(model, epoch, epochIsEt);
        keptEpoch = epoch;
        keptIsEt = epochIsEt;
        generation = poolGeneration();
        kept = true;
    }
    return keptDelta;
}

} // namespace

// delta is written only at the very end, so an early return leaves the caller's value as it was.
extern "C" void deltet_c(SpiceDouble epoch, ConstSpiceChar *eptype, SpiceDouble *delta)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("deltet_c");
    if (badInputString(eptype, "eptype") || badEpoch(epoch, "epoch")) {
        return;
    }
    // The types as they are almost always given need no normalisation.
    bool epochIsEt = std::strcmp(eptype, "ET") == 0;
    if (!epochIsEt && std::strcmp(eptype, "UTC") != 0) {
        const std::string kind = upperTrimmed(eptype);
        if (kind != "UTC" && kind != "ET") {
            signalError("SPICE(INVALIDEPOCH)",
                        std::string("The epoch type '") + eptype + "' is neither UTC nor ET.");
            return;
        }
        epochIsEt = kind == "ET";
    }
    std::string missing;
    const LeapSecondsModel *model = leapSecondsModel(missing);
    if (model == nullptr) {
        // A null model with an empty list returns without a signal from here.
        if (!missing.empty()) {
            signalError("SPICE(KERNELVARNOTFOUND)",
                        "The leapseconds variables " + missing +
                            " could not be found in the kernel pool.");
        }
        return;
    }
    *delta = timeRoutinesLastDelta(*model, epoch, epochIsEt);
}

extern "C" void utc2et_c(ConstSpiceChar *utcstr, SpiceDouble *et)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("utc2et_c");
    if (badInputString(utcstr, "utcstr")) {
        return;
    }
    UtcTime time;
    std::string reason;
    if (!parseUtcString(utcstr, time, reason)) {
        signalError("SPICE(INVALIDTIMESTRING)",
                    std::string("The time string '") + utcstr + "' could not be parsed: " +
                        reason + ".");
        return;
    }
    std::string missing;
    const LeapSecondsModel *model = leapSecondsModel(missing);
    if (model == nullptr) {
        if (!missing.empty()) {
            signalError("SPICE(NOLEAPSECONDS)", "No leapseconds kernel is loaded: the variables " +
                                                    missing + " are missing from the kernel pool.");
        }
        return;
    }
    if (time.isJulianDate) {
        // The last argument is false because the epoch is UTC; adding the difference gives ET.
        const double utc = julianDateSecondsPastJ2000(time);
        *et = utc + deltaEtUtc(*model, utc, false);
        return;
    }
    const double dayStart = dayStartSecondsPastJ2000(time);
    // The parser lets seconds from 60 to just under 61 pass in the last minute of any day; whether
    // this day ends in a leap second is decided by the kernel.
    if (time.second >= 60.0 && !leapSecondEndsDay(*model, dayStart)) {
        signalError("SPICE(INVALIDTIMESTRING)", std::string("The time string '") + utcstr +
                                                    "' names a leap second that the "
                                                    "leapseconds kernel does not list.");
        return;
    }
    // The offset is taken at the start of the day and the seconds are counted on from there, which
    // keeps a leap second apart from the next midnight. With offsets of 36 and then 37, 23:59:60
    // gives day start + 36 + 86400, and the following 00:00:00 gives day start + 86400 + 37, one
    // second later.
    const double tai = dayStart + taiMinusUtc(*model, dayStart) + secondsOfDay(time);
    *et = tdtToTdb(*model, tai + model->deltaTA);
}
