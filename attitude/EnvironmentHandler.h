#ifndef ORVO_ENVIRONMENT_HANDLER_H
#define ORVO_ENVIRONMENT_HANDLER_H

#include <cstdint>
#include <string>
#include <vector>

#include "AttitudeProfile.h"
#include "ConfigHandlerIF.h"
#include "EnvironmentIF.h"
#include "MessageHandlerIF.h"
#include "ParameterProfile.h"
#include "TimelineDefinitions.h"

namespace orvo {

class ModuleRegistryIF;

// The attitude generator's one front for its environment. It wraps an environment
// implementation (not owned) and adds: the set-up with its special objects and frames and
// lookups by name (ASCII letter case ignored unless asked otherwise); a one-value cache per
// object and frame; buffers sampled over the planning interval at initialisation, from which
// later requests are interpolated; position errors added to every position handed out; and
// conversions of positions and velocities between objects and frames. Every time-dependent
// query and conversion needs a successful initialise after the last change of set-up or
// implementation. Failures are reported with the prefix "EnvironmentHandler"; a failed call
// into the implementation or into the handler's own getters only adds a context message.
class EnvironmentHandler : public EnvironmentIF, private MessageHandlerIF, private ConfigHandlerIF {
public:
    // Half a grid step: how far after its due time an element is still sampled.
    static constexpr double TIME_STEP_MARGIN = 0.5;
    // Position-error profiles shorter than this are scanned, longer ones bisected.
    static constexpr int32_t SEARCH_THRESHOLD = 5;

    enum ElementType_e : int32_t {
        ET_ROTATION_RATE = 0,
        ET_POSITION = 1,
        ET_VELOCITY = 2,
        ET_ATTITUDE = 3,
    };

    // The cache and the buffer of one object's rotation rate, position or velocity, or of
    // one frame's attitude.
    struct ElementData_s {
        // VECTOR_DATA or MATRIX_DATA.
        int32_t dataType = 0;
        bool cacheValid = false;
        double cacheTime = 0.0;
        // A vector uses the first three values, a matrix all nine row by row.
        double value[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        bool buffered = false;
        // The samples of the x, y and z components of a vector element.
        ParameterProfile profiles[3];
        // The sampled attitude of a matrix element.
        AttitudeProfile attitudeProfile;
        double bufferTimeStep = 0.0;
        double nextBufferTime = 0.0;
        // Collected during sampling, then handed to attitudeProfile.
        std::vector<AttitudeProfile::AttitudeSample_s> attitudeSamples;
    };

    static constexpr int32_t VECTOR_DATA = 0;
    static constexpr int32_t MATRIX_DATA = 1;

    explicit EnvironmentHandler(const ModuleRegistryIF* registry);
    ~EnvironmentHandler() override;

    EnvironmentHandler(const EnvironmentHandler&) = delete;
    EnvironmentHandler& operator=(const EnvironmentHandler&) = delete;

    // Set-up.
    void setEnvironmentImpl(EnvironmentIF* environmentImpl);
    void setCaseSensitive(bool caseSensitive);
    void resetCaseSensitive();
    // Checks every object and frame, reporting every fault; false keeps the previous set-up.
    // A non-null implementation replaces the current one.
    bool setEnvironmentSetup(const EnvironmentSetup_s& setup, EnvironmentIF* environmentImpl);
    // Keeps the implementation and the buffers.
    void resetEnvironmentSetup();
    // Back to the state after construction, but for the implementation and the case rule.
    void cleanup();

    // Special objects and frames; the identifier is written only when it is defined.
    bool getSunObjectId(int& id) const;
    bool getEarthObjectId(int& id) const;
    bool getTargetObjectId(int& id) const;
    bool getSpacecraftObjectId(int& id) const;
    bool getTargetFrameId(int& id) const;
    bool getSpacecraftFrameId(int& id) const;

