#ifndef ORVO_SPICE_WRAPPER_IF_H
#define ORVO_SPICE_WRAPPER_IF_H

#include <cstdint>

namespace orvo {

// Every call of the attitude generator into the SPICE toolkit goes through this interface.
// Each operation stands for the toolkit routine of the same name (without "spice_", with
// "_c"); texts are zero-terminated, outputs are written through pointers, integers are
// 64 bits wide and times are ephemeris seconds unless stated.
class SPICEWrapperIF {
public:
    // The subtype of an attitude kernel type 5 segment, numbered as the toolkit numbers it.
    enum SubtypesCK05_e {
        // Hermite interpolation of quaternions and their derivatives (8 values a packet).
        CK05_SUBTYPE_0 = 0,
        // Lagrange interpolation of quaternions (4 values).
        CK05_SUBTYPE_1 = 1,
        // Hermite interpolation of quaternions, derivatives, angular velocity and angular
        // acceleration (14 values).
        CK05_SUBTYPE_2 = 2,
        // Lagrange interpolation of quaternions and angular velocity (7 values).
        CK05_SUBTYPE_3 = 3,
    };

    virtual ~SPICEWrapperIF() = default;

    // The difference between ephemeris time and the epoch of the given kind ("UTC").
    virtual void spice_deltet(double epoch, const char* epochType, double* delta) = 0;
    virtual void spice_sce2t(int64_t clockId, double ephemerisTime, double* encodedClock) = 0;
    virtual void spice_ckopn(const char* fileName, const char* internalFileName, int64_t nrOfCommentChars,
                             int64_t* handle) = 0;
    virtual void spice_dafopw(const char* fileName, int64_t* handle) = 0;
    virtual void spice_ckw05(int64_t handle, SubtypesCK05_e subtype, int64_t degree, double beginTime,
                             double endTime, int64_t instrument, const char* referenceFrame,
                             int64_t angularVelocityFlag, const char* segmentId, int64_t nrOfPackets,
                             const double* clockTimes, const void* packets, double clockRate,
                             int64_t nrOfIntervals, const double* intervalStarts) = 0;
    virtual void spice_ckcls(int64_t handle) = 0;
    virtual void spice_furnsh(const char* fileName) = 0;
    virtual void spice_unload(const char* fileName) = 0;
    virtual void spice_bodvrd(const char* bodyName, const char* itemName, int64_t maxNrOfValues,
                              int64_t* nrOfValues, double* values) = 0;
    virtual void spice_spkezr(const char* target, double ephemerisTime, const char* frame,
                              const char* aberrationCorrection, const char* observer, double state[6],
                              double* lightTime) = 0;
    virtual void spice_pxform(const char* fromFrame, const char* toFrame, double ephemerisTime,
                              double rotation[3][3]) = 0;
    virtual bool spice_exists(const char* fileName) = 0;
    virtual void spice_erract(const char* operation, int64_t textLength, char* action) = 0;
    virtual void spice_errprt(const char* operation, int64_t textLength, char* itemList) = 0;
    virtual void spice_errdev(const char* operation, int64_t textLength, char* device) = 0;
    // The toolkit's error status is set.
    virtual bool spice_failed() = 0;
    // The toolkit's "SHORT" or "LONG" error message, cut to the buffer length.
    virtual void spice_getmsg(const char* option, int64_t textLength, char* message) = 0;
    virtual void spice_reset() = 0;
    // Toolkit routines should return at once: an error is pending under the return action.
    virtual bool spice_return() = 0;
};

} // namespace orvo

#endif
