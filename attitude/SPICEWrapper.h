#ifndef ORVO_SPICE_WRAPPER_H
#define ORVO_SPICE_WRAPPER_H

#include "SPICEWrapperIF.h"

namespace orvo {

// The SPICE bindings: each operation forwards to the toolkit routine with the arguments
// narrowed to the toolkit's 32-bit integers, and adds nothing else (no checks, no messages).
// The class holds no state, so every instance reaches the same toolkit. Constructing any
// instance registers the process-wide instance, which lives from load time to process exit,
// as the attitude generator's wrapper.
class SPICEWrapper : public SPICEWrapperIF {
public:
    SPICEWrapper();
    ~SPICEWrapper() override = default;

    void spice_deltet(double epoch, const char* epochType, double* delta) override;
    void spice_sce2t(int64_t clockId, double ephemerisTime, double* encodedClock) override;
    void spice_ckopn(const char* fileName, const char* internalFileName, int64_t nrOfCommentChars,
                     int64_t* handle) override;
    void spice_dafopw(const char* fileName, int64_t* handle) override;
    void spice_ckw05(int64_t handle, SubtypesCK05_e subtype, int64_t degree, double beginTime, double endTime,
                     int64_t instrument, const char* referenceFrame, int64_t angularVelocityFlag,
                     const char* segmentId, int64_t nrOfPackets, const double* clockTimes, const void* packets,
                     double clockRate, int64_t nrOfIntervals, const double* intervalStarts) override;
    void spice_ckcls(int64_t handle) override;
    void spice_furnsh(const char* fileName) override;
    void spice_unload(const char* fileName) override;
    void spice_bodvrd(const char* bodyName, const char* itemName, int64_t maxNrOfValues, int64_t* nrOfValues,
                      double* values) override;
    void spice_spkezr(const char* target, double ephemerisTime, const char* frame, const char* aberrationCorrection,
                      const char* observer, double state[6], double* lightTime) override;
    void spice_pxform(const char* fromFrame, const char* toFrame, double ephemerisTime,
                      double rotation[3][3]) override;
    bool spice_exists(const char* fileName) override;
    void spice_erract(const char* operation, int64_t textLength, char* action) override;
    void spice_errprt(const char* operation, int64_t textLength, char* itemList) override;
    void spice_errdev(const char* operation, int64_t textLength, char* device) override;
    bool spice_failed() override;
    void spice_getmsg(const char* option, int64_t textLength, char* message) override;
    void spice_reset() override;
    bool spice_return() override;
};

} // namespace orvo

#endif
