#ifndef ORVO_TIMELINE_DEFINITIONS_H
#define ORVO_TIMELINE_DEFINITIONS_H

#include <cstdint>
#include <string>
#include <vector>

namespace orvo {

class PointingBlock;

// Records that the pointing timeline readers fill, the timeline handler keeps and checks, and
// the timeline writer writes back. Plain values: they own their texts and lists and have no
// behaviour. Times are absolute times in the generator's seconds; 0 means not given.
namespace TimelineDefinitions {

// The header of a pointing timeline file.
struct TimelineHeader_s {
    // A header element was read.
    bool present = false;
    // The texts of the header elements KADL, PTSL and FECS.
    std::string kadlFileName;
    std::string ptslFileName;
    std::string fecsFileName;
    // The text of the header element ICDversion.
    std::string icdVersion = "1.6";
    // Read and written only by the mission dialects that have one.
    std::string planningEnvironment;
    // The header's comments, in file order.
    std::vector<std::string> comments;
};

// One very-short-term planning period, opened by a block that carries its number.
struct VSTPMetadata_s {
    int number = 0;
    // The start of the opening block.
    double startTime = 0.0;
    // The start of the block that opens the next period, or the end of the medium-term
    // period for the last one.
    double endTime = 0.0;
};

// One medium-term planning period: a segment "MTP_nnn" of the timeline file. The default
// values are those the readers give a segment when they meet it.
struct MTPMetadata_s {
    // The writer writes the segment's name only when set.
    bool named = true;
    // 1 to 999; 0 while not read.
    int number = 0;
    // The start of the period's first entry and the end of its last one.
    double startTime = 0.0;
    double endTime = 0.0;
    // With no FDDF file name, the writer includes "FDDF.xml" when set.
    bool defaultInclude = true;
    // The first and second include of the segment's metadata.
    std::string fddfFileName;
    std::string pdfmFileName;
    // The period's very-short-term periods are checked only when set.
    bool hasVstpMetadata = true;
    std::vector<VSTPMetadata_s> vstps;
};

// One entry of a timeline's position-error profile: from the epoch the spacecraft position is
// off by these along-track, cross-track and radial offsets, in metres.
struct PositionError_s {
    double epochTime = 0.0;
    double alongTrack = 0.0;
    double crossTrack = 0.0;
    double radial = 0.0;
};

// One position-error case: the factors by which it scales the along-track, cross-track and
// radial offsets of the profile.
struct PositionErrorCase_s {
    std::string caseName;
    double alongTrackFactor;
    double crossTrackFactor;
    double radialFactor;
};

// One slot of a timeline written as several files.
struct PtrSlot_s {
    // Not read by the writer.
    std::string slotName;
    // The file that holds the slot's entries, included by the top-level file and written to
    // the output directory.
    std::string fileName;
    double startTime = 0.0;
    double endTime = 0.0;
};

// One planning period of a timeline written as several files.
struct PtrSegment_s {
    // The medium-term period number.
    int mtpNumber = 0;
    // In time order.
    std::vector<PtrSlot_s> slots;
};

// How constraint checks run when the attitude data at one time is computed.
enum CheckType_e {
    // Attitude only.
    CT_NO_CHECKS = 0,
    // Checks after a reset of the violation states, with reports of the current values.
    CT_RESET_CHECKS = 1,
    // Checks that keep the violation states from one call to the next.
    CT_CONTINUOUS_CHECKS = 2,
};

// The medium-gain antenna pointing of one case (COMBINED, -Y AXIS, +Y AXIS) at one time.
// Angles in degrees, rates in degrees per second, accelerations in degrees per second squared.
struct MgaCaseStatus_s {
    double boomRotation = 0.0;
    double dishOrientation = 0.0;
    double elevation = 0.0;
    double azimuth = 0.0;
    double elevationRate = 0.0;
    double azimuthRate = 0.0;
    double elevationAcc = 0.0;
    double azimuthAcc = 0.0;
    // Between the Earth direction and the look-at vector.
    double earthAngle = 0.0;
    // The unit look-at vector in spacecraft axes.
    double lookAt[3] = {0.0, 0.0, 0.0};
};

// The attitude state of one simulation time: the attitude of the timeline, the solar-array
// rotation and what the equipment constraint handlers fill. Plain values: a fresh record is
// all zero, every flag false and no entry.
struct AttitudeData_s {
    // The timeline entry of the current attitude profile (the slew entry for a slew between
    // two entries); not owned.
    PointingBlock* pointingBlock = nullptr;
    // Vector part first, scalar last; the body rate in degrees per second and the body
    // acceleration in degrees per second squared, with their Euclidean norms.
    double quaternion[4] = {0.0, 0.0, 0.0, 0.0};
    double bodyRate[3] = {0.0, 0.0, 0.0};
    double bodyRateNorm = 0.0;
    double bodyAccel[3] = {0.0, 0.0, 0.0};
    double bodyAccelNorm = 0.0;
    // Solar arrays, in radians: the rotation the entry's block fixes (0 when none), the
    // power-optimal rotation limited to the configured range and the rotation applied; the
    // Sun elevation over the array plane at the optimal and at the applied rotation; whether
    // the unlimited optimal rotation lies within the range.
    double saFixRotAngle = 0.0;
    double saOptRotAngle = 0.0;
    double saRotAngle = 0.0;
    bool isSArotFixed = false;
    double saSunOptAngle = 0.0;
    double saSunAngle = 0.0;
    bool isSAOptRotValid = false;
    // High-gain antenna: angles in degrees, rates in degrees per second, accelerations in
    // degrees per second squared; the clamped angles are limited to the allowed ranges.
    double hgaElevation = 0.0;
    double hgaAzimuth = 0.0;
    double hgaElevationRate = 0.0;
    double hgaAzimuthRate = 0.0;
    double hgaElevationAcc = 0.0;
    double hgaAzimuthAcc = 0.0;
    double hgaClampedElevation = 0.0;
    double hgaClampedAzimuth = 0.0;
    // Set by the antenna handler; cleared by the timeline stepping on a violation.
    bool hgaTracking = false;
    // Medium-gain antenna, in the case order COMBINED, -Y AXIS, +Y AXIS; written only while
    // the medium-gain checks are enabled.
    MgaCaseStatus_s mgaCaseStatus[3];
    // Reaction wheels, in wheel order (N*m, N*m*s, rad/s). The wheel momentum values stay
    // zero when no wheel takes part in wheel momentum management.
    double rwWorstCaseTorque[4] = {0.0, 0.0, 0.0, 0.0};
    // Always zero.
    double rwReserved[4] = {0.0, 0.0, 0.0, 0.0};
    double rwExcursion[4] = {0.0, 0.0, 0.0, 0.0};
    double wmmGravityGradientTorque[3] = {0.0, 0.0, 0.0};
    double wmmBodyRate[3] = {0.0, 0.0, 0.0};
    double wmmAssemblyMomentum[3] = {0.0, 0.0, 0.0};
    double wheelAngMom[4] = {0.0, 0.0, 0.0, 0.0};
    double wmmWheelTorque[4] = {0.0, 0.0, 0.0, 0.0};
    double wmmMinWheelMomentum[4] = {0.0, 0.0, 0.0, 0.0};
    double wmmMaxWheelMomentum[4] = {0.0, 0.0, 0.0, 0.0};
    bool wmmMomentumError[4] = {false, false, false, false};
    bool wmmAssemblyMomentumError = false;
    bool wmmTorqueError[4] = {false, false, false, false};
    // 2 on a slew part of the timeline, 1 on the other parts of an entry, 0 otherwise.
    int32_t profileKind = 0;
    // 1, 2, 3 ... on the sub-pointing slots of a composite block, 0 elsewhere.
    int32_t compositeIndex = 0;
    // The profile was found violated when the profiles were checked, or a constraint handler
    // answered a violation at this time.
    bool inError = false;
    // The time lies in a settling interval after or before a slew.
    bool inSettling = false;
};

} // namespace TimelineDefinitions

} // namespace orvo

#endif
