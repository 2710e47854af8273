#ifndef ORVO_BLOCK_DEFINITION_H
#define ORVO_BLOCK_DEFINITION_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AttitudeProfile.h"
#include "DirectionDefinition.h"
#include "MessageHandlerIF.h"
#include "NamedReference.h"
#include "OutputDefinitions.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"
#include "TimelineDefinitions.h"

namespace orvo {

class EnvironmentHandler;
class ExtEventTimeline;
class ModuleRegistryIF;
class PointingBlock;

// One pointing block: how the spacecraft points while a timeline entry is active (pointing
// mode and target, boresight, phase angles, offset pattern, internal slews, antenna request,
// wheel momentum targets, comments and mission metadata). Named blocks are predefined blocks;
// unnamed ones belong to the pointing timeline. Setters only store and mark the block not
// evaluated; every resolving getter first resolves the block's reference name (a predefined
// block is then copied in) and evaluates it, and fails silently when either step fails.
// Evaluation checks the block for completeness and prepares the phase-angle reference times,
// the flip windows and the slots of a composite offset pattern (RASTER, SCAN, CUSTOM).
// Times are seconds, angles degrees, rates degrees per second, lengths metres. Messages carry
// the prefix "BlockDefinition" and the reference time 0.
class BlockDefinition : public NamedReference, private MessageHandlerIF {
public:
    enum PointingMode_e : int32_t {
        UNDEFINED = 0,
        INERTIAL = 1,
        TRACK = 2,
        GROUND_TRACK = 3,
        LIMB = 4,
        VELOCITY = 5,
        SPECULAR = 6,
        TERMINATOR = 7,
        ILLUM_POINT = 8,
        CAPTURE = 9,
        GSEP = 10,
    };

    enum MissionPointingMode_e : int32_t {
        MPM_GENERIC = 0,
        MPM_SUN_TRACKING = 1,
        MPM_SUN_TRACKING_FIXROLL = 2,
        MPM_OCCULTATION = 3,
        MPM_NADIR_POWER_OPTIMISED = 4,
        MPM_NADIR_GROUND_TRACK = 5,
        MPM_NADIR_YAW_SUSPENSION = 6,
    };

    enum AngleType_e : int32_t {
        UNDEFINED_ANGLE = 0,
        POWER_OPTIMISED = 1,
        ALIGN_SC_AXIS = 2,
        FIXED_PO = 3,
        FLIP = 4,
        FLIP_PO = 5,
    };

    enum OffsetType_e : int32_t {
        NONE = 0,
        FIXED = 1,
        RASTER = 2,
        SCAN = 3,
        CUSTOM = 4,
    };

    enum FlipType_e : int32_t {
        UNDEFINED_FLIP = 0,
        PY_POS = 1,
        PY_NEG = 2,
        MY_POS = 3,
        MY_NEG = 4,
    };

    // Which phase angle flips, as evaluation registers it.
    enum FlipOption_e : int32_t {
        NO_FLIP = 0,
        NOMINAL_FLIP = 1,
        DERIVED_FLIP = 2,
        NOMINAL_FLIP_PO = 3,
    };

    enum LineAxis_e : int32_t {
        UNDEFINED_AXIS = 0,
        X_AXIS = 1,
        Y_AXIS = 2,
    };

    enum HGARequest_e : int32_t {
        HGA_UNDEFINED = 0,
        HGA_TRACK = 1,
        HGA_TRACK_IF_POSSIBLE = 2,
        HGA_TRACK_WHEN_POSSIBLE = 3,
        HGA_ELEVATION_MINUS_90 = 4,
        HGA_STOW = 5,
        HGA_MAINT = 6,
    };

    // How the Y-direction flag of a power-optimised phase angle is chosen: fixed, or by
    // "max_ptr_duration", "min_slew_before" or "min_slew_after".
    enum YDirComputationType_e : int32_t {
        YDIR_FIXED = 0,
        YDIR_MAX_PTR_DURATION = 1,
        YDIR_MIN_SLEW_BEFORE = 2,
        YDIR_MIN_SLEW_AFTER = 3,
    };

    // What the Sun-tracking fix-roll delta time is relative to: "blockStart", "blockCenter",
    // "blockEnd".
    enum TimeRef_e : int32_t {
        TIME_REF_NONE = 0,
        BLOCK_START = 1,
        BLOCK_CENTER = 2,
        BLOCK_END = 3,
    };

    // What the Sun-tracking fix-roll reference value is: "refTime", "refHeight", "minHeight".
    enum RefType_e : int32_t {
        REF_TYPE_NONE = 0,
        REF_TIME = 1,
        REF_HEIGHT = 2,
        MIN_HEIGHT = 3,
    };

    // One phase angle (the rotation about the boresight). The axes are owned copies; a copy of
    // the record copies them deeply.
    struct PhaseAngle_s {
        AngleType_e type = UNDEFINED_ANGLE;
        // POWER_OPTIMISED.
        bool yDirFlag = false;
        double sunAngle = 0.0;
        YDirComputationType_e yDirComputationType = YDIR_FIXED;
        // ALIGN_SC_AXIS.
        std::unique_ptr<DirectionDefinition> spacecraftAxis;
        std::unique_ptr<DirectionDefinition> inertialAxis;
        double alignAngle = 0.0;
        bool alignAxisInverted = false;
        // FIXED_PO.
        double refTime = 0.0;
        double deltaTime = 0.0;
        // FLIP.
        FlipType_e flipType = UNDEFINED_FLIP;
        double flipStartTime = 0.0;
        double flipDuration = 0.0;
        // FLIP_PO: nrOfFlips start times and durations.
        std::unique_ptr<DirectionDefinition> coolAxis;
        int32_t nrOfFlips = 0;
        std::vector<double> flipStartTimes;
        std::vector<double> flipDurations;

        PhaseAngle_s() = default;
        PhaseAngle_s(const PhaseAngle_s& other);
        PhaseAngle_s& operator=(const PhaseAngle_s& other);
    };

    // Absolute reference times of a timeline entry; 0 means not given.
    struct ReferenceTime_s {
        double targetRefTime = 0.0;
        double compositeRefTime = 0.0;
        double phaseAngleRefTime = 0.0;
        double derPhaAngRefTime = 0.0;
        // Only stored and copied here.
        double furtherRefTime = 0.0;
    };

