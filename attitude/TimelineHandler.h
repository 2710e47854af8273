#ifndef ORVO_TIMELINE_HANDLER_H
#define ORVO_TIMELINE_HANDLER_H

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AttitudeHandler.h"
#include "AttitudeProfileList.h"
#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"
#include "OutputDefinitions.h"
#include "PointingBlock.h"
#include "ReactionWheelsHandler.h"
#include "TimelineDefinitions.h"

namespace orvo {

class BlockHandler;
class EnvironmentHandler;
class HgaHandler;
class MgaHandler;
class ModuleRegistryIF;
class ProgressHandlerIF;
class SlewEstimator;

// The pointing timeline of one attitude generator: its entries and time range, the file
// header and planning periods, the default block that fills gaps, the settings of timeline
// processing, its own equipment constraint handlers and the settings of the written file.
// Every operation reports through the handler's messages ("TimelineHandler") and answers a
// success flag; only checkTimelineIsValid and the event-relative time text throw.
class TimelineHandler : public ConfigHandlerIF {
    // Lets the tests lay out attitude profiles by hand.
    friend struct TimelineHandlerTestAccess;

public:
    // Two timeline times closer than this are the same time.
    static constexpr double TIME_EPSILON = 0.001;
    // Closeness to a whole second when two nearly equal times are snapped together.
    static constexpr double TIME_EPSILON2 = 1e-6;
    // A scan speed below this is taken as not given.
    static constexpr double SPEED_ZERO_MARGIN = 1e-9;

    explicit TimelineHandler(const ModuleRegistryIF* registry);
    ~TimelineHandler();
    TimelineHandler(const TimelineHandler&) = delete;
    TimelineHandler& operator=(const TimelineHandler&) = delete;

    // Lifecycle and settings.
    bool loadSettings();
    bool configureConstraintChecks();
    bool notifyEnvironmentInitialised();
    // Clears the derived state; keepEntries also keeps the range, the metadata and the
    // default block, keepDefaultBlock keeps the default block alone.
    void cleanup(bool keepEntries, bool keepDefaultBlock);
    void resetConstraintFlags();
    void resetAttitudeProfiles();
    void setWheelsErrorsFilter(ReactionWheelsHandler::ErrorMask_t mask);
    bool setDefaultBlockDef(BlockDefinition& definition);
    void resetDefaultBlockDef();
    const BlockDefinition* getDefaultBlockDef() const { return m_defaultBlock.get(); }

    // Metadata.
    void setHeaderMetadata(bool present, const std::string& kadlFileName, const std::string& ptslFileName,
                           const std::string& fecsFileName, const std::string& icdVersion,
                           const std::string& planningEnvironment, const std::vector<std::string>& comments);
    void updateHeaderMetadata(bool present, const std::string& kadlFileName, const std::string& ptslFileName,
                              const std::string& fecsFileName, const std::string& icdVersion,
                              const std::string& planningEnvironment, const std::vector<std::string>& comments);
    void resetHeaderMetadata();
    const TimelineDefinitions::TimelineHeader_s& getHeaderMetadata() const { return m_header; }
    void setPlanningMetadata(const std::vector<TimelineDefinitions::MTPMetadata_s>& metadata);
    void resetPlanningMetadata();
    const std::vector<TimelineDefinitions::MTPMetadata_s>& getPlanningMetadata() const { return m_mtpMetadata; }
    void setPositionMetadata(const std::vector<TimelineDefinitions::PositionError_s>& metadata);
    void resetPositionMetadata();
    const std::vector<TimelineDefinitions::PositionError_s>& getPositionMetadata() const;

