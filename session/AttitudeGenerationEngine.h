#ifndef ATTITUDE_GENERATION_ENGINE_H
#define ATTITUDE_GENERATION_ENGINE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "ReportHelper.h"
#include "TimelineDefinitions.h"
#include "TimelineSegment.h"

class SlewEstimationEngine;
class VeldConfig;
class VeldInterface;

namespace orvo {
class ProgressHandlerIF;
} // namespace orvo

// The attitude front end of a session (log module "AGE"): configures an attitude generator for
// the Heron mission around Jupiter, loads the SPICE kernels, initialises the generator from
// the session's definition files, brings a pointing timeline into it (built from a JSON
// segment timeline or loaded from XML), steps or simulates it and writes it out as
// pointing-request text, attitude kernel, attitude text file and the Wren input files.
// The engine owns the attitude configuration and the generator wrapper that init creates;
// a second init replaces both. Before init every operation on the generator logs
// "Attitude Generation Module not initialized" and answers -1. Memory that runs out in an
// operation that answers a code is logged as the ERROR "Out of memory" (init then logs its
// failure line too) and answered with -1.
class AttitudeGenerationEngine : public ReportHelper {
public:
    // The configuration is not copied and must outlive the engine.
    AttitudeGenerationEngine(ReportHandler& log, AppConfiguration& configuration);
    // Without a session configuration only the five-argument init can be used.
    explicit AttitudeGenerationEngine(ReportHandler& log);
    ~AttitudeGenerationEngine();
    AttitudeGenerationEngine(const AttitudeGenerationEngine&) = delete;
    AttitudeGenerationEngine& operator=(const AttitudeGenerationEngine&) = delete;

    // From the session configuration: kernels and definition files below the scenario root
    // and the section's base folders, made absolute. 0, or -1 on failure.
    int init(std::string configurationType);
    // Reads its settings from another session configuration from now on (null: none).
    void setAppConfiguration(AppConfiguration* configuration);
    // From explicit file names and kernel paths, used unchanged; an empty event definitions
    // file name skips the events. 0, or -1 on failure.
    int init(std::string definitionsFile, std::string predefinedBlocksFile, std::string eventDefinitionsFile,
             std::vector<std::filesystem::path> kernels, std::string configurationType);

    // Builds the generator's timeline from the segments of a JSON segment timeline, a slew
    // between each pair of segments. 0, or -1 when no segment is left, a slew could not be
    // placed or the built timeline fails its check. The second text is not read.
    int32_t buildTimeline(std::string segmentFile, std::string text, AbsTime filterStart, AbsTime filterEnd,
                          bool resize, orvo::ProgressHandlerIF* progress);
    // Loads an XML pointing timeline whole (the filter is only stored); the wrapper's answer,
    // or -1 when the file does not exist.
    int loadTimeline(std::string ptrFile, AbsTime filterStart, AbsTime filterEnd, bool resize,
                     orvo::ProgressHandlerIF* progress);

    AbsTime getTimelineStartTime();
    AbsTime getTimelineEndTime();
    int simTimelineStep(AbsTime time, orvo::TimelineDefinitions::AttitudeData_s& data);
    int simulateTimeline();
    // Also writes the simulation file; -1 when its folder does not exist.
    int simulateTimeline(std::string outputFile);

    // The wrapper's answer: 1 with text set to the timeline document.
    int writeTimeline(const char*& text);
    // Writes the timeline into a new attitude kernel directory + "/" + fileName, replacing a
    // regular file of that name. 0 or -1.
    int wrtiteCKFromTimeline(std::string directory, std::string fileName, int frameId, double samplingTime);
    int writeAttitudeTxtFromTimeline(std::string file, double step);
    int writeWrenInputs(std::string& parametersFile, std::string& attitudeFile);

private:
    // The session's kernel paths and definition files, joined and made absolute; false after
    // logging the system's text when a path cannot be made absolute.
    bool sessionKernels(std::vector<std::filesystem::path>& kernels);
    bool sessionFile(const std::filesystem::path& name, std::string& file);
    bool absolutePath(const std::filesystem::path& path, std::filesystem::path& absolute);
    // Loads the kernels, replaces the configuration and the wrapper and initialises the
    // generator; logs the outcome.
    int initGenerator(std::unique_ptr<VeldConfig> config, const std::string& definitionsFile,
                      const std::string& predefinedBlocksFile, const std::string& eventDefinitionsFile,
                      const std::vector<std::filesystem::path>& kernels);
    int initFailed();
    // Logs the error with the path; memory that ran out throws std::bad_alloc instead.
    void logFileSystemError(const std::error_code& error, const std::filesystem::path& path);
    // False, after the message, before init created the wrapper.
    bool isInitialized();
    // Whether the path names an existing entry; false after logging the system's text when
    // the query was refused.
    bool entryExists(const std::filesystem::path& path, bool& exists);
    // Announces that an existing kernel file is overwritten; false after the message when the
    // entry is not a regular file. The new kernel takes its place once written whole.
    bool acceptOldKernel(const std::string& kernelPath, const std::filesystem::file_status& kernel);

    // The builder's steps.
    struct SlewWalk_s;
    // Places the slew between two consecutive segments and inserts the earlier one's block;
    // a pair whose slew cannot be placed leaves that block out and marks the walk.
    void placePair(const SegmentInstance& current, const SegmentInstance& next, std::size_t pairNumber,
                   SlewEstimationEngine& estimator, SlewWalk_s& walk);
    // Sets the estimator up for a slew after the current segment (its end stays) or before
    // the next one (its start stays) and computes it; false when any step failed.
    bool estimateSlew(const SegmentInstance& current, const SegmentInstance& next, bool afterCurrent,
                      SlewEstimationEngine& estimator, AbsTime& slewStart, AbsTime& slewEnd, double& duration);
    // Inserts the segment's block from where the walk says the next block starts to end.
    void insertBlock(const SegmentInstance& segment, const SlewWalk_s& walk, const AbsTime& end);
    void logPolicies(const SegmentInstance& current, const SegmentInstance& next);
    void logBanner(const char* title);

    AppConfiguration* m_appConfiguration;
    // Declared before the wrapper, which reads it, so that it is released after it.
    std::unique_ptr<VeldConfig> m_veldConfig;
    std::unique_ptr<VeldInterface> m_veldInterface;
    TimelineSegment m_timelineSegment;
};

#endif
