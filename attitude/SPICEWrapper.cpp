/*
 * Forwards interface calls to the CSPICE routines of the same names and converts between the
 * interface's 64-bit integers and SpiceInt. Scalar results of the time, open and body-constant
 * calls pass through zeroed locals, while arrays and text buffers go straight to the toolkit.
 * Errors surface only in the toolkit's global status, so a caller learns of a failure by asking
 * spice_failed after the call. Building the static instance at load time registers it with VELD.
 */
#include "SPICEWrapper.h"

#include "SpiceUsr.h"
#include "VELD.h"

namespace orvo {

namespace {

// No range check: the caller must keep values within SpiceInt. With 32 bits, 4294967297 would
// arrive as 1.
SpiceInt narrow(int64_t value) { return static_cast<SpiceInt>(value); }

} // namespace

// The wrapper that every attitude generator registers; built when the library is loaded.
static SPICEWrapper spiceWrapperImpl;

// Registers the address of the static instance instead of this, so a short-lived wrapper leaves no
// dangling pointer behind when it is destroyed.
SPICEWrapper::SPICEWrapper() { VELD::setSPICEWrapperIF(&spiceWrapperImpl); }

// Outputs that the toolkit may leave untouched after an error are received in temporaries
// that start at zero, so that the caller then sees zero.
void SPICEWrapper::spice_deltet(double epoch, const char* epochType, double* delta)
{
    SpiceDouble received = 0.0;
    deltet_c(epoch, epochType, &received);
    *delta = received;
}

void SPICEWrapper::spice_sce2t(int64_t clockId, double ephemerisTime, double* encodedClock)
{
    SpiceDouble received = 0.0;
    sce2t_c(narrow(clockId), ephemerisTime, &received);
    *encodedClock = received;
}

void SPICEWrapper::spice_ckopn(const char* fileName, const char* internalFileName, int64_t nrOfCommentChars,
                               int64_t* handle)
{
    SpiceInt received = 0;
    // If the open fails without setting a handle, the caller receives 0 and has to consult the
    // error status before writing.
    ckopn_c(fileName, internalFileName, narrow(nrOfCommentChars), &received);
    *handle = received;
}

void SPICEWrapper::spice_dafopw(const char* fileName, int64_t* handle)
{
    SpiceInt received = 0;
    dafopw_c(fileName, &received);
    *handle = received;
}

void SPICEWrapper::spice_ckw05(int64_t handle, SubtypesCK05_e subtype, int64_t degree, double beginTime,
                               double endTime, int64_t instrument, const char* referenceFrame,
                               int64_t angularVelocityFlag, const char* segmentId, int64_t nrOfPackets,
                               const double* clockTimes, const void* packets, double clockRate,
                               int64_t nrOfIntervals, const double* intervalStarts)
{
    // The subtype cast relies on the enum having the toolkit's numbering. Packets are untyped
    // because their length follows the subtype, for example 8 doubles each for subtype 0 and 4 for
    // subtype 1, so array and subtype must agree.
    ckw05_c(narrow(handle), static_cast<SpiceCK05Subtype>(subtype), narrow(degree), beginTime, endTime,
            narrow(instrument), referenceFrame, narrow(angularVelocityFlag), segmentId, narrow(nrOfPackets),
            clockTimes, packets, clockRate, narrow(nrOfIntervals), intervalStarts);
}

void SPICEWrapper::spice_ckcls(int64_t handle) { ckcls_c(narrow(handle)); }

void SPICEWrapper::spice_furnsh(const char* fileName) { furnsh_c(fileName); }

void SPICEWrapper::spice_unload(const char* fileName) { unload_c(fileName); }

void SPICEWrapper::spice_bodvrd(const char* bodyName, const char* itemName, int64_t maxNrOfValues,
                                int64_t* nrOfValues, double* values)
{
    SpiceInt received = 0;
    // The values array needs room for maxNrOfValues doubles. Only the count is zeroed beforehand,
    // so elements the toolkit does not fill keep the caller's contents.
    bodvrd_c(bodyName, itemName, narrow(maxNrOfValues), &received, values);
    *nrOfValues = received;
}

void SPICEWrapper::spice_spkezr(const char* target, double ephemerisTime, const char* frame,
                                const char* aberrationCorrection, const char* observer, double state[6],
                                double* lightTime)
{
    // State and light time have no zeroed temporaries, so after an error they may still hold what
    // the caller had in them.
    spkezr_c(target, ephemerisTime, frame, aberrationCorrection, observer, state, lightTime);
}

void SPICEWrapper::spice_pxform(const char* fromFrame, const char* toFrame, double ephemerisTime,
                                double rotation[3][3])
{
    pxform_c(fromFrame, toFrame, ephemerisTime, rotation);
}

bool SPICEWrapper::spice_exists(const char* fileName) { return exists_c(fileName) != SPICEFALSE; }

void SPICEWrapper::spice_erract(const char* operation, int64_t textLength, char* action)
{
    // The buffer is input for "SET" and output for "GET", hence not const; textLength counts the
    // terminating zero. The same holds for errprt and errdev.
    erract_c(operation, narrow(textLength), action);
}

void SPICEWrapper::spice_errprt(const char* operation, int64_t textLength, char* itemList)
{
    errprt_c(operation, narrow(textLength), itemList);
}

void SPICEWrapper::spice_errdev(const char* operation, int64_t textLength, char* device)
{
    errdev_c(operation, narrow(textLength), device);
}

bool SPICEWrapper::spice_failed() { return failed_c() != SPICEFALSE; }

void SPICEWrapper::spice_getmsg(const char* option, int64_t textLength, char* message)
{
    getmsg_c(option, narrow(textLength), message);
}

void SPICEWrapper::spice_reset() { reset_c(); }

bool SPICEWrapper::spice_return() { return return_c() != SPICEFALSE; }

} // namespace orvo