    // Planning-period metadata: its checks and its mapping onto the entries. The check
    // operations report every rule broken and set errors; the mapping tells which entries
    // fall into which MTP, which entry opens each VSTP and which position-error offsets
    // belong to each VSTP.
    bool checkTimelineMetadata();
    void checkTimelineMTPs(const std::vector<TimelineDefinitions::MTPMetadata_s>& mtps, bool& errors);
    void checkIfMTPNumbersAreConsecutive(const std::vector<TimelineDefinitions::MTPMetadata_s>& mtps,
                                         bool& errors);
    void checkTimelineVSTPs(const std::vector<TimelineDefinitions::VSTPMetadata_s>& vstps, int mtpNumber,
                            bool& errors);
    void checkIfVSTPNumbersAreIncremental(const std::vector<TimelineDefinitions::VSTPMetadata_s>& vstps,
                                          int mtpNumber, bool& errors);
    // Rebuilds the mapping; answers its result when mappingRequired, else true.
    bool checkMetadataConstraints(bool mappingRequired);
    bool createMtpMapping();
    // Maps the first pointing entry that starts in [start, end) to the VSTP number; answers
    // its index, -1 when there is none. Entries not mapped answer -1 in getVstpNumber.
    int assignBlocksToVstp(int number, double start, double end);
    // Replaces the planning metadata and marks the timeline checked when its mapping succeeds.
    bool updatePlanningMetadata(const std::vector<TimelineDefinitions::MTPMetadata_s>& metadata);
    int getVstpNumber(int entryIndex) const;
    // The position-error offsets of the VSTP that the entry opens; empty for other entries.
    std::vector<TimelineDefinitions::PositionError_s> getBlockPositionError(int entryIndex) const;
    bool hasMtpBlocks(const TimelineDefinitions::MTPMetadata_s& mtp) const;
    bool hasVstpBlocks(int number, double start, double end) const;
    int findFirstBlockInMTP(const TimelineDefinitions::MTPMetadata_s& mtp) const;
    int findLastBlockInMTP(const TimelineDefinitions::MTPMetadata_s& mtp) const;
    static bool checkMtpValidNumber(const TimelineDefinitions::MTPMetadata_s& mtp);
    static bool checkMtpValidStartDate(const TimelineDefinitions::MTPMetadata_s& mtp);
    static bool checkMtpValidEndDate(const TimelineDefinitions::MTPMetadata_s& mtp);
    static bool checkVstpValidNumber(const TimelineDefinitions::VSTPMetadata_s& vstp);
    static bool checkVstpValidStartDate(const TimelineDefinitions::VSTPMetadata_s& vstp);
    static bool checkVstpValidEndDate(const TimelineDefinitions::VSTPMetadata_s& vstp);
    static bool checkIfFirstVSTPAtMTPStart(const TimelineDefinitions::VSTPMetadata_s& vstp, double mtpStart);
    static bool checkIfLastVSTPAtMTPEnd(const TimelineDefinitions::VSTPMetadata_s& vstp, double mtpEnd);
    // Kept for the callers of the mapping; no test is made.
    static bool isMTPrangeInsideTimeline(const std::vector<int>& mtpIndexList);
    static bool isFirstBlockInVSTPaligned(PointingBlock* entry, double vstpStart, int vstpNumber);

    // Timing checks. checkTimeline cleans the derived state, checks the metadata and the entry
    // sequence and, in strict mode, the block constraints; the entry-sequence check may set
    // open times, snap nearly equal times and insert missing slews, and keeps those edits when
    // it fails.
    bool checkTimeline(bool strictMode);
    bool checkTimelineBlocks();
    // The timing of one pointing block with the block and slew minimum durations; the outputs
    // are its flags, its minimum duration and, for a composite block, the minimum times
    // before and after its composite reference time.
    bool checkBlockTiming(const PointingBlock& entry, BlockDefinition* definition, double durationMin,
                          double slewDuration, bool& hasInternalSlews, bool& isComposite, double& minDuration,
                          double& minTimeBeforeRef, double& minTimeAfterRef);
    bool checkBlockTiming(const PointingBlock& entry, BlockDefinition* definition, double durationMin,
                          double slewDuration);
    // Estimate an open start or end of the entry, write it out and into the entry.
    bool setEstimatedBlockStartTime(int index, int previousIndex, double* start,
                                    BlockDefinition::ReferenceTime_s* refTimes);
    bool setEstimatedBlockEndTime(int index, double* end, BlockDefinition::ReferenceTime_s* refTimes);
    // Adjust the Y-direction computation type of a block with no slew before, resp. after it.
    bool fixFirstBlockYDirComputationType(BlockDefinition* definition);
    bool fixLastBlockYDirComputationType(BlockDefinition* definition);
    // The durations that attitude control requires; violations fail the call only when
    // violationsFail, internal failures always. Violations mark the attitude profiles
    // concerned once they are generated.
    bool checkBlockConstraints(bool violationsFail);