    // Absolute start and end of the timeline entry in which a block is evaluated.
    struct TimeTrange_s {
        double startTime = 0.0;
        double endTime = 0.0;
    };

    struct BlockDefMetadata_s {
        // "inst_name", "obs_name", a text only kept and copied, "obsQuorEventState".
        std::string instName;
        std::string obsName;
        std::string metadataText3;
        std::string obsQuorEventState;
    };

    // One slot of a composite pattern. Times relative to the composite reference time; with
    // u = (time - startTime) / (endTime - startTime) the offset angles are the cubics
    // c0 + c1 u + c2 u^2 + c3 u^3 of the two coefficient sets.
    struct SubPointing_s {
        double startTime;
        double endTime;
        double xCoeffs[4];
        double yCoeffs[4];
    };

    // The yaw profile of one flip window of a FLIP_PO phase angle, built on demand.
    struct FlipProfile_s {
        int32_t flipIndex;
        double startTime;
        double endTime;
        double duration;
        double centerTime;
        double firstAcceleration;
        double lastAcceleration;
        double startYawAngle;
        double endYawAngle;
        double yawReferenceAxis[3];
        double yawChange;
        double startYawRate;
        double endYawRate;
        double coastYawRate;
        double firstPhaseDuration;
        double lastPhaseDuration;
    };

    // Which parameters the input gave; the block writers write back only those.
    struct InputFlags_s {
        bool pointingModeInInput = false;
        bool boresightInInput = false;
        bool phaseAngleInInput = false;
        bool alignAngleInInput = false;
        bool inertialTargetInInput = false;
        bool trackTargetInInput = false;
        bool groundTrackTargetInInput = false;
        bool limbTargetInInput = false;
        bool limbHeightInInput = false;
        bool limbSurfaceInInput = false;
        bool specularSurfaceInInput = false;
        bool terminatorSurfaceInInput = false;
        bool illumPointSurfaceInInput = false;
        bool gsepSunPointingInInput = false;
        bool gsepEclipticInInput = false;
        bool gsepNorthInInput = false;
        bool offsetRefAxisInInput = false;
        bool fixedXAngleInInput = false;
        bool fixedYAngleInInput = false;
        bool rasterXPointsInInput = false;
        bool rasterYPointsInInput = false;
        bool rasterXStartInInput = false;
        bool rasterYStartInInput = false;
        bool rasterXDeltaInInput = false;
        bool rasterYDeltaInInput = false;
        bool rasterPointSlewTimeInInput = false;
        bool rasterLineSlewTimeInInput = false;
        bool rasterDwellTimeInInput = false;
        bool rasterLineAxisInInput = false;
        bool rasterKeepLineDirInInput = false;
        bool scanNrOfLinesInInput = false;
        bool scanNrOfScansPerLineInInput = false;
        bool scanXStartInInput = false;
        bool scanYStartInInput = false;
        bool scanDeltaInInput = false;
        bool scanLineDeltaInInput = false;
        bool scanTimeInInput = false;
        bool scanSpeedInInput = false;
        bool scanSlewTimeInInput = false;
        bool scanLineSlewTimeInInput = false;
        bool scanBorderSlewTimeInInput = false;
        bool scanLineAxisInInput = false;
        bool scanKeepLineDirInInput = false;
        bool scanKeepScanDirInInput = false;
        bool customDeltaTimesInInput = false;
        bool customXAnglesInInput = false;
        bool customXRatesInInput = false;
        bool customYAnglesInInput = false;
        bool customYRatesInInput = false;
        bool derivedPhaseAngleInInput = false;
        bool derivedAlignAngleInInput = false;
        bool maintBlockNumberInInput = false;
        bool hgaRequestInInput = false;
        bool commentTextInInput = false;
    };

    // A block writer of one mission dialect.
    using MissionWriter = bool (BlockDefinition::*)(const PointingBlock& entry, std::ostream& stream,
                                                    const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                                                    std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                                                    const std::string& indentation, bool eventRelative) const;
    // Indexed by ConfigDefinitions::Mission_e: generic, Plover, Tern, Heron.
    static const MissionWriter MISSION_WRITERS[4];

    // --- Life cycle and equality ---

    explicit BlockDefinition(const ModuleRegistryIF* registry);
    // A copy refers by name to its source; it starts without wheel off-loading times.
    BlockDefinition(const BlockDefinition& other);
    // The target keeps its own name, traces and wheel off-loading times.
    BlockDefinition& operator=(const BlockDefinition& other);
    ~BlockDefinition() override;

    const ModuleRegistryIF* getModuleRegistry() const;

    // True with the verdict, or false when either block cannot be resolved and evaluated or a
    // part of them cannot be compared. Names, permission flags, comments, metadata and other
    // bookkeeping are not compared.
    bool checkIfEqual(BlockDefinition& other, bool& isEqual);
    static bool checkIfEqualPhaseAngles(PhaseAngle_s* a, PhaseAngle_s* b, bool& isEqual);

    // --- Block flags, time range, internal slews, HGA request, comments (resolving getters) ---

    bool getIsMaintenanceBlock(bool& value);
    bool setIsMaintenanceBlock(bool value);
    bool resetIsMaintenanceBlock();
    bool getHasInternalSlews(bool& value);
    bool setHasInternalSlews(bool value);
    bool resetHasInternalSlews();
    bool getMustBehaveLikeSlew(bool& value);
    bool setMustBehaveLikeSlew(bool value);
    bool resetMustBehaveLikeSlew();
    bool getAllowAttitude(bool& value);
    bool setAllowAttitude(bool value);
    bool resetAllowAttitude();
    bool getAllowHGARequest(bool& value);
    bool setAllowHGARequest(bool value);
    bool resetAllowHGARequest();
    bool getAllowResetWheelMomentum(bool& value);
    bool setAllowResetWheelMomentum(bool value);

    bool getInputTimeRange(double& start, double& end);
    bool setInputTimeRange(double start, double end);
    bool resetInputTimeRange();

    bool getMaintBlockNumberDefined(bool& defined);
    bool getMaintBlockNumber(int& number);
    bool setMaintBlockNumber(int number);
    bool resetMaintBlockNumber();

