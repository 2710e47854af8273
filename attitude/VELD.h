#ifndef ORVO_VELD_H
#define ORVO_VELD_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AttitudeDefinitions.h"
#include "ConfigDefinitions.h"
#include "EnvironmentIF.h"
#include "EventDefinitions.h"
#include "FDXmlParser.h"
#include "MessageDefinitions.h"
#include "OutputDefinitions.h"
#include "ScheduleDefinitions.h"
#include "TimelineDefinitions.h"

namespace orvo {

class AttitudeHandler;
class AttitudeProfileList;
class AttitudeSchedule;
class AttitudeValue;
class BlockDefinition;
class BlockHandler;
class BlockReference;
class ConfigHandler;
class DirectionDefinition;
class EnvironmentHandler;
class EventHandler;
class ExtEventTimeline;
class MessageHandler;
class MessageHandlerIF;
class ModuleRegistry;
class PointingBlock;
class PositionDefinition;
class ProgressHandlerIF;
class SlewEstimator;
class SPICEAttitudeData;
class SPICEWrapperIF;
class SurfaceDefinition;
class TimelineHandler;

// The facade of one attitude generator: it builds the generator's module registry and every
// module, owns them (all but the process-wide SPICE wrapper) and drives them. Almost every
// operation empties the message buffer first, so that the messages and the message status
// belong to that call; it then forwards to one module and answers its success flag. A failed
// step adds one Info context message after the module's own messages. No exception of a
// module leaves an operation: it is reported as the Error "Unexpected exception: <text>" with
// the operation's context, and the operation answers failure (false or null). Memory that runs
// out is no failure of a module: std::bad_alloc leaves the operation, which is abandoned, and the
// call of the front end that made it answers its failure with "Out of memory".
class VELD {
public:
    VELD();
    ~VELD();
    VELD(const VELD&) = delete;
    VELD& operator=(const VELD&) = delete;

    // The process-wide SPICE wrapper, set by every SPICE wrapper constructor; null until the
    // first one is built. A facade registers the wrapper present when it is constructed.
    static SPICEWrapperIF*& getSPICEWrapperIF();
    static void setSPICEWrapperIF(SPICEWrapperIF* spiceWrapper);

    // The reporting interface bound to this generator, for the SPICE environment the caller builds.
    MessageHandlerIF* getMessageHandlerIF() const;
    // Empty definitions bound to this generator, for the caller to copy.
    const PositionDefinition& getNewPositionDefinition() const;
    const DirectionDefinition& getNewDirectionDefinition() const;
    const SurfaceDefinition& getNewSurfaceDefinition() const;
    const BlockDefinition& getNewBlockDefinition() const;

    // Configuration and set-up.
    const ConfigDefinitions::ParameterInfo_s* getParameterInfo(ConfigDefinitions::ParameterID_e id) const;
    bool setParameterValue(const ConfigDefinitions::ParameterValue_s* value);
    bool setParameterValues(int count, const ConfigDefinitions::ParameterValue_s* values);
    bool checkAllValuesDefined();
    void setRelTimeEventName(const std::string& name);
    // Replaces the pointing-request parser by the mission's dialect (0 to 3); the settings of
    // the old parser are not carried over, so the mission is set before them.
    bool setMissionSpecific(ConfigDefinitions::Mission_e mission);
    void setEnvironmentImpl(EnvironmentIF* environment);
    bool setEnvironmentSetup(const EnvironmentIF::EnvironmentSetup_s& setup, EnvironmentIF* environment);
    void resetEnvironmentSetup();
    bool setPositionErrorCases(const std::vector<TimelineDefinitions::PositionErrorCase_s>& cases, int defaultCase);
    void resetPositionErrorCases();
    bool setDefaultPosErrCase(int index);
    void setWheelsErrorsFilter(unsigned mask);
    void setValidFDPtrVersions(const std::vector<std::string>& versions);
    void setCheckPtrIcdVersion(bool check);
    void setInputFilesTraceData(const std::string& fixedDefinitions, const std::string& userDefinitions,
                                const std::string& predefinedBlocks, const std::string& timeline);
    void resetInputFilesTraceData();
    void setBaseDirectory(const std::string& directory);
    void resetBaseDirectory();
    void setEventsFileTraceData(const std::string& name);
    void resetEventsFileTraceData();
    void setScheduleFileTraceData(const std::string& name);
    void resetScheduleFileTraceData();
    void setDefinitionsFileName(const std::string& name);
    void resetDefinitionsFileName();
    void setTimelineFileName(const std::string& name);
    void resetTimelineFileName();
    void setReferencesList(const std::vector<std::string>& references);
    void resetReferencesList();
    void setInputFilesList(const std::vector<std::string>& files);
    void resetInputFilesList();
    void setEOLType(OutputDefinitions::EOLType_e type);
    void resetEOLType();
    bool initWmmCsvWriter(std::string fileName, int precision, std::string separator);
    void closeWmmCsvWriter();
    // The external event table that event-relative timeline times are resolved in.
    bool cleanExtEvents();
    bool startBulkEventInsertion();
    bool stopBulkEventInsertion();
    bool insertExtEventInstace(double time, std::string& state, std::string& quorState, int count);