    // Entry list and time ranges.
    bool getTimelineTimeRange(double& start, double& end) const;
    bool isValidTimelineTimeRange() const;
    void setTimelineTimeRange(double start, double end);
    bool setPartialTimelineTimeRange(double start, double end);
    bool checkBlockTimingConsistency(double start, double end, bool refuseUndefined) const;
    bool appendPointingBlock(PointingBlock& entry);
    bool insertPointingBlock(PointingBlock& entry);
    bool updateTimelineBlocks();
    bool deleteSlewBlocks();
    bool deleteObservationBlocks();
    int getNrOfPointingBlocks() const { return static_cast<int>(m_entries.size()); }
    bool isTimelineEmpty() const { return getNrOfPointingBlocks() <= 0; }
    PointingBlock& getPointingBlock(int index) { return m_entries[index]; }

    // Flags and results.
    bool getTimelineNeedsResolving() const { return m_needsResolving; }
    bool getTimelineIsInitialised(bool& fullProfiles) const;
    bool getTimelineRuntimeError() const { return m_runtimeError; }
    bool getTimelineChecked() const { return m_timelineChecked; }
    const AttitudeProfileList& getAttitudeProfiles() const { return m_attitudeProfiles; }
    // Throws std::runtime_error when the timeline may not be initialised or written yet.
    void checkTimelineIsValid() const;

    // Settings of the written file.
    void setDefinitionsFileName(const std::string& fileName) { m_definitionsFileName = fileName; }
    void resetDefinitionsFileName() { m_definitionsFileName.clear(); }
    void setTimelineFileName(const std::string& fileName) { m_timelineFileName = fileName; }
    void resetTimelineFileName() { m_timelineFileName.clear(); }
    void setReferencesList(const std::vector<std::string>& references) { m_referencesList = references; }
    void resetReferencesList() { m_referencesList.clear(); }
    void setInputFilesList(const std::vector<std::string>& files) { m_inputFilesList = files; }
    void resetInputFilesList() { m_inputFilesList.clear(); }
    void setEOLType(OutputDefinitions::EOLType_e type) { m_eolType = type; }
    void resetEOLType() { m_eolType = OutputDefinitions::EOL_PLATFORM; }
    void resetObsSliceNumber() { m_sliceNumber = 1; }
    void setSliceNumber(int number) { m_sliceNumber = number; }

    // Writes the timeline (a whole document in timeline mode, else the block elements) and
    // hands out its text, valid until the next write; refused while the timeline may not be
    // written. Success ends a partial write.
    bool writeTimeline(bool timelineMode, const char*& text, bool writeMtpMapping, bool writeRelativeTime,
                       bool isTopLevel, const std::vector<TimelineDefinitions::PtrSegment_s>& segments);

    // Read by the timeline writer.
    const std::vector<std::string>& getWriterReferencesList() const { return m_referencesList; }
    const std::vector<std::string>& getWriterInputFilesList() const { return m_inputFilesList; }
    const OutputDefinitions::OutputDefs_s& getWriterOutputDefs() const { return m_outputDefs; }
    OutputDefinitions::EOLType_e getWriterEOLType() const { return m_eolType; }
    std::string getWriterTimelineFileName() const { return m_timelineFileName; }
    std::string getWriterDefinitionsFileName() const { return m_definitionsFileName; }
    bool isPartialWrite() const { return m_partialWrite; }
    int getStartPartialIndex() const { return m_startPartialIndex; }
    int getEndPartialIndex() const { return m_endPartialIndex; }
    bool isMtpMappingAvailable() const { return m_mtpMappingAvailable; }
    const std::vector<int>& getMtpIndexList() const { return m_mtpIndexList; }
    const std::vector<int>& getMtpStartBlockList() const { return m_mtpStartBlockList; }
    const std::vector<int>& getMtpEndBlockList() const { return m_mtpEndBlockList; }
    const std::vector<TimelineDefinitions::MTPMetadata_s>& geMTPmetadata() const { return m_mtpMetadata; }
    int getSliceNumber() const { return m_sliceNumber; }
    BlockHandler* getBlockHandler() const { return m_blockHandler; }
    const MessageHandlerIF* getMessageHandler() const { return &m_messages; }

