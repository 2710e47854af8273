#ifndef SESSION_ORCHESTRATOR_H
#define SESSION_ORCHESTRATOR_H

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "AttitudeGenerationEngine.h"
#include "EnvSimEngine.h"
#include "QuorInstSimulator.h"
#include "ReportHelper.h"

// What both session orchestrators share (module "SKIFF"): the session itself, from the
// orchestrator's construction to its destruction (the library's record of the session's files,
// QUORSessionFiles, is kept meanwhile), the session configuration, the instrument simulator, the
// attitude front end and the Sun-geometry engine they own, and the steps of the joint attitude
// and instrument simulation built on them: loading the instrument and pointing timelines, writing
// the pointing timeline's outputs, stepping the three engines together and writing the
// simulation data file.
class SessionOrchestrator : public ReportHelper {
public:
    // Deletes the session configuration, the instrument simulator, the attitude front end and
    // the Sun-geometry engine, in this order, then forgets the session's files.
    ~SessionOrchestrator();

    SessionOrchestrator(const SessionOrchestrator&) = delete;
    SessionOrchestrator& operator=(const SessionOrchestrator&) = delete;

    // Takes ownership of a read configuration; one held before is released. The inputs that it
    // names are inputs of the session from now on (QUORSessionFiles).
    int initConfigInterface(AppConfiguration* configuration);
    // Reads the configuration file into a new configuration of its own (the reading result is
    // not passed on) and takes it.
    int initConfigInterface(const std::string& configurationFile);

    // The joint simulation over the whole operations timeline, without data file; 0, or -1
    // before the engines exist.
    int executePTR();
    // Appends one row of the simulation data file; 0.
    int writeOutputFile(std::ofstream& file, const std::string& timeText, double solarFlux,
                        const QuorInstSimulator::powerModelValues_t* powerValues,
                        const orvo::TimelineDefinitions::AttitudeData_s& record);

    AppConfiguration* getAppConfiguration() const;
    QuorInstSimulator* getInstSimulator() const;
    AttitudeGenerationEngine* getAttGenEngine() const;
    EnvSimEngine* getEnvSimEngine() const;

protected:
    // Whether the attitude timeline's own start and end times get an attitude in a joint step.
    enum class AttitudeBounds { EXCLUSIVE, INCLUSIVE };

    explicit SessionOrchestrator(ReportHandler* reportHandler);

    // A time as YYYY-MM-DDThh:mm:ss without milliseconds and without the trailing Z.
    static std::string runTimeText(double seconds);
    // Whether the file system reports an entry of any kind at the path; a refused test counts
    // as missing.
    static bool pathExists(const std::filesystem::path& path);
    const AppConfiguration::simulationConfiguration_s& simulationSettings() const;

    // A new attitude front end on the session configuration, or without one when none is held.
    AttitudeGenerationEngine* newAttitudeFrontEnd() const;
    // Whether a session configuration is held; logs the ERROR
    // "Session configuration not initialised" when not.
    bool hasConfiguration();
    // Whether the configuration and the three engines exist; logs the ERROR
    // "Simulator not initialised" when one is missing.
    bool isSimulatorInitialised();
    // Whether a run can step by the configured time step (AppConfiguration::stepError); logs the
    // ERROR when not.
    bool checkTimeStep();
    void releaseInstSimulator();
    void releaseAttitudeEngines();
    // Notes every input that the configuration names and that is there as an input of the
    // session. Memory that runs out throws std::bad_alloc.
    static void noteNamedInputs(const AppConfiguration& configuration);

    // Loads the configured event file and instrument timeline into the planning engine; their
    // results are left to the loaders' own messages.
    void loadInstrumentFiles();
    // Loads the configured XML pointing timeline, or builds one from the configured JSON
    // segment timeline, into the attitude front end; the front end's answer.
    int loadXmlPointingTimeline(orvo::ProgressHandlerIF* progress);
    int buildPointingTimeline(orvo::ProgressHandlerIF* progress);
    // Writes the front end's pointing timeline to the configured XML file and, in the kernel
    // frame given, to the configured attitude kernel; without a frame the kernel is reported
    // as not generated. Nothing when the front end has no timeline text.
    void writePointingOutputs(std::optional<int> frameId, double samplingTime);
    // Warns when the attitude timeline starts after or ends before the operations timeline.
    void logCoverageWarnings();

    // Logs "Simulation Start Time {}" and "Simulation End Time {}".
    void logRunPeriod(double start, double end);
    // Logs "Simulation Time Step {}s" and "Simulation Output Time Step {}s".
    void logTimeSteps();
    // Checks the time step (ERROR and false when a run cannot step by it), starts the planning
    // engine's run at the start and logs the two time steps.
    bool startRun(double start);
    // Steps the three engines together from start while not later than end, writing the
    // simulation data file when configured, then ends the run and logs "Simulation Finished".
    void runJointSteps(double start, double end, AttitudeBounds bounds, bool prepareOutputProfiles);

    AppConfiguration* appConfiguration;
    QuorInstSimulator* instSimulator;
    AttitudeGenerationEngine* attGenEngine;
    EnvSimEngine* envSimEngine;

private:
    // One joint step at the time: the attitude when the time lies inside the attitude
    // timeline, the solar flux, the power models' data and the planning engine's step.
    void runJointStep(double time, AttitudeBounds bounds, orvo::TimelineDefinitions::AttitudeData_s& record,
                      double& solarFlux);
    // Logs "Simulation time {} at {} %" with the step's time when the percentage that
    // progressTime reached differs from the last one; the time is formatted only then.
    void logProgress(double progressTime, double start, double end, double stepTime, int& lastPercentage);
    // Logs "{kind}: \"{path}\" generated", or the ERROR "... not generated".
    void logOutcome(bool written, const char* kind, const std::string& path);
};

#endif
