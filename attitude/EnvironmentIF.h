#ifndef ORVO_ENVIRONMENT_IF_H
#define ORVO_ENVIRONMENT_IF_H

#include <cstdint>
#include <string>
#include <vector>

namespace orvo {

// What the attitude generator asks of its environment: positions, velocities, rotation rates
// and radii of the environment objects, and the attitudes of the environment frames. Objects
// and frames are known by their indices in the lists of an environment set-up. Positions and
// velocities are given in the reference inertial frame, in metres and metres per second,
// radii in metres and rotation rates in degrees per second. A frame attitude is the matrix
// that maps frame coordinates into the frame that the frame is relative to. Times are
// seconds on the generator's time scale. Every operation answers true on success; on false
// the implementation has reported the cause and the caller adds its own context.
class EnvironmentIF {
public:
    // What a frame's attitude is given relative to.
    enum ReferenceFrame_e : int32_t {
        INERTIAL = 1,
        SPACECRAFT = 2,
    };

    struct EnvironmentObject_s {
        std::string name;
        // A celestial body: it has a radius, a rotation and a gravity constant.
        bool isBody = false;
        bool positionBuffered = false;
        double positionTimeStep = 0.0;
        bool velocityBuffered = false;
        double velocityTimeStep = 0.0;
        double gravity = 0.0;
    };

    struct EnvironmentFrame_s {
        std::string name;
        // Carried along; no environment operation reads it.
        std::string auxiliaryName;
        ReferenceFrame_e referenceFrame = INERTIAL;
        // The attitude changes with time; a frame that is not dynamic is read once, at time 0.
        bool isDynamic = false;
        bool buffered = false;
        double timeStep = 0.0;
    };

    // An index outside its list leaves that special object or frame undefined.
    struct EnvironmentSetup_s {
        std::vector<EnvironmentObject_s> objects;
        int32_t sunObjectId = -1;
        int32_t earthObjectId = -1;
        int32_t targetObjectId = -1;
        int32_t spacecraftObjectId = -1;
        std::vector<EnvironmentFrame_s> frames;
        int32_t targetFrameId = -1;
        int32_t spacecraftFrameId = -1;
    };

    virtual ~EnvironmentIF() = default;

    virtual bool initialise(double startTime, double endTime) = 0;
    virtual void getTimeRange(double& startTime, double& endTime) const = 0;
    virtual bool getObjectAverageRadius(int objectId, double& radius) = 0;
    virtual bool getObjectRotationRate(double time, int objectId, double* rate) = 0;
    virtual bool getObjectPosition(double time, int objectId, double* position) = 0;
    virtual bool getObjectVelocity(double time, int objectId, double* velocity) = 0;
    virtual bool getFrameAttitude(double time, int frameId, double (*matrix)[3]) = 0;
};

} // namespace orvo

#endif