    // Slews between two entries.
    // Sizes the slew; a block after (or before) whose Y direction is chosen automatically is
    // tried with both directions and keeps the better one. True when a slew was found.
    bool getMinValidSlew(PointingBlock& start, PointingBlock& end, AttitudeHandler::SlewPolicy_e policy, bool sliding,
                         double& slewStart, double& slewEnd);
    // The slew from the end of before to the start of after as a profile record.
    bool getSlewProfileData(PointingBlock* before, PointingBlock* after, BlockReference::SlewType_e slewType,
                            bool behavesLikeSlew, bool isMaintenance, AttitudeProfileList::AttitudeProfileData_s& data);
    // The same, checked on its own once the settings are loaded and slews are not skipped.
    bool checkSlewProfileData(PointingBlock* before, PointingBlock* after, BlockReference::SlewType_e slewType,
                              bool behavesLikeSlew, bool isMaintenance,
                              AttitudeProfileList::AttitudeProfileData_s& data);
    // Writes the observation slice comment before the first block after a maintenance block.
    void writeObsSliceComment(std::ostream& out, const PointingBlock& entry, bool& pending,
                              unsigned int& sliceNumber) const;

    // Message texts.
    std::string formatBlockTime(double time, const std::string& eventState) const;
    // Throws std::runtime_error when the event or the delta time text cannot be had.
    std::string formatBlockInRelTime(double time, const std::string& eventState) const;
    std::string formatBlockInAbsTime(double time) const;
    std::string veldTime2Date(double time) const;
    void reportInfoWithBlockData(const std::string& text, const PointingBlock* entry) const;
    void reportErrorMessages(const std::string& error, const std::string& info) const;

    // Passes a new percentage to the handler; true when the handler asks to stop.
    static bool reportProgress(ProgressHandlerIF* handler, int percent, int& last);
    // Whether a Y-direction computation of that type takes the slew before, resp. after, its
    // block into account.
    static bool usesSlewBefore(BlockDefinition::YDirComputationType_e type);
    static bool usesSlewAfter(BlockDefinition::YDirComputationType_e type);

    // Resolution: gives every open time a value, puts slew entries where a slew is needed,
    // fills large gaps with the default block (merged with equal neighbours when asked) and
    // marks nadir slews; only a complete walk clears needs resolving. What it changed stays
    // when a later step fails.
    bool resolveTimelineBlocks(ProgressHandlerIF* progress);
    // One Warning for every time of all (ascending) that used (ascending) does not hold.
    void checkIgnoredEvents(std::vector<double> all, std::vector<double> used, const std::string& eventName);

    // Initialisation of a checked timeline: resolution when needed, flip and WOL slots at the
    // times of the event table when insertSlots, attitude profiles of every entry and slew,
    // and outside strict mode the constraint checks that need the profiles.
    bool initTimeline(bool fullAttitude, ProgressHandlerIF* progress, bool insertSlots);
    // Slots centred on the flip event times, resp. starting at the WOL event times, given to
    // the definitions the entries hold; false when a slot was invalid (it is skipped).
    bool insertFlipTimeSlots(std::vector<double> times);
    bool insertWolTimeSlots(std::vector<double> times);
    bool genAttitudeProfileList(bool fullAttitude, ProgressHandlerIF* progress);

    // The state at one time of the initialised timeline: the attitude of the profile that
    // covers it (or of the entry's definition for a profile made without attitude), the
    // equipment data, the solar-array rotation, with type not CT_NO_CHECKS the constraint
    // checks, and the settling flag. The first reported failure sets the runtime error, which
    // silences the reports of later failures; continuous false restarts the sign continuity
    // of the quaternion.
    bool updateTimeline(double time, TimelineDefinitions::CheckType_e type, TimelineDefinitions::AttitudeData_s& data,
                        bool continuous);
    // Fills the seven solar-array fields for the attitude; without a Sun direction the
    // optimal rotation and the Sun angles are 0 and the optimal rotation is not valid.
    void updateSolarArraysParams(double* quaternion, double time, TimelineDefinitions::AttitudeData_s& data);
    // The Sun seen from the spacecraft in the attitude's axes, not normalised; false (with an
    // Info) when either position cannot be had.
    bool getsunDir(double (*attitudeMatrix)[3], double time, double* sunDirection);
    // The solar-array rotation about the rotation axis from the zero direction towards the
    // unit Sun direction, limited to [minAngle, maxAngle] (radians); with the Sun along the
    // axis the optimal rotation is 0. The quaternion and the time are not used. Always true.
    static bool calcSolarAraysRotAngle(const double* quaternion, const double* sunDirection,
                                       const double* zeroDirection, const double* rotationAxis, double maxAngle, double minAngle, double time,
                                       double fixedAngle, bool isFixed, double& saRotAngle, double& saOptRotAngle,
                                       double& saSunOptAngle, double& saSunAngle, bool& isSAOptRotValid);