    bool getIntSlewsDuration(double& borderBefore, double& before, double& after, double& borderAfter);
    // Border durations may be 0, the others must be positive; a refusal stores nothing.
    bool setIntSlewsDuration(double borderBefore, double before, double after, double borderAfter);

    bool getHGARequest(HGARequest_e& request);
    // HGA_UNDEFINED is refused and the request kept.
    bool setHGARequest(HGARequest_e request, bool isDefault);
    bool resetHGARequest();

    bool getCommentTextDefined(bool& defined);
    bool getCommentText(std::vector<std::string>& lines);
    bool setCommentText(const std::vector<std::string>& lines);
    bool resetCommentText();
    bool addCommentText(const std::string& line);

    // --- Plain values: neither resolve, evaluate nor invalidate ---

    void setYDirComputationType(YDirComputationType_e type);
    void setPhaseAngleYDir(bool yDir);
    bool getPhaseAngleYDir() const;
    // Resolving.
    bool getYDirComputationType(YDirComputationType_e& type);
    void setPrevSlewDurationsYDirAuto(double first, double second, double third);
    void getPrevSlewDurationsYDirAuto(double& first, double& second, double& third) const;

    void setMetaData(const BlockDefMetadata_s& metadata);
    BlockDefMetadata_s getMetaData() const;

    // Reads four entries, one per wheel; when none is set the values are dropped.
    bool setResetWheelMomentumValues(const WMMReset_s* values, bool isAssemblyMomentum);
    bool hasResetWheelMomentumValues() const;
    bool getResetRwAccMomIsAssMomentum() const;
    // Four entries, or null; valid until the block changes.
    const WMMReset_s* getResetWheelMomentumValues() const;

    void setSArotAngle(double degrees);
    bool getSArotAngleIsFixed() const;
    double getSArotAngle() const;

    bool setWolTime(std::vector<double> startTimes, std::vector<double> durations);
    bool getWolTime(std::vector<double>& startTimes, std::vector<double>& durations) const;

    // Input-presence flags: the first acts on the current pointing mode's objects.
    void setPointingParamsDefined(bool target, bool direction, bool height, bool surface);
    void setGSEPParamsDefined(bool sunPointing, bool ecliptic, bool north);
    void setFixedParamsDefined(bool x, bool y);
    void setRasterParamsDefined(bool xPoints, bool yPoints, bool xStart, bool yStart, bool xDelta, bool yDelta,
                                bool pointSlewTime, bool lineSlewTime, bool dwellTime, bool lineAxis, bool keepLineDir);
    void setScanParamsDefined(bool nrOfLines, bool nrOfScansPerLine, bool xStart, bool yStart, bool delta,
                              bool lineDelta, bool scanTime, bool scanSpeed, bool slewTime, bool lineSlewTime,
                              bool borderSlewTime, bool lineAxis, bool keepLineDir, bool keepScanDir);
    void setCustomParamsDefined(bool deltaTimes, bool xAngles, bool xRates, bool yAngles, bool yRates);
    void resetParamsDefined();
    const InputFlags_s& getInputFlags() const;

    // --- Boresight, target reference time, pointing modes ---

    bool getBoresightDefined(bool& defined);
    bool getBoresight(DirectionDefinition& boresight);
    // The boresight must be relative to the SPACECRAFT frame; a refusal leaves none.
    bool setBoresight(const DirectionDefinition& boresight, bool isDefault);
    bool resetBoresight();
    // Whether the block's boresight equals the direction; no resolving.
    bool checkBoresight(DirectionDefinition& direction);

    bool getHasTargetRef(bool& has);
    bool getTargetRefTime(double& time);
    bool setTargetRefTime(double time);
    bool resetTargetRefTime();

    // Fills each reference time that is exactly 0 with the block's own relative time of that
    // kind added to the entry time; the fifth time is not touched.
    bool getRelativeRefTime(double entryTime, ReferenceTime_s& refTimes);

    bool getPointingMode(PointingMode_e& mode);
    bool resetPointingMode();
    // A refused target leaves the block without pointing mode and without targets.
    bool setInertialPointing(const DirectionDefinition& target);
    bool setTrackPointing(const PositionDefinition& target);
    bool setGroundTrackPointing(const PositionDefinition& target);
    bool setLimbPointing(const DirectionDefinition& direction, double height, const SurfaceDefinition& surface);
    bool setVelocityPointing(const DirectionDefinition& target);
    bool setSpecularPointing(const SurfaceDefinition& surface);
    bool setTerminatorPointing(const SurfaceDefinition& surface);
    bool setIllumPointPointing(const SurfaceDefinition& surface);
    bool setCapturePointing(double captureTime, const ReferenceTime_s* refTimes, bool captureTimeIsAbsolute);
    bool setGSEPPointing(bool sunPointing, bool ecliptic, bool north);

    bool getInertialPointing(DirectionDefinition& target);
    bool getTrackPointing(PositionDefinition& target);
    bool getGroundTrackPointing(PositionDefinition& target);
    bool getLimbPointing(DirectionDefinition& direction, double& height, SurfaceDefinition& surface);
    bool getVelocityPointing(DirectionDefinition& target);
    bool getSpecularPointing(SurfaceDefinition& surface);
    bool getTerminatorPointing(SurfaceDefinition& surface);
    bool getIllumPointPointing(SurfaceDefinition& surface);
    bool getCapturePointing(double& time, bool& isAbsolute);
    bool getGSEPPointing(bool& sunPointing, bool& ecliptic, bool& north);
    bool getIsGSEPPointing(bool& isGsep);

    // Links the block whose attitude a CAPTURE block takes over (not owned, not copied);
    // null only clears the link. No resolving, no invalidation.
    bool setCaptureBlockDef(BlockDefinition* block, const ReferenceTime_s* refTimes);
    // Links a block that only names the captured block until the timeline is resolved, and
    // keeps it alive as long as this block or a copy of it lives; a refused one is released.
    bool setCaptureBlockPlaceholder(std::shared_ptr<BlockDefinition> placeholder, const ReferenceTime_s* refTimes);
    // Drops the link, whatever the pointing mode; no message.
    void resetCaptureBlockDef();

    bool getMissionPointingMode(MissionPointingMode_e& mode);
    bool setMissionPointingMode(MissionPointingMode_e mode);
    bool resetMissionPointingMode();
    std::string getMissionPointingModeAsStr() const;