    // Lookups.
    bool isEnvObjectValid(int id) const;
    bool isEnvFrameValid(int id) const;
    // The first object (frame) of that name; false, silently, for an empty name or none.
    bool getEnvObjectId(const std::string& name, int& id) const;
    bool getEnvFrameId(const std::string& name, int& id) const;
    bool getEnvObjectName(int id, std::string& name) const;
    bool getEnvObjectIsBody(int id, bool& isBody) const;
    bool getEnvFrameName(int id, std::string& name) const;
    bool getEnvFrameRefFrame(int id, ReferenceFrame_e& referenceFrame) const;
    bool getEnvFrameIsDynamic(int id, bool& isDynamic) const;

    // Body data and frames.
    bool getObjectGravity(int id, double& gravity) const;
    bool getObjectAverageRadius(int id, double& radius) override;
    // The attitude of a frame that does not change with time (the value at time 0).
    bool getFrameAttitude(int frameId, double (*matrix)[3]);
    // The implementation's time range once initialised, else 0 and 0.
    void getTimeRange(double& startTime, double& endTime) const override;
    // The vector given relative to the input object in the input frame, re-expressed
    // relative to the output object in the output frame. Both frames must be relative to
    // the inertial frame. Velocities get no term for the frames' rotation.
    bool convertPosition(double time, int inputObjectId, int inputFrameId, const double* input, int outputObjectId,
                         int outputFrameId, double* output);
    bool convertVelocity(double time, int inputObjectId, int inputFrameId, const double* input, int outputObjectId,
                         int outputFrameId, double* output);

    // The same lookups raising std::runtime_error when they fail.
    int getTargetObjectId() const;
    int getSpacecraftId() const;
    int getTargetObjectId(const std::string& name) const;
    std::string getTargetObjectName(int id) const;
    double getTargetObjectGravity(int id) const;
    void getSpacecraftPosition(double time, int spacecraftId, double* position);
    void getTargetObjectPosition(double time, int targetId, double* position);

    static std::string int2str(int value);

    // Buffers and time-dependent values.
    // Initialises the implementation, reads the cache and buffer parameters and samples the
    // buffered elements over the time range.
    bool initialise(double startTime, double endTime) override;
    // Drops the buffers and the radius cache; the cache setting stays.
    void resetBuffer();
    // One step of the timeline: from beginStep to endStep each value read is kept for its time
    // whatever the cache setting, so that the block definition and the equipment models of the
    // step share the values of the step's time instead of reading them again; endStep drops
    // what only the step kept.
    void beginStep();
    void endStep();
    // A step of the environment given (none for null) while it lives.
    class StepHold {
    public:
        explicit StepHold(EnvironmentHandler* environment) : m_environment(environment)
        {
            if (m_environment != nullptr) {
                m_environment->beginStep();
            }
        }
        ~StepHold()
        {
            if (m_environment != nullptr) {
                m_environment->endStep();
            }
        }
        StepHold(const StepHold&) = delete;
        StepHold& operator=(const StepHold&) = delete;

    private:
        EnvironmentHandler* m_environment;
    };
    // The element's value at the time (3 or 9 values); the index must be valid.
    bool getElementValue(double time, ElementType_e type, int index, double* out);
    bool getObjectRotationRate(double time, int objectId, double* rate) override;
    // Position error of the current case included.
    bool getObjectPosition(double time, int objectId, double* position) override;
    bool getObjectVelocity(double time, int objectId, double* velocity) override;
    bool getFrameAttitude(double time, int frameId, double (*matrix)[3]) override;