    // Diagnostic text dumps: the header, planning periods and position-error offsets; the
    // flags and the entries.
    void dumpTimelineMetadata(std::ostream& os) const;
    void dumpTimelineVector(std::ostream& os) const;

private:
    // The settings of loadSettings, in reading order.
    struct TimelineSettings_s {
        double blockDurationMin = 0.0;
        double slewDurationMin = 0.0;
        double gapDurationMin = 0.0;
        double pointingDurationMin = 0.0;
        double acSlewDurationMin = 0.0;
        double gsepSlewDurationMin = 0.0;
        double compositeDurationMin = 0.0;
        double compositeTimeBefore = 0.0;
        double compositeTimeAfter = 0.0;
        bool fillGapsStartAndEnd = false;
        bool mergeBlocksWithDefaultBlock = false;
        double wolDuration = 0.0;
        double flipDuration = 0.0;
    };
    // The settings of configureConstraintChecks; rotation limits in radians.
    struct ConstraintSettings_s {
        double settlingTimeBefore = 0.0;
        double settlingTimeAfter = 0.0;
        double compSettlingTimeBefore = 0.0;
        double compSettlingTimeAfter = 0.0;
        bool skipSlewBlocks = false;
        bool skipMaintBlocks = false;
        double saRotZRef[3] = {0.0, 0.0, 0.0};
        double solarArraysDir[3] = {0.0, 0.0, 0.0};
        double saRotMax = 0.0;
        double saRotMin = 0.0;
    };

    // Runs the reader; a parameter it cannot read is reported as Fatal and answers false.
    bool readParameters(void (TimelineHandler::*reader)());
    void readTimelineSettings();
    void readConstraintSettings();
    void resetMtpMapping();
    void resetPosErrMapping();
    void checkPositionErrors(bool& errors) const;
    void checkPositionErrorOffsets(const TimelineDefinitions::PositionError_s& offset, const std::string& position,
                                   bool& errors) const;
    void assignPositionErrors();
    bool areMtpNumbersConsecutives() const;
    bool areVstpNumbersIncreasing(const TimelineDefinitions::MTPMetadata_s& mtp) const;
    // The first entry (or first pointing entry) that starts in [start, end), -1 when none.
    int findFirstEntryStartingIn(double start, double end, bool pointingOnly) const;
    // The first entry placed at or after the time in the time-ordered list.
    int firstEntryPlacedFrom(double time) const;
    double entryPlacedTime(int index) const;
    // The entry-sequence check (checkTimelineBlocks): the state of the pass, the block in
    // hand, and how the pass goes on after comparing the block with the previous one.
    struct BlockPass_s;
    struct PassBlock_s;
    enum PassStep_e { PASS_NEW_REFERENCE, PASS_OPEN_END, PASS_DROP };
    bool classifyPassEntry(const PointingBlock& entry, BlockDefinition*& definition, bool& slewLike) const;
    void notePassSlew(BlockPass_s& pass) const;
    void dropPassBlock(BlockPass_s& pass, const PassBlock_s& current) const;
    PassStep_e compareWithPrevious(BlockPass_s& pass, PassBlock_s& current);
    bool checkPassSlews(BlockPass_s& pass, PassBlock_s& current);
    bool placeOpenStart(BlockPass_s& pass, PassBlock_s& current);
    void placeGivenStart(BlockPass_s& pass, PassBlock_s& current);
    void snapToPreviousEnd(PassBlock_s& current, PointingBlock& previous, double previousStart, double previousEnd);
    void checkPassGap(BlockPass_s& pass, const PassBlock_s& current) const;
    bool setPassReferenceEnd(BlockPass_s& pass, const PassBlock_s& current) const;
    bool checkPassYDirTypes(BlockPass_s& pass, const PassBlock_s& current) const;

