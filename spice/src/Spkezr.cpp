// spkezr_c: the state of a target relative to an observer, in a reference frame, from the
// loaded SPK files. Only the geometric state (aberration correction "NONE") is supported.
#include "BodyNames.h"
#include "ErrorSubsystem.h"
#include "FrameCodes.h"
#include "FrameStates.h"
#include "InertialFrames.h"
#include "SpkEphemeris.h"
#include "TextUtils.h"

#include "SpiceUsr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double kSpeedOfLight = 299792.458;  // km/s

// The correction flag without blanks, in upper case.
std::string compactCorrection(const char *abcorr)
{
    std::string flag = spice::toUpper(abcorr);
    // Blanks inside the flag go as well as those around it, so " lt + s" becomes "LT+S".
    flag.erase(std::remove_if(flag.begin(), flag.end(), [](char c) { return c == ' ' || c == '\t'; }), flag.end());
    return flag;
}

// Each path that returns false has signalled an error first, so the caller only has to return.
bool correctionSupported(const char *abcorr)
{
    // The flag as it is almost always given needs no normalisation.
    if (std::strcmp(abcorr, "NONE") == 0) {
        return true;
    }
    const std::string flag = compactCorrection(abcorr);
    if (flag == "NONE") {
        return true;
    }
    // Known corrections are told apart from misspelt ones only to choose the error: "LT+S" gives
    // NOTSUPPORTED, while "LTS" gives INVALIDOPTION.
    static const char *const kKnownCorrections[] = {"LT", "LT+S", "CN", "CN+S", "XLT", "XLT+S", "XCN", "XCN+S"};
    for (const char *known : kKnownCorrections) {
        if (flag == known) {
            spice::signalError("SPICE(NOTSUPPORTED)", "The aberration correction '" + std::string(abcorr) +
                                                          "' is not supported: only 'NONE' (geometric states) is.");
            return false;
        }
    }
    spice::signalError("SPICE(INVALIDOPTION)",
                       "'" + std::string(abcorr) + "' is not a recognized value for the aberration correction.");
    return false;
}

// The role only words the message, telling the user which of the two bodies failed.
bool bodyCode(const char *name, const char *role, int *code)
{
    if (spice::bodyStringToCode(name, *code)) {
        return true;
    }
    // An unusable name mapping of the kernel pool has signalled its own error.
    if (spice::bodyPoolMappingValid()) {
        spice::signalError("SPICE(IDCODENOTFOUND)",
                           "The " + std::string(role) + ", '" + name +
                               "', is not a recognized name for an ephemeris object. The cause of this problem may "
                               "be that you need an updated version of the SPICE Toolkit, or that you failed to load "
                               "a kernel containing a name-ID mapping for this body.");
    }
    return false;
}

} // namespace

// Arguments are checked, names become codes, and the J2000 state is then computed and turned into
// the requested frame. Any failure returns early with starg and lt unwritten.
extern "C" void spkezr_c(ConstSpiceChar *targ, SpiceDouble et, ConstSpiceChar *ref, ConstSpiceChar *abcorr,
                         ConstSpiceChar *obs, SpiceDouble starg[6], SpiceDouble *lt)
{
    // An error still pending under the toolkit's return mode makes the call a no-op, before it is
    // entered in the trace.
    if (return_c()) {
        return;
    }
    spice::CheckIn trace("spkezr_c");
    // These checks come first because the strings are read by everything below; the chain stops at
    // the first bad argument, so only that one is reported.
    if (spice::badInputString(targ, "targ") || spice::badInputString(ref, "ref") ||
        spice::badInputString(abcorr, "abcorr") || spice::badInputString(obs, "obs") ||
        spice::badEpoch(et, "epoch")) {
        return;
    }
    int target = 0, observer = 0;
    // The target is resolved before the observer and the correction flag, which decides the error
    // reported when several are wrong.
    if (!bodyCode(targ, "target", &target) || !bodyCode(obs, "observer", &observer) ||
        !correctionSupported(abcorr)) {
        return;
    }
    // Zero is the code for an unknown frame. Resolving it here reports a bad frame name before any
    // ephemeris data is searched.
    const int frame = spice::frameCodeFromName(ref);
    if (frame == 0) {
        spice::signalError("SPICE(UNKNOWNFRAME)",
                           "The requested output frame '" + std::string(ref) +
                               "' is not recognized by the reference frame subsystem. Please check that the "
                               "appropriate kernels have been loaded and that you have correctly entered the name "
                               "of the output frame.");
        return;
    }
    // The work is done in a local array so that a failed frame conversion cannot leave a J2000
    // state in the caller's output.
    double state[6];
    if (!spice::spkGeometricState(target, targ, observer, obs, et, state) ||
        !spice::stateFromJ2000(frame, et, state)) {
        return;
    }
    // The light time is the length of the position part divided by the speed of light: a distance
    // of 1498962.29 km gives 5 seconds. It is reported only, and does not shift the epoch of the
    // state.
    std::copy(state, state + 6, starg);
    *lt = std::sqrt(state[0] * state[0] + state[1] * state[1] + state[2] * state[2]) / kSpeedOfLight;
}