    // Initialisation. The texts are whole XML documents; null means no such document.
    bool initEnvironmentHandler(double start, double end);
    // With both times set the timeline is cut to them before its check, else its own range
    // is taken after the check; then the environment is initialised over the range.
    bool setTimelineTimeRangeAndInitEnvironment(double start, double end, bool checkConstraints);
    bool initCleanupAndChecks();
    bool initialiseBlockHandler(const char* fixedDefinitions, const char* userDefinitions,
                                const char* predefinedBlocks, const char* timeline, FDXmlParser::ParseOption_e option);
    bool initialise(double start, double end, const char* fixedDefinitions, const char* userDefinitions,
                    const char* predefinedBlocks, const char* timeline);
    bool initialise(const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks,
                    const char* timeline, bool checkConstraints);
    bool initialise(const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks);
    // Drops the timeline and every definition.
    void cleanup();
    // Drops the timeline and its blocks, keeping the other definitions.
    void timelinecleanup();

    // The pointing timeline.
    bool getTimelineTimeRange(double& start, double& end) const;
    bool loadTimeline(double start, double end, const char* text, bool checkConstraints, bool keepDefaultBlock);
    bool loadTimeline(const char* text, bool checkConstraints);
    void setTimelineTimeRange(double start, double end);
    bool insertPointingBlock(PointingBlock& entry);
    bool deleteSlewBlocks();
    bool deleteObservationBlocks();
    bool isTimelineEmpty();
    bool setDefaultBlockDef(BlockDefinition& definition);
    void resetDefaultBlockDef();
    void setTimelineHeaderMetadata(bool present, const std::string& kadlFileName, const std::string& ptslFileName,
                                   const std::string& fecsFileName, const std::string& icdVersion,
                                   const std::string& planningEnvironment, const std::vector<std::string>& comments);
    void updateTimelineHeaderMetadata(bool present, const std::string& kadlFileName, const std::string& ptslFileName,
                                      const std::string& fecsFileName, const std::string& icdVersion,
                                      const std::string& planningEnvironment,
                                      const std::vector<std::string>& comments);
    void resetTimelineHeaderMetadata();
    void setTimelinePlanningMetadata(const std::vector<TimelineDefinitions::MTPMetadata_s>& metadata);
    bool updateTimelinePlanningMetadata(const std::vector<TimelineDefinitions::MTPMetadata_s>& metadata);
    void resetTimelinePlanningMetadata();
    void setTimelinePositionMetadata(const std::vector<TimelineDefinitions::PositionError_s>& metadata);
    void resetTimelinePositionMetadata();
    bool checkTimeline(bool checkConstraints);
    // Resolves the checked timeline, inserts the flip and wheel off-loading slots when asked and
    // generates its attitude profiles (full ones when fullProfiles); the progress may be null.
    bool initTimeline(bool fullProfiles, ProgressHandlerIF* progress, bool insertSlots);
    // The attitude data of the initialised timeline at the time.
    bool updateTimeline(double time, TimelineDefinitions::CheckType_e checkType,
                        TimelineDefinitions::AttitudeData_s& data);
    bool getTimelineNeedsResolving() const;
    bool getTimelineRuntimeError() const;
    bool getTimelineIsInitialised(bool& fullProfiles) const;
    int getNrOfTimelineBlocks() const;
    // Null, after an Error, for an index outside the entries.
    PointingBlock* getTimelineBlock(int index) const;
    const AttitudeProfileList& getTimelineAttitudeProfiles() const;