    // --- Offsets ---

    bool getOffsetRefAxisDefined(bool& defined);
    bool getOffsetRefAxis(DirectionDefinition& axis);
    // The axis must be relative to the SPACECRAFT or the INERTIAL frame; a refusal leaves none.
    bool setOffsetRefAxis(const DirectionDefinition& axis, bool isDefault);
    bool resetOffsetRefAxis();

    bool getOffsetType(OffsetType_e& type);
    // The offset setters keep the offset reference axis; a refused pattern leaves type NONE.
    bool setFixedOffsetAngles(double xAngle, double yAngle);
    bool setRasterOffsetAngles(double refTime, int xPoints, int yPoints, double xStart, double yStart, double xDelta,
                               double yDelta, double pointSlewTime, double lineSlewTime, double dwellTime,
                               LineAxis_e lineAxis, bool keepLineDir);
    bool setScanOffsetAngles(double refTime, int nrOfLines, int nrOfScansPerLine, double xStart, double yStart,
                             double delta, double lineDelta, double scanTime, double scanSpeed, double slewTime,
                             double lineSlewTime, double borderSlewTime, LineAxis_e lineAxis, bool keepLineDir,
                             bool keepScanDir);
    bool setCustomOffsetAngles(double refTime, int nrOfPoints, const double* deltaTimes, const double* xAngles,
                               const double* xRates, const double* yAngles, const double* yRates);
    bool resetOffsetAngles();

    bool getFixedOffsetAngles(double& xAngle, double& yAngle);
    bool getRasterOffsetAngles(double& refTime, int& xPoints, int& yPoints, double& xStart, double& yStart,
                               double& xDelta, double& yDelta, double& pointSlewTime, double& lineSlewTime,
                               double& dwellTime, LineAxis_e& lineAxis, bool& keepLineDir);
    bool getScanOffsetAngles(double& refTime, int& nrOfLines, int& nrOfScansPerLine, double& xStart, double& yStart,
                             double& delta, double& lineDelta, double& scanTime, double& scanSpeed, double& slewTime,
                             double& lineSlewTime, double& borderSlewTime, LineAxis_e& lineAxis, bool& keepLineDir,
                             bool& keepScanDir);
    // The arrays are the block's own, valid until it changes.
    bool getCustomOffsetAngles(double& refTime, int& nrOfPoints, const double*& deltaTimes, const double*& xAngles,
                               const double*& xRates, const double*& yAngles, const double*& yRates);

    // --- Phase angles ---

    bool getPhaseAngleType(AngleType_e& type);
    bool getPhaseAngleFixedPowOpt(double& refTime, double& deltaTime);
    bool getPhaseAngleFlip(FlipType_e& flipType, double& startTime, double& duration);
    bool getPhaseAngleFlipPowOpt(DirectionDefinition& coolAxis, int& nrOfFlips, double*& startTimes,
                                 double*& durations);
    bool getDerPhaAngType(AngleType_e& type);
    bool getDerPhaAngAlignAxis(DirectionDefinition& spacecraftAxis, DirectionDefinition& inertialAxis, double& angle);
    bool getDerPhaAngFixedPowOpt(double& refTime, double& deltaTime);
    bool getDerPhaAngFlip(FlipType_e& flipType, double& startTime, double& duration);

    // The last argument says that the phase angle is the reader's default, not the input's.
    // A refused phase angle is left UNDEFINED.
    bool setPhaseAnglePowOpt(bool yDir, double sunAngle, YDirComputationType_e yDirType, bool isDefault);
    bool setDerPhaAngPowOpt(bool yDir, double sunAngle, YDirComputationType_e yDirType, bool isDefault);
    bool setPhaseAngleFixedPowOpt(double refTime, double deltaTime, bool isDefault);
    bool setDerPhaAngFixedPowOpt(double refTime, double deltaTime, bool isDefault);
    bool setPhaseAngleFlip(FlipType_e flipType, double startTime, double duration, bool isDefault);
    // Not allowed on a composite block; evaluates the block to find out.
    bool setDerPhaAngFlip(FlipType_e flipType, double startTime, double duration, bool isDefault);
    bool setPhaseAngleFlipPowOpt(const DirectionDefinition& coolAxis, int nrOfFlips, const double* startTimes,
                                 const double* durations, bool isDefault);
    bool setPhaseAngleAlignAxis(const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                                double alignAngle, bool isDefault);
    bool setPhaseAngleAlignAxis(const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                                bool isDefault);
    bool setPhaseAngleAlignAxisInverted(const DirectionDefinition& spacecraftAxis,
                                        const DirectionDefinition& inertialAxis, double alignAngle, bool isDefault);
    bool setDerPhaAngAlignAxis(const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                               double alignAngle, bool isDefault);
    bool setDerPhaAngAlignAxis(const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                               bool isDefault);
    bool setSunTrackingFixRoll(const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                               double alignAngle, double deltaTime, TimeRef_e timeRef, double refValue,
                               RefType_e refType);
    void resetPhaseAngle();
    void resetDerivedPhaseAngle();

    // Stores copies of both axes, the angle and type ALIGN_SC_AXIS in the record, then requires
    // the first axis in the SPACECRAFT frame and the second in the INERTIAL frame; a failure
    // empties the record and invalidates the block.
    bool updatePhaseAngle(const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                          double alignAngle, PhaseAngle_s& phaseAngle);
    static void cleanupFlips(PhaseAngle_s& phaseAngle);
    static void cleanupPhaseAngleAxis(PhaseAngle_s& phaseAngle);
    static void cleanupPhaseAngle(PhaseAngle_s& phaseAngle);

    // --- Resolution and evaluation ---

    bool resolveReference() override;
    bool evaluateDefinition() override;

    // --- Composite timing, phase-angle references and flips (resolving getters) ---

