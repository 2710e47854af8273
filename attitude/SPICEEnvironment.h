#ifndef ORVO_SPICE_ENVIRONMENT_H
#define ORVO_SPICE_ENVIRONMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "EnvironmentIF.h"

namespace orvo {

class MessageHandlerIF;
class SPICEWrapperIF;

// The environment read from SPICE kernels through the SPICE bindings. Each object and frame
// of the set-up has the name by which the toolkit knows it; positions and velocities are
// those of the reference object in the reference frame, without aberration correction.
// Generator times become ephemeris times through the toolkit's UTC difference. The toolkit's
// error status is tested after each call and never reset here, so under the toolkit's
// return action one failure makes every later query fail until the caller resets it.
// Neither the wrapper nor the reporting object is owned; either may be null (without a
// reporting object nothing is reported and every result stays the same).
class SPICEEnvironment : public EnvironmentIF {
public:
    // Sets the message prefix of the given reporting object to "SPICEEnvironment".
    SPICEEnvironment(SPICEWrapperIF* spiceWrapper, MessageHandlerIF* reporter);
    ~SPICEEnvironment() override = default;

    // Validates the set-up with the toolkit names of its objects and frames and the indices
    // of the reference object and frame, reporting every fault; stores it only when every
    // check passes, else the previous set-up stays.
    bool setEnvironmentSetup(EnvironmentSetup_s setup, std::vector<std::string> objectNames,
                             std::vector<std::string> frameNames, int referenceObjectId, int referenceFrameId);
    void resetEnvironmentSetup();
    bool isEnvObjectValid(int objectId) const;
    bool isEnvFrameValid(int frameId) const;

    // Records the time range only.
    bool initialise(double startTime, double endTime) override;
    void getTimeRange(double& startTime, double& endTime) const override;
    // The root mean square of the body's three radii.
    bool getObjectAverageRadius(int objectId, double& radius) override;
    // The prime meridian's constant rate laid along the body's constant pole direction.
    bool getObjectRotationRate(double time, int objectId, double* rate) override;
    bool getObjectPosition(double time, int objectId, double* position) override;
    bool getObjectVelocity(double time, int objectId, double* velocity) override;
    // The spacecraft frame answers the identity without asking the toolkit. After a toolkit
    // failure the matrix holds whatever the toolkit left in it.
    bool getFrameAttitude(double time, int frameId, double (*matrix)[3]) override;

private:
    bool checkNames(std::size_t nrOfRecords, const std::vector<std::string>& names, const std::string& kind) const;
    bool checkReferenceObject(const EnvironmentSetup_s& setup, int nrOfNames, int referenceObjectId) const;
    bool checkReferenceFrame(const EnvironmentSetup_s& setup, int nrOfNames, int referenceFrameId) const;
    bool checkSpacecraftObject(const EnvironmentSetup_s& setup, int nrOfNames) const;

    // The steps every query begins with: a wrapper, no pending toolkit error and, for a
    // query at a time, the ephemeris time.
    bool checkToolkitReady() const;
    bool toEphemerisTime(double time, double& ephemerisTime) const;
    // A valid object and, when asked, a celestial body.
    bool checkObject(int objectId, bool requireBody) const;
    // Tests the toolkit's error status after a call; on failure reports the text and the
    // toolkit's messages.
    bool toolkitCallSucceeded(const char* failureText) const;
    // Up to three values of the body constant and their count; values the toolkit does not
    // deliver read as 0.
    bool readBodyValues(int objectId, const char* item, double values[3], int64_t& count,
                        const char* failureText) const;
    bool getObjectState(double time, int objectId, double state[6]);

    void reportError(const std::string& text) const;
    void reportInfo(const std::string& text) const;
    void reportFatal(const std::string& text) const;
    void reportSpiceMessages() const;

    SPICEWrapperIF* m_spiceWrapper;
    MessageHandlerIF* m_reporter;
    std::vector<EnvironmentObject_s> m_objects;
    std::vector<std::string> m_objectNames;
    int m_referenceObjectId = -1;
    int m_spacecraftObjectId = -1;
    std::vector<EnvironmentFrame_s> m_frames;
    std::vector<std::string> m_frameNames;
    int m_referenceFrameId = -1;
    int m_spacecraftFrameId = -1;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
};

} // namespace orvo

#endif