    // Block definitions. A null name or text reads as empty.
    bool getBlockByName(const char* name, BlockDefinition& out) const;
    bool getBlockByIndex(int index, BlockDefinition& out) const;
    bool getBlockFromDefinition(const char* text, BlockDefinition& out, bool resetMessages) const;
    bool checkIfBlocksAreEqual(const BlockReference& first, const BlockReference& second, bool& equal) const;
    bool getBlockInfo(const BlockReference& reference, AttitudeDefinitions::BlockInfo_s& info) const;

    // Attitude events. A null text or name reads as empty.
    bool initialiseEvents(const char* text);
    bool getEventIndex(const char* name, int& index) const;
    void registerEventIndex(int index);
    // The name in a buffer shared by every facade, valid until the next call; null on failure.
    const char* getEventName(int index) const;
    bool getEventNeedsAttitude(int index) const;
    bool getEventIsParametric(int index);
    bool setParameterProfile(int index, bool flag);
    bool resetParameterProfile(int index);
    bool setParameterTimeStep(int index, double step);
    bool resetParameterTimeStep(int index);
    bool setEventMinValue(int index, double value);
    bool resetEventMinValue(int index);
    bool setEventMaxValue(int index, double value);
    bool resetEventMaxValue(int index);
    bool setSurfaceDefinition(int index, const SurfaceDefinition& surface);
    bool resetSurfaceDefinition(int index);
    bool computeEvents(const std::vector<int>& events, AttitudeProfileList& profiles, double start, double end,
                       std::vector<EventDefinitions::EventData_s>& windows) const;
    bool initEventStates();
    bool getEventStatesInitialised() const;
    bool updateEventStates(double time, const AttitudeValue& attitude);
    bool computeEventState(int event, double time, bool& state, double& value);

    // The attitude schedule. A null text reads as empty.
    bool initialiseSchedule(const char* text);
    bool getScheduleIsLoaded();
    bool getScheduleHasErrors();
    bool getScheduleTimeRange(double& start, double& end);
    const std::vector<ScheduleDefinitions::AttitudeBlock_s>& getAttitudeBlockVector() const;

    // The attitude of one block outside the timeline: placed after, before or between its
    // reference blocks, with the slews that join them (slew before, own entries, slew after),
    // or given its neighbours without slews. The caller's blocks are not changed.
    bool generateAttitude(PointingBlock& block, AttitudeDefinitions::RelPosition_e position,
                          AttitudeDefinitions::RelFitting_e fitting, PointingBlock* before, PointingBlock* after,
                          bool check, AttitudeDefinitions::ProfileOption_e option, AttitudeProfileList& list);
    bool generateAttitude(PointingBlock& block, PointingBlock* before, PointingBlock* after, bool check,
                          AttitudeDefinitions::ProfileOption_e option, AttitudeProfileList& list);
    // True when the check ran and no equipment constraint was violated.
    bool checkAttitude(AttitudeProfileList& list);

    // Outputs. A text stays valid until the next call of the writer that composed it.
    bool writeDefinitions(const char*& text) const;
    bool writeSingleBlock(const PointingBlock& block, const char*& text) const;
    bool writeTimeline(bool timelineMode, const char*& text, bool relativeTime) const;
    // A top-level file at path (including one file per slot when asked) and one file per slot
    // at its directory (the slot's name) joined by "/" to its file name.
    bool writeSplitTimeline(std::string path, bool includeSlots,
                            std::vector<TimelineDefinitions::PtrSegment_s> segments) const;
    // Type-5 segments into an open kernel; start and end 0 stand for the list's own span.
    bool writeAttitudeToSPICE(const AttitudeProfileList& list, int handle, int frameId, double sclkRate,
                              double samplingTime, bool withRates, double start, double end);
    bool writeTimelineToSPICE(int handle, int frameId, double sclkRate, double samplingTime, bool withRates);
    // Replaces the definitions and the timeline by those given; null on failure.
    const std::vector<TimelineDefinitions::PositionError_s>* getTimelinePositionMetadata(
        const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks, const char* timeline);
    std::vector<TimelineDefinitions::MTPMetadata_s> getTimelinePlanningMetadata() const;