    // Position errors.
    void setPositionMetadata(const std::vector<TimelineDefinitions::PositionError_s>& metadata);
    const std::vector<TimelineDefinitions::PositionError_s>& getPositionMetadata() const;
    void resetPositionMetadata();
    // The profile period holding the time; -1 before the first epoch, n - 1 at and after the
    // last one.
    int getPositionErrorPeriod(double time);
    // The along-track, cross-track and radial errors at the time.
    void getPositionError(double time, double error[3]);
    // False, and no case kept, when the default is not one of the cases.
    bool setPositionErrorCases(const std::vector<TimelineDefinitions::PositionErrorCase_s>& cases, int defaultCase);
    bool setDefaultPosErrCase(int index);
    bool setCurrentPosErrCase(int index);
    void resetCurrentPosErrCase();
    // True at once without cases; when the index is not a case the default becomes current.
    bool setCurrentPosErrCaseIfNeeded(int index);
    int getNrOfPositionErrorCases() const;
    void resetPositionErrorCases();

private:
    bool checkSetupObject(const EnvironmentSetup_s& setup, int index) const;
    bool checkSetupFrame(const EnvironmentSetup_s& setup, int index) const;
    bool getSpecialId(bool defined, int32_t id, const char* missingText, int& out) const;
    // Null, reported, for an identifier outside the lists.
    const EnvironmentObject_s* findObject(int id) const;
    const EnvironmentFrame_s* findFrame(int id) const;
    // Initialised, a valid object and, when asked, a celestial body.
    bool checkInitialisedObject(int id, bool requireBody) const;
    bool convertVector(double time, ElementType_e type, int inputObjectId, int inputFrameId, const double* input,
                       int outputObjectId, int outputFrameId, double* output);

    bool readBufferParameters(double startTime, double endTime);
    bool readFlagParameter(ConfigDefinitions::ParameterID_e id, const char* name, bool& flag) const;
    bool buildElements(double startTime);
    // One pass of the sampling at the grid time: every buffered element that is due by the
    // horizon is read at the time.
    bool sampleDueElements(double time, double horizon, double startTime, double endTime, double endLimit,
                           bool finalPass);
    bool sampleVectorElement(ElementData_s& element, ElementType_e type, int index, double time);
    bool sampleAttitudeElement(ElementData_s& element, int index, double time, double startTime, double endTime,
                               bool finalPass);
    static void advanceBufferTime(ElementData_s& element, double endTime, double endLimit);
    // Null for a type that is not one.
    std::vector<ElementData_s>* findElements(ElementType_e type);
    std::string getElementLabel(ElementType_e type, int index) const;
    bool readBufferedValue(ElementData_s& element, double time, ElementType_e type, int index);
    bool readImplementationValue(ElementData_s& element, ElementType_e type, int index, double time);
    // A time-dependent value of an object (a body for a rotation rate), with the context
    // message added to a failure.
    bool getObjectElement(double time, int objectId, ElementType_e type, const char* context, double* out);

    int scanPositionErrorPeriod(double time);
    int bisectPositionErrorPeriod(double time);
    bool addPositionError(double time, const double position[3], double* out);

    EnvironmentIF* m_environmentImpl = nullptr;
    bool m_caseSensitive = false;
    std::vector<EnvironmentObject_s> m_objects;
    std::vector<EnvironmentFrame_s> m_frames;
    bool m_sunObjectDefined = false;
    int32_t m_sunObjectId = -1;
    bool m_earthObjectDefined = false;
    int32_t m_earthObjectId = -1;
    bool m_targetObjectDefined = false;
    int32_t m_targetObjectId = -1;
    bool m_spacecraftObjectDefined = false;
    int32_t m_spacecraftObjectId = -1;
    bool m_targetFrameDefined = false;
    int32_t m_targetFrameId = -1;
    bool m_spacecraftFrameDefined = false;
    int32_t m_spacecraftFrameId = -1;
    bool m_initialised = false;
    bool m_useCache = false;
    bool m_holdingStep = false;
    bool m_useBuffer = false;
    bool m_notInBufferError = false;
    double m_generateTimeStep = 0.0;
    std::vector<bool> m_radiusCached;
    std::vector<double> m_radii;
    std::vector<ElementData_s> m_rotationRateElements;
    std::vector<ElementData_s> m_positionElements;
    std::vector<ElementData_s> m_velocityElements;
    std::vector<ElementData_s> m_attitudeElements;
    std::vector<TimelineDefinitions::PositionError_s> m_positionMetadata;
    std::vector<TimelineDefinitions::PositionErrorCase_s> m_positionErrorCases;
    int32_t m_nrOfPosErrCases = 0;
    int32_t m_defaultPosErrCase = 0;
    int32_t m_currentPosErrCase = 0;
    int32_t m_lastPosErrPeriod = -1;
};

} // namespace orvo

#endif
