#ifndef VELD_INTERFACE_H
#define VELD_INTERFACE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AbsTime.h"
#include "ReportHelper.h"
#include "TimelineDefinitions.h"
#include "VELD.h"

class EnvSimEngine;
class SlewEstimationEngine;
class StagedKernelFile;
class VeldConfig;

namespace orvo {
class AttitudeProfileList;
class BlockDefinition;
class BlockReference;
class ProgressHandlerIF;
class SPICEEnvironment;
class SPICEWrapper;
} // namespace orvo

// The top layer's wrapper around one attitude generator: it configures the generator from
// the session's attitude configuration, builds the SPICE environment the generator reads its
// ephemerides through, loads the generator's input texts from files, builds, loads, checks,
// simulates and writes pointing timelines, and prints the generator's buffered messages on
// standard output after its operations. Its own messages go into the session log under the
// module "AGE". The wrapper owns everything it creates for the generator (SPICE wrapper,
// environment, block definitions, texts, slew estimation engine); they are released after
// the generator. Memory that runs out in an operation that answers a failure code (reading,
// checking, loading, simulating and writing timelines, writing kernels and files) is logged as
// the ERROR "Out of memory" and answered with that code (-2 for the check, 0 for writeTimeline).
class VeldInterface : public ReportHelper {
public:
    // Runs the set-up; the slew estimation engine exists only when the set-up left no
    // message at all. The configuration is read by the set-up only.
    VeldInterface(VeldConfig* config, ReportHandler* log);
    ~VeldInterface();
    VeldInterface(const VeldInterface&) = delete;
    VeldInterface& operator=(const VeldInterface&) = delete;

    // Set-up and messages.
    // Configures the generator; answers the highest message severity seen (0 for none).
    int setup();
    // Initialises the generator from the predefined blocks and the fixed definitions; the
    // second and fourth names are not used. 0, or -1 on an Error or worse, or when a named
    // file cannot be read.
    int initialize(const std::string& fixedDefinitionsFile, const std::string& userDefinitionsFile,
                   const std::string& predefinedBlocksFile, const std::string& timelineFile);
    // Reads the attitude event definitions and initialises the event states; 0 or -1 as above.
    int initialiseEvents(const std::string& eventDefinitionsFile);
    // Prints the generator's buffered messages on out when the status is above Debug;
    // answers the status. A reference time above 0 is printed on every line.
    int reportError(double referenceTime, std::ostream* out);
    // The whole regular file followed by a NUL, for the caller to release with delete[]; an
    // empty path gives the empty text. Null, after logging an ERROR that names the file and why
    // it cannot be read and then the reading message (INFO), when the file cannot be read.
    char* loadTextFromFile(std::string path);
    // Null when the set-up reported anything.
    SlewEstimationEngine* getSlewEstimator();

    // Timelines (seconds on the generator's time scale).
    int initTimeline(double start, double end);
    int setDefaultBlock(std::string blockText);
    int insertTimelineBlock(std::string blockText, double start, double end);
    // 0, -2 when the check reported anything, -3 when the initialisation did.
    int checkTimeline(orvo::ProgressHandlerIF* progress);
    // 0, or -1, -2, -3 for an Error or worse in reading, checking, initialising.
    int loadTimeline(const std::string& timelineFile, orvo::ProgressHandlerIF* progress);
    // Runs all three stages; 0, or -1 when any reported an Error or worse. The time texts are
    // not used.
    int loadTimeline(const std::string& timelineFile, const std::string& startTime, const std::string& endTime,
                     orvo::ProgressHandlerIF* progress);
    // Empties the timeline and re-installs the default block; neither argument is used.
    int buildTimeline(std::string text, const std::vector<std::string>& paths);
    bool compareBlocks(const orvo::BlockReference& first, const orvo::BlockReference& second) const;
    AbsTime getTimelineStartTime() const;
    AbsTime getTimelineEndTime() const;
    int getTimelineAttProfileList(const orvo::AttitudeProfileList** list) const;
    // The facade's success flag: 1 with text set to the timeline document, else 0.
    int writeTimeline(const char*& text);