    // The timing of one block (checkBlockTiming) and the estimation of open times.
    struct BlockTiming_s {
        double start = 0.0;
        double end = 0.0;
        BlockDefinition::ReferenceTime_s referenceTimes;
        double durationMin = 0.0;
        double slewDuration = 0.0;
        bool hasInternalSlews = false;
        bool isComposite = false;
        bool hasPhaseAngleRef = false;
        bool hasDerPhaAngRef = false;
        bool hasFlipManoeuvre = false;
        double minDuration = 0.0;
        double minTimeBeforeRef = 0.0;
        double minTimeAfterRef = 0.0;
    };
    // The messages of two times out of order: the Error, the reasons for the same time and for
    // the wrong order, and the lead of the least time required.
    struct TimeOrderTexts_s {
        const char* error;
        const char* sameTime;
        const char* wrongOrder;
        const char* leastLead;
    };
    bool checkBlockTimesGiven(const BlockTiming_s& timing, BlockDefinition* definition, bool& failed) const;
    bool readBlockTimingFlags(BlockTiming_s& timing, BlockDefinition* definition) const;
    void checkReferenceTimesGiven(const BlockTiming_s& timing, BlockDefinition* definition, bool& failed) const;
    bool checkCompositeTiming(BlockTiming_s& timing, BlockDefinition* definition, bool& failed) const;
    bool checkPlainBlockTiming(BlockTiming_s& timing, BlockDefinition* definition) const;
    bool reportTimeOrderFault(const TimeOrderTexts_s& texts, double first, double second, double least,
                              const BlockDefinition* definition) const;
    bool readCompositeExtent(BlockDefinition* definition, const char* bordersFailure, const char* plainFailure,
                             double& before, double& after) const;
    bool readEstimationTiming(const PointingBlock& entry, const char* resolveFailure, BlockTiming_s& timing);
    bool startBeforeNextBlock(int index, double minDuration, const BlockDefinition* previousDefinition,
                              double& start) const;
    bool replaceYDirComputationType(BlockDefinition* definition, const char* failure,
                                    BlockDefinition::YDirComputationType_e maxPointingBecomes,
                                    BlockDefinition::YDirComputationType_e missingSlewType) const;
    // "<lead><value> seconds", the value in default stream notation.
    static std::string atLeastText(const std::string& lead, double value);

    // The block constraint checks (checkBlockConstraints) and the marking of the profiles.
    struct ConstraintPass_s;
    struct DurationRule_s;
    bool checkEntryConstraints(ConstraintPass_s& pass, int index);
    void checkSlewBefore(ConstraintPass_s& pass, int index, const BlockDefinition* definition, double start,
                         bool isGsep);
    bool checkCompositeConstraints(ConstraintPass_s& pass, int index, BlockDefinition* definition, double start,
                                   double end, double reference);
    bool compositeDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const;
    bool rasterDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const;
    bool scanDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const;
    bool customDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const;
    bool checkFlipConstraints(ConstraintPass_s& pass, int index, BlockDefinition* definition, double start,
                              double end, const BlockDefinition::ReferenceTime_s& referenceTimes);
    bool checkDurationRules(const std::vector<DurationRule_s>& rules, double minimum,
                            const BlockDefinition* definition) const;
    int entryFirstProfile(int index) const;
    int entryNrOfProfiles(int index) const;
    void markEntryProfiles(int index);
    bool readProfileSubType(int profile, AttitudeProfileList::ProfileSubType_e& subType) const;
    bool markPointingParts(int index);
    bool markProfilesOutsidePointingParts(int index, bool beforePart);