    bool getIsComposite(bool& isComposite);
    bool getCompositeRefTime(double& time);
    bool getCompositeTiming(double& timeBefore, double& timeAfter);
    bool getCompositeHasPointingSlews(bool& has);
    bool getCompositeHasBorderSlews(bool& has);
    bool getCompositeSlewsTiming(double& start, double& end);
    bool getNrOfSubPointings(int& count);
    bool getSubPointingTiming(int index, double& start, double& end);
    bool getHasPhaseAngleRef(bool& has);
    bool getPhaseAngleRefTime(double& time);
    bool getHasDerPhaAngRef(bool& has);
    bool getDerPhaAngRefTime(double& time);
    bool getHasFlipManoeuvre(bool& has);
    bool getFlipOption(FlipOption_e& option);
    // The block's own arrays of flip starts and ends, valid until the block changes.
    bool getFlipTiming(int& nrOfFlips, const double*& startTimes, const double*& endTimes);
    // Sets the relative phase-angle reference time until the next evaluation.
    bool setPhaseAngleRefTime(double time);
    // Both ends included; the index must be valid.
    bool timeInSubPointingRange(int index, double time) const;
    // The offset angles at the absolute time with the entry's absolute composite reference
    // time. The block must have been evaluated by the caller.
    bool getCompositeAngles(double t, double compositeRefTime, double& x, double& y);

    // --- Attitude and phase-angle reference axes ---

    // The inertial attitude quaternion (scalar last, inertial to spacecraft) at t of a timeline
    // entry with those reference times and that time range; q is written only on success.
    bool getAttitudeInert(double t, double (&q)[4], ReferenceTime_s refTimes, TimeTrange_s timeRange);
    // The unit direction from the spacecraft to the track target at t. The block must have been
    // evaluated by the caller.
    bool getTargetDirection(double t, double (&dir)[3]);
    // The spacecraft reference axis (spacecraft axes) and the inertial reference axis that fix
    // the rotation about the boresight for one phase angle, with the entry's absolute reference
    // time of that phase angle; derived says which unreachable flag applies.
    bool getPhaseAngleAxes(double t, double refTime, const double (&bore)[3], const double (&target)[3],
                           const PhaseAngle_s& phaseAngle, bool derived, double (&scRef)[3], double (&inRef)[3]);
    // The power-optimised solution: the solar-array direction, the Sun direction from the
    // spacecraft, the angle by which the Sun direction turns about the target, and whether the
    // Sun angle can be met (else the closest angle).
    bool getNadirPOAxes(double t, const double* bore, const double* target, double sunAngle, bool yDir,
                        double (&saDir)[3], double (&sunDir)[3], double& angle, bool& reachable);
    // The yaw angle of the power-optimised attitude about the nadir, measured from the axis.
    bool getNadirPOYawAngle(double t, const double* bore, const double* axis, double sunAngle, bool yDir,
                            bool derived, bool suppress, double& yaw);
    // Fills the acceleration phases and the coast rate of a flip profile from its duration,
    // yaw change and end rates: accelerate, coast, decelerate (or both phases the same way when
    // an end rate asks for it); false when no such profile reaches the end yaw and rate.
    static bool solveFlipProfile(FlipProfile_s& profile, double flipAcceleration);
    // The yaw angle of a solved profile at the time since the flip start.
    static double getFlipProfileYaw(const FlipProfile_s& profile, double sinceStart);
    // A derived phase angle of a block without offsets becomes its nominal phase angle.
    void rationalisePhaseAngles();
    bool getSunTrackingFixRoll(DirectionDefinition& spacecraftAxis, DirectionDefinition& inertialAxis,
                               double& alignAngle, double& deltaTime, TimeRef_e& timeRef, double& refValue,
                               RefType_e& refType);

    // --- Text dumps: the stored fields, neither resolved nor evaluated ---

    // Every field, one captioned line each led by the prefix; nested definitions one level
    // deeper.
    void dumpData(std::ostream& out, const std::string& prefix) const;
    // The names, the two block flags and the pointing mode.
    void dumpBasicData(std::ostream& out, const std::string& prefix) const;

    // --- XML block writers ---

    // Writes the entry's block in the dialect of the configured mission.
    bool writeDefinition(const PointingBlock& entry, std::ostream& stream,
                         const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                         std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                         const std::string& indentation, bool eventRelative) const;
    bool writeGenericDef(const PointingBlock& entry, std::ostream& stream,
                         const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                         std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                         const std::string& indentation, bool eventRelative) const;
    bool writePloverDef(const PointingBlock& entry, std::ostream& stream,
                        const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                        std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                        const std::string& indentation, bool eventRelative) const;
    bool writeTernDef(const PointingBlock& entry, std::ostream& stream,
                      const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                      std::vector<TimelineDefinitions::PositionError_s> positionErrors, const std::string& indentation,
                      bool eventRelative) const;
    bool writeHeronDef(const PointingBlock& entry, std::ostream& stream,
                       const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                       std::vector<TimelineDefinitions::PositionError_s> positionErrors, const std::string& indentation,
                       bool eventRelative) const;
    // One time element at the indentation: the absolute time, or when relative the time from
    // the nearest occurrence of the event. False, with the error reported and nothing
    // written, when the time cannot be written.
    bool writeTime(std::ostream& stream, const OutputDefinitions::OutputDefs_s& outputDefs,
                   const std::string& indentation, double time, const std::string& elementName, bool relative,
                   std::string eventName) const;
    // The Heron "planning" element of the metadata record; nothing when the record was never
    // set or has neither instrument nor observation name.
    void writeHeronPlanningTag(std::ostream& stream, std::string indentation,
                               const OutputDefinitions::OutputDefs_s& outputDefs) const;

private:
    // The event name of relative times: the configured one, else the default, with the
    // Heron writer's warning when warn is set.
    std::string relTimeEventName(const char* defaultName, bool warn) const;

public:
    // What sets one mission's block writer apart from the Heron one.
    struct WriterDialect_s;

private:
    // The stream, settings, indentation levels and entry data of one block being written.
    struct BlockWriting_s;
    bool writeMissionDef(const WriterDialect_s& dialect, const PointingBlock& entry, std::ostream& stream,
                         const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                         std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                         const std::string& indentation, bool eventRelative) const;
    bool hasAttitudeContent(const BlockWriting_s& writing) const;
    bool needsMetadata(const BlockWriting_s& writing) const;
    bool hgaRequestToWrite(const OutputDefinitions::OutputDefs_s& outputDefs) const;
    bool writeBlockTimes(BlockWriting_s& writing) const;
    bool writeGsep(BlockWriting_s& writing) const;
    bool writeAttitude(BlockWriting_s& writing) const;
    bool writeDerivedAttitudeHead(BlockWriting_s& writing) const;
    // The ref value of the basic attitude element; false after the error.
    bool attitudeRefName(std::string& name) const;
    bool attitudeIsEmpty(const OutputDefinitions::OutputDefs_s& outputDefs) const;
    bool modeTargetToWrite(const OutputDefinitions::OutputDefs_s& outputDefs) const;
    // The boresight element when given (an error when missing) or when all values are written.
    bool writeBoresight(BlockWriting_s& writing, int level, const char* missingError) const;
    bool writePhaseAngle(BlockWriting_s& writing, int level, bool derived) const;
    bool writeAlignPhaseAngle(BlockWriting_s& writing, int level, bool derived) const;
    bool writeFlipPowOptPhaseAngle(BlockWriting_s& writing, int level, bool derived) const;
    bool writeTargets(BlockWriting_s& writing, int level) const;
    // The surface of the specular, terminator and illuminated point modes.
    bool writeModeSurface(BlockWriting_s& writing, int level) const;
    bool writeCaptureTarget(BlockWriting_s& writing, int level) const;
    bool writeOffsets(BlockWriting_s& writing, int level) const;
    void writeFixedOffset(BlockWriting_s& writing, int level) const;
    bool writeRasterOffset(BlockWriting_s& writing, int level) const;
    bool writeScanOffset(BlockWriting_s& writing, int level) const;
    bool writeCustomOffset(BlockWriting_s& writing, int level) const;
    // The start of a raster or scan offset: a time element, or the absolute text where the
    // dialect wants it.
    bool writeOffsetStart(BlockWriting_s& writing, int level, const char* kind) const;
    // A value element with the time as absolute text; the errors when it is 0 or cannot be
    // formatted.
    bool writeAbsoluteTimeElement(BlockWriting_s& writing, int level, const char* tag, double time,
                                  const std::string& undefinedError, const std::string& formatError) const;
    bool writeMetadata(BlockWriting_s& writing) const;
    bool writePositionErrors(BlockWriting_s& writing) const;
    bool writeWolTimes(BlockWriting_s& writing) const;
    void writeWheelMomentum(BlockWriting_s& writing) const;
    // Reports the error, the context when not null, and the writers' context; answers false,
    // which stops the writer.
    bool writerError(const std::string& text, const char* context = nullptr) const;