    // The message buffer, read without emptying it.
    int getMessageStatus() const;
    int getTotalNrOfMessages() const;
    int getNrOfMessages() const;
    // Null for an index outside the buffer.
    const MessageDefinitions::Message_s* getMessage(int index) const;
    const char* getMessageText(int index) const;
    std::vector<MessageDefinitions::Message_s> getMessageList() const;

private:
    void resetMessages() const;
    // Reports the context Info; answers false for the caller to return.
    bool failWith(const char* context) const;
    // False, with the context Info, when a parameter is undefined.
    bool checkConfiguration(const char* context) const;
    // Runs the operation; an exception leaving it is reported as an Error, followed by the
    // Info "When executing <operation name>", and answers false.
    bool runGuarded(const char* operationName, const std::function<void()>& operation) const;
    // The operation's answer, or the failure value when it threw.
    template <class Result, class Operation>
    Result guarded(const char* operationName, Result failure, Operation operation) const
    {
        Result result = failure;
        return runGuarded(operationName, [&]() { result = operation(); }) ? result : failure;
    }
    std::unique_ptr<FDXmlParser> createParser(ConfigDefinitions::Mission_e mission) const;
    bool readDocuments(const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks,
                       const char* timeline, FDXmlParser::ParseOption_e option);
    bool resolveReference(const BlockReference& reference, BlockDefinition*& definition, const char* failure,
                          const char* context) const;
    bool readBlockInfo(BlockDefinition& definition, AttitudeDefinitions::BlockInfo_s& info) const;
    static std::string& eventNameBuffer();
    struct Placement_s;
    // Reports the Error and, when given, the Info; answers false.
    bool refuseWith(const char* error, const char* info) const;
    bool checkProfileConstraints(AttitudeProfileList& list);
    bool placeRelativeBlock(PointingBlock& block, PointingBlock* before, PointingBlock* after,
                            Placement_s& placement) const;
    bool checkRelativePosition(Placement_s& placement, PointingBlock* before, PointingBlock* after) const;
    bool readReferenceBlocks(Placement_s& placement) const;
    bool fitBlockToNeighbours(Placement_s& placement) const;
    bool closeGapBefore(Placement_s& placement) const;
    bool closeGapAfter(Placement_s& placement) const;
    bool checkEnvironmentCover(const Placement_s& placement) const;
    // Sizes (when the fitting moves the block) and computes the slew before or after the block.
    void addSlew(PointingBlock& block, Placement_s& placement, bool isBefore,
                 AttitudeDefinitions::ProfileOption_e option, AttitudeProfileList& slew);
    bool writeSlotFiles(const std::vector<TimelineDefinitions::PtrSegment_s>& segments) const;
    bool writeTextFile(const std::string& path, const char* text) const;

    ConfigDefinitions::Mission_e m_mission = ConfigDefinitions::MISSION_GENERIC;
    std::unique_ptr<ModuleRegistry> m_registry;
    std::unique_ptr<MessageHandler> m_messageHandler;
    std::unique_ptr<ConfigHandler> m_configHandler;
    std::unique_ptr<EnvironmentHandler> m_environmentHandler;
    std::unique_ptr<BlockHandler> m_blockHandler;
    std::unique_ptr<SlewEstimator> m_slewEstimator;
    std::unique_ptr<AttitudeHandler> m_attitudeHandler;
    std::unique_ptr<TimelineHandler> m_timelineHandler;
    std::unique_ptr<ExtEventTimeline> m_extEventTimeline;
    std::unique_ptr<FDXmlParser> m_parser;
    std::unique_ptr<EventHandler> m_eventHandler;
    std::unique_ptr<AttitudeSchedule> m_attitudeSchedule;
    std::unique_ptr<SPICEAttitudeData> m_kernelWriter;
    std::unique_ptr<MessageHandlerIF> m_reporter;
    std::unique_ptr<PositionDefinition> m_positionTemplate;
    std::unique_ptr<DirectionDefinition> m_directionTemplate;
    std::unique_ptr<SurfaceDefinition> m_surfaceTemplate;
    std::unique_ptr<BlockDefinition> m_blockTemplate;
};

} // namespace orvo

#endif