    // The resolution walk (resolveTimelineBlocks): its state, the pointing entry in hand and
    // how the walk goes on after it.
    struct ResolveWalk_s;
    struct ResolveEntry_s;
    enum ResolveStep_e { RESOLVE_FAILED, RESOLVE_GO_ON, RESOLVE_TAKE_CURRENT, RESOLVE_AGAIN };
    bool startResolveWalk(ResolveWalk_s& walk);
    PointingBlock& walkEntry(int index);
    void makeEndOfTimelineEntry();
    bool resolveSlewEntry(ResolveWalk_s& walk) const;
    ResolveStep_e resolvePointingEntry(ResolveWalk_s& walk, ResolveEntry_s& current);
    bool readResolveEntry(ResolveEntry_s& current);
    ResolveStep_e placeAgainstPrevious(ResolveWalk_s& walk, ResolveEntry_s& current);
    ResolveStep_e fillGapWithDefault(ResolveWalk_s& walk, ResolveEntry_s& current);
    bool sizeSlewBeforeDefault(ResolveWalk_s& walk, ResolveEntry_s& current, BlockDefinition& copy, double& slew);
    bool sizeSlewAfterDefault(ResolveWalk_s& walk, ResolveEntry_s& current, BlockDefinition& copy, double& slew);
    ResolveStep_e mergeWithDefault(ResolveWalk_s& walk, ResolveEntry_s& current, BlockDefinition& copy,
                                   double slewBefore, double slewAfter);
    ResolveStep_e insertDefaultBlock(ResolveWalk_s& walk, const ResolveEntry_s& current,
                                     std::unique_ptr<BlockDefinition> copy, double slewBefore, double slewAfter);
    ResolveStep_e resolveGapWithoutFill(ResolveWalk_s& walk, ResolveEntry_s& current);
    bool sizeOpenGapSlew(ResolveWalk_s& walk, ResolveEntry_s& current, double minimum);
    void markNadirSlew(ResolveWalk_s& walk, PointingBlock& slew, double previousEnd, double currentStart) const;
    void takeAsPrevious(ResolveWalk_s& walk, const ResolveEntry_s& current) const;
    bool reportWalkProgress(ResolveWalk_s& walk, int index) const;

    // The initialisation (initTimeline): the slots of one kind, the walk of the profile
    // generation and the slew before a block.
    bool insertTimeSlots(std::vector<double> times, const std::string& kind, double duration, double lead);
    bool giveSlotsToDefinition(const std::string& kind, BlockDefinition* definition, double entryStart,
                               const std::vector<double>& relativeStarts, double duration);
    struct ProfileWalk_s;
    bool generateEntryProfiles(ProfileWalk_s& walk, int index);
    bool appendSlewBefore(ProfileWalk_s& walk, int index, BlockDefinition* definition);
    bool checkSlewWithYDirections(ProfileWalk_s& walk, int index, BlockDefinition* definition,
                                  AttitudeProfileList::AttitudeProfileData_s& record);
    void setEntryRow(int index, int first, int count);

    // One step of updateTimeline: the failure rule (reported only while the runtime error is
    // clear, the report setting it), the checks before the profile is found, the attitude of
    // profile k, the equipment, the constraint checks and the settling intervals.
    bool failStep(MessageDefinitions::MessageSeverity_e severity, const char* text, const char* info = nullptr);
    bool checkStepTime(double time);
    bool prepareStepChecks(TimelineDefinitions::CheckType_e type);
    bool computeStepAttitude(double time, int k, TimelineDefinitions::AttitudeData_s& data);
    bool updateEquipment(double time, int k, TimelineDefinitions::AttitudeData_s& data);
    void checkStepConstraints(TimelineDefinitions::CheckType_e type, TimelineDefinitions::AttitudeData_s& data);
    bool inSettling(double time, int k) const;
    // The entry dump's lines of one entry's block definition and times.
    void dumpEntry(std::ostream& os, const PointingBlock& entry) const;
    static void dumpEntryFlags(std::ostream& os, const PointingBlock& entry, BlockDefinition* definition,
                               const BlockDefinition::ReferenceTime_s& referenceTimes);

    // The block definition of an entry, resolved through the block handler; null on failure.
    BlockDefinition* resolveEntry(const PointingBlock& entry) const;
    void dropEntriesOutside(double start, double end);
    bool walkPartialRange(double start, double end);
    void reportOverlap(const PointingBlock& newEntry, double newStart, double newEnd, const PointingBlock& entry,
                       double start, double end) const;
    void reportBlockData(const std::string& lead, const PointingBlock& entry, double start, double end) const;
    // The definition of the start or end entry of a slew and its Y-direction type.
    bool resolveYDirType(const PointingBlock& entry, const char* side, BlockDefinition*& definition,
                         BlockDefinition::YDirComputationType_e& type) const;
    // Both Y directions of the automatic block, the better one kept (getMinValidSlew).
    bool chooseYDirection(PointingBlock& start, PointingBlock& end, AttitudeHandler::SlewPolicy_e policy,
                          bool sliding, BlockDefinition* automatic, const std::string& label, bool maxPointing,
                          double& slewStart, double& slewEnd);
    // The max_ptr_duration choice by the sums of the slews before and after the block.
    bool chooseBySlewSums(PointingBlock& start, BlockDefinition* automatic, bool remembered, double durationTrue,
                          double durationFalse, const double (&solutionTrue)[2], const double (&solutionFalse)[2],
                          double& slewStart, double& slewEnd);