    // One knot of a composite pattern: time relative to the composite reference time, angles
    // and rates.
    struct Knot_s {
        double time;
        double xAngle;
        double xRate;
        double yAngle;
        double yRate;
    };

    // A step of the equality check: false when it cannot compare, else the verdict in equal.
    using EqualityStep = bool (BlockDefinition::*)(BlockDefinition& other, bool& equal);

    void initData();
    void clearAllData();
    void copyData(const BlockDefinition& other);
    void copyEvaluationResults(const BlockDefinition& other);
    static void copyPhaseAngle(const PhaseAngle_s& from, PhaseAngle_s& to);
    static void copyMetadata(const BlockDefMetadata_s& from, BlockDefMetadata_s& to);
    void clearPointingModeData();
    void clearOffsetAnglesData(bool keepRefAxis);

    // Reports the Error and the Info of a refused request; answers false.
    bool refuse(const std::string& context, const std::string& reason) const;
    bool setBlockFlag(bool& flag, bool value);
    // The flag is read after the block is evaluated.
    bool getBlockFlag(const bool& flag, bool& value);

    bool compareBlockBasics(BlockDefinition& other, bool& equal);
    bool comparePointingModes(BlockDefinition& other, bool& equal);
    bool compareOffsets(BlockDefinition& other, bool& equal);
    bool compareRemainder(BlockDefinition& other, bool& equal);
    bool compareOffsetPatterns(const BlockDefinition& other, bool& equal) const;

    // Pointing-mode setters: clear every mode's objects and set the mode; a failed check
    // leaves the block without mode.
    void startPointingMode(PointingMode_e mode);
    bool acceptPointingMode();
    bool refusePointingMode();
    bool checkInertialTarget();
    bool checkGroundTrackTarget();
    bool checkLimbDirection();
    bool checkVelocityTarget();
    // Pointing-mode getters: false with the messages unless the mode matches and its objects
    // are present.
    bool checkModeGetter(PointingMode_e mode, bool objectsPresent, const char* context, const char* modeInfo,
                         const char* missingInfo);
    bool checkOffsetGetter(OffsetType_e type, const char* context, const char* typeInfo);
    bool checkAngleGetter(const PhaseAngle_s& phaseAngle, AngleType_e type, const char* context, const char* typeInfo);

    // Offset setters: the pattern is cleared first, the reference axis kept.
    void startOffsetPattern();
    // Phase-angle setters: a refused phase angle is left UNDEFINED, an accepted one gets its
    // type and input flag.
    static void emptyPhaseAngle(PhaseAngle_s& phaseAngle);
    bool refusePhaseAngle(PhaseAngle_s& phaseAngle, const char* context, const std::string& reason);
    bool acceptPhaseAngle(PhaseAngle_s& phaseAngle, AngleType_e type, bool& inInputFlag, bool isDefault);
    bool storePowOpt(PhaseAngle_s& phaseAngle, bool& inInputFlag, bool yDir, double sunAngle,
                     YDirComputationType_e yDirType, bool isDefault);
    bool storeFixedPowOpt(PhaseAngle_s& phaseAngle, bool& inInputFlag, const char* context, double refTime,
                          double deltaTime, bool isDefault);
    bool storeFlip(PhaseAngle_s& phaseAngle, bool& inInputFlag, const char* context, FlipType_e flipType,
                   double startTime, double duration, bool isDefault);
    bool storeAlignAxis(PhaseAngle_s& phaseAngle, bool& phaseInInput, bool& angleInInput,
                        const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                        double alignAngle, bool isDefault);
    bool checkAxisFrame(DirectionDefinition& axis, EnvironmentIF::ReferenceFrame_e frame, const char* frameInfo,
                        const char* context, const char* reason);
    // Empties the phase angle, makes it UNDEFINED and clears its two input flags.
    void clearPhaseAngle(PhaseAngle_s& phaseAngle, bool& phaseInInput, bool& angleInInput);

