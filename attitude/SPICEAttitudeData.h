#ifndef ORVO_SPICE_ATTITUDE_DATA_H
#define ORVO_SPICE_ATTITUDE_DATA_H

#include <cstdint>
#include <memory>

#include "AttitudeProfileList.h"
#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"

namespace orvo {

class ModuleRegistryIF;

// The reference frame of every attitude kernel segment written ("J2000").
extern const char* kernelRefFrame;

// Writes an attitude profile list into an attitude kernel that the caller has opened for
// writing: the attitude is sampled at a fixed step, each sample time converted to spacecraft
// clock ticks, and one type 5 segment written per profile that shares the requested span,
// with quaternions (scalar first) and, on request, angular velocities in radians per second.
// Messages carry the prefix "SPICEAttitudeData". Segments written before a failure stay in
// the file; the toolkit's error status is never reset here.
class SPICEAttitudeData : public MessageHandlerIF, public ConfigHandlerIF {
public:
    explicit SPICEAttitudeData(const ModuleRegistryIF* registry);
    ~SPICEAttitudeData();

    SPICEAttitudeData(const SPICEAttitudeData&) = delete;
    SPICEAttitudeData& operator=(const SPICEAttitudeData&) = delete;

    // Keeps a copy of a list without gaps whose start lies before its end; any list kept
    // before is dropped whatever the answer.
    bool setProfileList(const AttitudeProfileList& list);
    // A start or end of exactly 0.0 stands for the list's own start or end.
    bool writeToKernel(int handle, int frameId, double clockRate, double samplingTime, bool withRates, double start,
                       double end);

    // Releases the sample arrays of the last segment.
    void resetKernelData();
    // Drops the list and the sample arrays.
    void cleanup();

private:
    // What every segment of one write shares.
    struct SegmentSettings {
        int64_t handle;
        int64_t frameId;
        int64_t clockId;
        double clockRate;
        double samplingTime;
        bool withRates;
    };

    bool checkToolkit() const;
    bool checkSettings(int handle, int frameId, double clockRate, double samplingTime) const;
    bool resolveSpan(double& start, double& end) const;
    bool findProfileIndices(double start, double end, int& first, int& last);
    bool checkNrOfSamples(double start, double end, double samplingTime) const;
    bool writeProfileSegment(int index, const SegmentSettings& settings, double start, double end);
    // The arrays of a segment's samples; memory that runs out throws std::bad_alloc, which the
    // operation reports as "Out of memory".
    void allocateKernelData(int nrOfSamples, int packetSize);
    bool sampleAttitude(int sample, double time, const SegmentSettings& settings);
    // Reports an Error with its explanation as Info; answers false.
    bool refuse(const std::string& error, const std::string& info) const;
    // Reports an Error followed by the toolkit's messages; answers false.
    bool refuseAfterToolkit(const std::string& error, double time) const;

    AttitudeProfileList m_profileList;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    bool m_listAccepted = false;
    std::unique_ptr<double[]> m_packets;
    std::unique_ptr<double[]> m_clockTimes;
    std::unique_ptr<double[]> m_intervalStarts;
};

} // namespace orvo

#endif