    // Simulation.
    int simTimelineStep(AbsTime time, orvo::TimelineDefinitions::AttitudeData_s& data);
    int computeEventState(int32_t eventIndex, AbsTime time, bool& state, double& value);
    // Steps the timeline at 1 s from its start to its end, logging the solar-array energies
    // of every closed block and the +X panel illumination changes, and writing the wheel and
    // body-rate values to the file when asked. 0, or -1 when the file cannot be opened.
    int simulateTimeline(bool writeFile, std::string filePath);
    int getSunPosition(double& position);

    // Outputs.
    // Writes the timeline into a new kernel directory/fileName, written beside that name and
    // given it once whole (also where the file system makes no hard links); 0, or -1 when it
    // cannot be opened or written, or when an entry of the name exists (a file, a link or a named
    // pipe, left as it is).
    int generateSpiceCK(const std::string& directory, const std::string& fileName, int32_t frameId,
                        double samplingStep);
    int writeAttitudeToCK(const orvo::AttitudeProfileList& list, const std::string& directory,
                          const std::string& fileName, const std::string& spacecraftName, double samplingStep);
    int writeAttitudeToTxt(const std::string& filePath, double samplingStep, bool smoothing);
    int writeWrenInputs(const std::string& scenarioFilePath, const std::string& attitudeFilePath);
    // The direction cosine matrix of a quaternion (scalar last); answers 0.
    // The CK frame identifier of the named spacecraft: its NAIF code times 1000; none when the
    // name has no code. A toolkit error the lookup raises is cleared; one pending before it is
    // left to its owner.
    static std::optional<int32_t> spacecraftFrameId(const std::string& spacecraftName);
    static int q2dcm(const double quaternion[4], double dcm[3][3]);

private:
    // Only the engine writes a kernel over an entry of its name, once it found a regular file
    // there.
    friend class AttitudeGenerationEngine;

    // As generateSpiceCK, but the kernel replaces an entry of its name once written whole (that
    // entry stays as it was when the writing fails).
    int replaceSpiceCK(const std::string& directory, const std::string& fileName, int32_t frameId,
                       double samplingStep);
    // Prints the generator's messages on standard output without a reference time; answers
    // the message status.
    int printMessages();
    // Reads a named input file into a text the wrapper keeps; false, after the reading
    // message, when the file cannot be read. An empty path gives the empty text.
    bool readInputText(const std::string& path, const char*& text);
    // A new definition, a copy of the generator's template filled from the text; the wrapper
    // keeps it for as long as the generator may refer to it.
    orvo::BlockDefinition& newBlockDefinition(const std::string& blockText);

    // The Sun elevation over the solar array for the attitude of the loaded kernels.
    static double kernelSunElevation(EnvSimEngine& sunGeometry, const AbsTime& time);

    // Opens a new attitude kernel at directory/fileName; false, after logging the toolkit's
    // refusal with its reason and resetting its error state, when it cannot.
    bool openKernel(const std::string& directory, const std::string& fileName, int& handle);
    // Writes the timeline into the kernel, of the internal name fileName, which takes its final
    // name once whole, in place of an entry of it or not, as placed.
    int writeTimelineKernel(StagedKernelFile& kernel, const std::string& fileName, int32_t frameId,
                            double samplingStep);
    // Logs a kernel that cannot be opened or written: the ERROR of the headline, then the reason
    // (INFO).
    void logKernelFailure(const std::string& headline, const std::string& reason);

    // Everything the wrapper creates for the generator; declared before the generator so
    // that it is released after it.
    std::unique_ptr<orvo::SPICEWrapper> m_spiceWrapper;
    std::unique_ptr<orvo::SPICEEnvironment> m_environment;
    std::vector<std::unique_ptr<orvo::BlockDefinition>> m_definitions;
    std::vector<std::unique_ptr<char[]>> m_texts;
    std::unique_ptr<SlewEstimationEngine> m_slewEstimator;

    orvo::VELD m_generator;
    VeldConfig* m_config;
    orvo::BlockDefinition* m_defaultBlockDefinition = nullptr;
};

#endif