    bool evaluateBoresight();
    void resetFlipResults();
    bool evaluateNominalPhaseAngle();
    bool evaluateAlignAxes(PhaseAngle_s& phaseAngle, const char* context, const char* spacecraftInfo,
                           const char* inertialInfo);
    bool evaluateCoolAxis(PhaseAngle_s& phaseAngle, const char* context, const char* failureInfo);
    void registerFlips(const PhaseAngle_s& phaseAngle, FlipOption_e option);
    void registerSingleFlip(double duration, FlipOption_e option);
    // Clears checkOffsetAxis for CAPTURE and GSEP, whose blocks skip the offset reference axis.
    bool evaluatePointingMode(bool& checkOffsetAxis);
    bool evaluateRequired(NamedReference* item, const char* context, const char* reason, const char* failureInfo);
    // A passing CAPTURE or GSEP block has none of the items that these modes forbid.
    bool evaluateForbidden(const char* context, bool boresightForbidden);
    bool evaluateOffsetRefAxis();
    bool checkOffsetAxisAlignment();
    bool evaluateDerivedPhaseAngle();
    bool checkFlipsAgainstComposite();

    void buildCompositeSlots();
    // A knot whose angle and rate along the pattern's axis go to X when alongX, else to Y.
    static Knot_s patternKnot(double time, bool alongX, double axisAngle, double axisRate, double crossAngle,
                              double crossRate);
    std::vector<Knot_s> buildRasterKnots();
    std::vector<Knot_s> buildScanKnots();
    std::vector<Knot_s> buildCustomKnots();
    // Consecutive knots joined by cubic Hermite slots.
    void buildSlotsFromKnots(const std::vector<Knot_s>& knots);
    bool checkComposite(const char* context);
    // A relative reference time read after evaluation; an Error when there is none.
    bool getReferenceTime(const bool& has, const double& relative, const char* missing, double& time);
    // Resolves and evaluates; an Info when the block has no flip.
    bool checkFlipManoeuvre();
    // The slot containing dt, or -1; moves the cursor.
    int findSubPointing(double dt);

    // Attitude: the capture procedure, the target and reference axes of the pointing mode, the
    // offset rotation and the derived phase angle.
    bool getCaptureAttitude(double t, double (&q)[4], const TimeTrange_s& timeRange);
    bool getPointingAxes(double t, double tT, double phaseAngleRefTime, const double (&bore)[3],
                         double (&target)[3], double (&scRef)[3], double (&inRef)[3]);
    bool getModeTarget(double t, double tT, double (&target)[3]);
    bool getGroundTrackTarget(double t, double tT, double (&target)[3]);
    // Position at the time and the radial and along-track frame over the rotating body.
    bool getGroundTrackFrame(double time, int spacecraftId, const double (&rotationRate)[3], double (&position)[3],
                             double (&frame)[3][3]);
    bool getLimbTarget(double tT, double (&target)[3]);
    // SPECULAR and TERMINATOR: the direction to the surface point that the operation finds.
    bool getSurfacePointTarget(double tT, SurfaceDefinition& surface,
                               bool (SurfaceDefinition::*pointOf)(double, const double*, double*),
                               const char* const (&texts)[4], double (&target)[3]);
    bool getIllumPointTarget(double tT, double (&target)[3]);
    bool getGsepAxes(double tT, const double (&bore)[3], double (&target)[3], double (&scRef)[3],
                     double (&inRef)[3]);
    bool getOffsetAngles(double t, double compositeRefTime, double& x, double& y);
    bool applyOffsets(double t, double compositeRefTime, const double (&bore)[3], double (&attitude)[3][3]);
    bool applyDerivedPhaseAngle(double t, double refTime, const double (&bore)[3], double (&attitude)[3][3]);
    // R = F(target, inRef) F(bore, scRef) transposed.
    static void alignmentMatrix(const double* bore, const double* scRef, const double* target, const double* inRef,
                                double (&attitude)[3][3]);

    // Reference axes of each phase-angle type.
    bool getPowerOptimisedAxes(double t, const double (&bore)[3], const double (&target)[3], double sunAngle,
                               bool yDir, bool derived, bool suppress, double (&scRef)[3], double (&inRef)[3]);
    bool getAlignAxes(double t, const double (&target)[3], const PhaseAngle_s& phaseAngle, double (&scRef)[3],
                      double (&inRef)[3]);
    bool getFixedPowOptAxes(double refTime, double deltaTime, double (&scRef)[3], double (&inRef)[3]);
    bool getFlipAxes(double t, double refTime, const double (&bore)[3], const PhaseAngle_s& phaseAngle,
                     double (&scRef)[3], double (&inRef)[3]);
    bool getFlipPowOptAxes(double t, double refTime, const double (&bore)[3], const double (&target)[3],
                           const PhaseAngle_s& phaseAngle, bool derived, bool suppress, double (&scRef)[3],
                           double (&inRef)[3]);
    bool checkReferenceAxes(const double (&bore)[3], const double (&target)[3], const double (&scRef)[3],
                            const double (&inRef)[3]) const;
    // Marks the power-optimised condition of the kind unreachable; warns unless suppressed.
    void noteUnreachable(double t, bool derived, bool suppress);
    // The flip window containing dt (relative to the phase-angle reference time), or -1.
    int findFlipWindow(double dt);
    // Builds the yaw profile of the window into the flip cache; none is left on failure.
    bool buildFlipProfile(int window, double refTime, const double (&bore)[3], const PhaseAngle_s& phaseAngle,
                          bool derived, bool suppress);
    bool getFlipAcceleration(double& acceleration) const;
    // The normalised solar-array direction in spacecraft axes.
    bool getSolarArrayDirection(double (&direction)[3]) const;
    // The index of the environment's object that the getter names, or the Info.
    bool getEnvObject(bool (EnvironmentHandler::*objectIdOf)(int&) const, const char* objectInfo, int& id) const;
    bool getEnvObjectPosition(bool (EnvironmentHandler::*objectIdOf)(int&) const, double time, const char* objectInfo,
                              const char* positionInfo, double (&position)[3]) const;
    // The unit direction between two points; the Error when they coincide.
    bool directionToPoint(const double (&from)[3], const double (&to)[3], const char* identicalError,
                          double (&direction)[3]) const;
    // Reports the Info when the step failed; answers whether it succeeded.
    bool withContext(bool succeeded, const char* info) const;