    MessageHandlerIF m_messages;
    const ModuleRegistryIF* m_moduleRegistry;
    EnvironmentHandler* m_environmentHandler;
    BlockHandler* m_blockHandler;
    SlewEstimator* m_slewEstimator;
    AttitudeHandler* m_attitudeHandler;

    std::unique_ptr<ReactionWheelsHandler> m_rwHandler;
    std::unique_ptr<HgaHandler> m_hgaHandler;
    std::unique_ptr<MgaHandler> m_mgaHandler;

    bool m_environmentInitialised = false;
    int m_sunObjectId = 0;
    int m_spacecraftObjectId = 0;

    TimelineSettings_s m_settings;
    bool m_settingsLoaded = false;
    ConstraintSettings_s m_constraints;

    std::unique_ptr<BlockDefinition> m_defaultBlock;

    double m_startTime = 0.0;
    double m_endTime = 0.0;
    std::vector<PointingBlock> m_entries;
    double m_partialStartTime = 0.0;
    double m_partialEndTime = 0.0;
    int m_startPartialIndex = 0;
    int m_endPartialIndex = 0;
    bool m_partialWrite = false;

    TimelineDefinitions::TimelineHeader_s m_header;
    std::vector<TimelineDefinitions::MTPMetadata_s> m_mtpMetadata;

    bool m_strictMode = false;
    bool m_needsResolving = false;
    bool m_errorsFound = false;
    bool m_timelineChecked = false;
    bool m_initialised = false;
    bool m_runtimeError = false;
    bool m_profilesGenerated = false;
    bool m_fullProfiles = false;

    // Attitude profiles in time order; per profile its entry and the definition it was made
    // from (null for slews); per entry its first profile and number of profiles.
    AttitudeProfileList m_attitudeProfiles;
    std::vector<int> m_profileEntryIndex;
    std::vector<BlockDefinition*> m_profileBlockDefs;
    std::vector<int> m_entryFirstProfile;
    std::vector<int> m_entryNrOfProfiles;
    double m_lastAttitude[4] = {0.0, 0.0, 0.0, 1.0};
    // The entry and the definition of the profile of the current step (none for a slew).
    PointingBlock* m_stepEntry = nullptr;
    BlockDefinition* m_stepDefinition = nullptr;

    // The planning-period mapping: the index of every MTP in which an entry starts, with its
    // first and last entry; the VSTP number and the VSTP position (in the order of the MTPs
    // and their VSTPs) of every entry that opens a VSTP; per VSTP position its first
    // position-error offset and number of offsets.
    bool m_mtpMappingAvailable = false;
    std::vector<int> m_mtpIndexList;
    std::vector<int> m_mtpStartBlockList;
    std::vector<int> m_mtpEndBlockList;
    std::map<int, int> m_vstpMap;
    std::map<int, int> m_vstpPositionOfEntry;
    bool m_posErrMappingAvailable = false;
    std::vector<int> m_vstpPosErrFirst;
    std::vector<int> m_vstpPosErrCount;

    // The entry that fills the gap after the last entry, made by the resolution, with its own
    // copy of the default block; the copies of the default block that the resolution put into
    // the gaps (the entries do not own their definitions).
    std::unique_ptr<PointingBlock> m_endOfTimelineEntry;
    std::unique_ptr<BlockDefinition> m_endOfTimelineBlock;
    std::vector<std::unique_ptr<BlockDefinition>> m_defaultBlockCopies;

    std::string m_definitionsFileName;
    std::string m_timelineFileName;
    std::vector<std::string> m_referencesList;
    std::vector<std::string> m_inputFilesList;
    OutputDefinitions::EOLType_e m_eolType = OutputDefinitions::EOL_PLATFORM;
    OutputDefinitions::OutputDefs_s m_outputDefs;
    int m_sliceNumber = 0;
};

} // namespace orvo

#endif