    // Text dumps of the groups of fields; the type line of a phase angle begins with the caption.
    static void dumpPhaseAngle(std::ostream& out, const std::string& prefix, const PhaseAngle_s& phaseAngle,
                               const char* typeCaption);
    void dumpPointingMode(std::ostream& out, const std::string& prefix) const;
    void dumpOffsets(std::ostream& out, const std::string& prefix) const;
    void dumpRaster(std::ostream& out, const std::string& prefix) const;
    void dumpScan(std::ostream& out, const std::string& prefix) const;
    void dumpCustom(std::ostream& out, const std::string& prefix) const;

    const ModuleRegistryIF* m_moduleRegistry;
    ExtEventTimeline* m_extEventTimeline;
    EnvironmentHandler* m_environmentHandler;
    double m_inputStartTime;
    double m_inputEndTime;
    bool m_isMaintenanceBlock;
    bool m_mustBehaveLikeSlew;
    bool m_hasInternalSlews;
    bool m_allowAttitude;
    bool m_allowHGARequest;
    bool m_allowResetWheelMomentum;
    std::unique_ptr<DirectionDefinition> m_boresight;
    PhaseAngle_s m_phaseAngle;
    double m_prevSlewDurationsYDirAuto[3];
    PointingMode_e m_pointingMode;
    MissionPointingMode_e m_missionPointingMode;
    bool m_hasTargetRefTime;
    double m_targetRefTime;
    std::unique_ptr<DirectionDefinition> m_inertialTarget;
    std::unique_ptr<PositionDefinition> m_trackTarget;
    std::unique_ptr<PositionDefinition> m_groundTrackTarget;
    std::unique_ptr<DirectionDefinition> m_limbTarget;
    double m_limbHeight;
    std::unique_ptr<SurfaceDefinition> m_limbSurface;
    std::unique_ptr<DirectionDefinition> m_velocityTarget;
    std::unique_ptr<SurfaceDefinition> m_specularSurface;
    std::unique_ptr<SurfaceDefinition> m_terminatorSurface;
    std::unique_ptr<SurfaceDefinition> m_illumPointSurface;
    double m_captureTime;
    bool m_captureTimeIsAbsolute;
    // Not owned: shared by every copy of the capturing block.
    BlockDefinition* m_captureBlock;
    // The placeholder of a capture block read from a document, shared by the block's copies.
    std::shared_ptr<BlockDefinition> m_capturePlaceholder;
    ReferenceTime_s m_captureRefTime;
    bool m_gsepSunPointing;
    bool m_gsepEcliptic;
    bool m_gsepNorth;
    std::unique_ptr<DirectionDefinition> m_offsetRefAxis;
    OffsetType_e m_offsetType;
    double m_fixedXAngle;
    double m_fixedYAngle;
    double m_rasterRefTime;
    int32_t m_rasterXPoints;
    int32_t m_rasterYPoints;
    double m_rasterXStart;
    double m_rasterYStart;
    double m_rasterXDelta;
    double m_rasterYDelta;
    double m_rasterPointSlewTime;
    double m_rasterLineSlewTime;
    double m_rasterDwellTime;
    LineAxis_e m_rasterLineAxis;
    bool m_rasterKeepLineDir;
    double m_scanRefTime;
    int32_t m_scanNrOfLines;
    int32_t m_scanNrOfScansPerLine;
    double m_scanXStart;
    double m_scanYStart;
    double m_scanDelta;
    double m_scanLineDelta;
    double m_scanTime;
    double m_scanSpeed;
    double m_scanSlewTime;
    double m_scanLineSlewTime;
    double m_scanBorderSlewTime;
    LineAxis_e m_scanLineAxis;
    bool m_scanKeepLineDir;
    bool m_scanKeepScanDir;
    double m_customRefTime;
    int32_t m_customNrOfPoints;
    std::vector<double> m_customDeltaTimes;
    std::vector<double> m_customXAngles;
    std::vector<double> m_customXRates;
    std::vector<double> m_customYAngles;
    std::vector<double> m_customYRates;
    PhaseAngle_s m_derivedPhaseAngle;
    bool m_maintBlockNumberDefined;
    int32_t m_maintBlockNumber;
    double m_borderSlewBefore;
    double m_internalSlewBefore;
    double m_internalSlewAfter;
    double m_borderSlewAfter;
    HGARequest_e m_hgaRequest;
    std::vector<std::string> m_commentText;
    std::vector<double> m_wolStartTimes;
    std::vector<double> m_wolDurations;
    InputFlags_s m_inputFlags;
    bool m_phaseAnglePowOptUnreachable;
    bool m_derPhaAngPowOptUnreachable;
    bool m_isComposite;
    double m_compositeRefTime;
    double m_compositeTimeBefore;
    double m_compositeTimeAfter;
    bool m_compositeHasPointingSlews;
    bool m_compositeHasBorderSlews;
    std::vector<SubPointing_s> m_subPointings;
    bool m_clampSubPointingTime;
    int32_t m_lastSubPointingIndex;
    bool m_hasPhaseAngleRef;
    double m_phaseAngleRefTime;
    bool m_hasDerPhaAngRef;
    double m_derPhaAngRefTime;
    bool m_hasFlipManoeuvre;
    FlipOption_e m_flipOption;
    int32_t m_nrOfFlips;
    std::vector<double> m_flipStartTimes;
    std::vector<double> m_flipEndTimes;
    int32_t m_lastFlipIndex;
    std::unique_ptr<FlipProfile_s> m_flipCache;
    bool m_hasResetWheelMomentum;
    bool m_resetRwAccMomIsAssMomentum;
    std::unique_ptr<WMMReset_s[]> m_resetWheelMomentumValues;
    double m_saRotAngle;
    bool m_saRotAngleIsFixed;
    BlockDefMetadata_s m_metadata;
    bool m_hasMetadata;
    double m_fixRollDeltaTime;
    TimeRef_e m_fixRollTimeRef;
    double m_fixRollRefValue;
    RefType_e m_fixRollRefType;
    PhaseAngle_s m_fixRollPhaseAngle;
};

} // namespace orvo

#endif
