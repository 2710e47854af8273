#ifndef PLAN_MANAGER_ENGINE_EX_H
#define PLAN_MANAGER_ENGINE_EX_H

#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "AttitudeGenerationEngine.h"
#include "EnvSimEngine.h"
#include "QuorInstSimulator.h"
#include "ReportHelper.h"

// The session orchestrator (module "SKIFF"): owns the session configuration, the instrument
// simulator, the attitude front end and the Sun-geometry engine; creates and initialises them,
// loads the event file and the input timeline through the simulator.
class PlanManagerEngineEx : public ReportHelper {
public:
    explicit PlanManagerEngineEx(ReportHandler* reportHandler);
    // Deletes the session configuration, the instrument simulator, the attitude front end and
    // the Sun-geometry engine, in this order.
    ~PlanManagerEngineEx();

    PlanManagerEngineEx(const PlanManagerEngineEx&) = delete;
    PlanManagerEngineEx& operator=(const PlanManagerEngineEx&) = delete;

    // Takes ownership of a read configuration; one held before is released.
    int initConfigInterface(AppConfiguration* configuration);
    // Reads the configuration file into a new configuration of its own (the reading result is
    // not passed on) and takes it.
    int initConfigInterface(const std::string& configurationFile);
    // Creates the instrument simulator on the session configuration and initialises it; -1 when
    // the initialisation fails. A simulator held before is released first.
    int initInstSimulator();
    // Creates the Sun-geometry engine, the attitude front end and the instrument simulator in
    // this order; -1 exactly when the simulator's initialisation fails.
    int initSimulator();
    // Creates the attitude front end on the session configuration and initialises it for the
    // configuration type "TilletIF"; 0 whatever the initialisation answered. One held before is
    // released first.
    int initAttGenEngine();
    // Creates the Sun-geometry engine; 0. One held before is released first.
    int initEnvSimEngine();
    // Loads the event file and the input timeline (arguments of two characters or fewer name
    // the files of the session configuration), expands the command-generation timeline and
    // collects the segments; -1 when the events cannot be loaded.
    int loadInstrumentTimelines(std::string eventFile, std::string timelineFile);
    // Steps the planning engine over the loaded operations timeline at the configured time
    // step; 0, or -1 without a simulator or when a run was made before in this session.
    int executeInstTimeline();
    // Whether this session made its run already.
    bool isTimelineExecuted() const;
    // Writes the output segment timeline as JSON and as a text summary; 0.
    int exportJsonTimeline(std::ostream& jsonStream, std::ostream& textStream);
    // The time-weighted average over [start, end] of a profile whose every value holds from its
    // time until the next one's; time before the first value counts as 0.
    static double getAvgDataRate(const AbsTime& start, const AbsTime& end, const std::map<AbsTime, double>& values);

    // Loads the event file and the input timeline into the planning engine, a pointing timeline
    // into the attitude front end (the XML one when its file exists, else one built from the
    // JSON segment timeline), writes the pointing timeline as XML and as an attitude kernel,
    // warns when the attitude timeline does not cover the operations timeline and expands the
    // command-generation timeline. 0; -1 only before initSimulator.
    int loadTimelines(orvo::ProgressHandlerIF* progress);

    // The joint simulation over the overlap of the attitude and operations timelines, with the
    // simulation data file when configured; 0, or -1 before initSimulator.
    int executeTimeline();
    // The joint simulation over the whole operations timeline, without data file; 0, or -1
    // before initSimulator.
    int executePTR();
    // Appends one row of the simulation data file; 0.
    int writeOutputFile(std::ofstream& file, const std::string& timeText, double solarFlux,
                        const QuorInstSimulator::powerModelValues_t* powerValues,
                        const orvo::TimelineDefinitions::AttitudeData_s& record);

    AppConfiguration* getAppConfiguration() const;
    QuorInstSimulator* getInstSimulator() const;
    AttitudeGenerationEngine* getAttGenEngine() const;
    EnvSimEngine* getEnvSimEngine() const;

private:
    // A time as YYYY-MM-DDThh:mm:ss without milliseconds and without the trailing Z.
    static std::string runTimeText(double seconds);
    // A time step that ends a simulation loop: positive and finite.
    static bool isUsableTimeStep(double timeStep);
    // One joint step at the time: the attitude when the time lies strictly inside the attitude
    // timeline, the solar flux, the power models' data and the planning engine's step.
    void runJointStep(double time, orvo::TimelineDefinitions::AttitudeData_s& record, double& solarFlux);
    // Logs "Simulation time {} at {} %" when the percentage differs from the last one.
    void logProgress(double time, double start, double end, const std::string& timeText, int& lastPercentage);
    void releaseInstSimulator();
    void releaseAttitudeEngines();
    // Whether the configuration and the three engines exist; logs the ERROR
    // "Simulator not initialised" when one is missing.
    bool isSimulatorInitialised();
    void loadPointingTimeline(orvo::ProgressHandlerIF* progress);
    // Writes the front end's pointing timeline to the configured XML and kernel files.
    void writePointingOutputs();
    // Logs "{kind}: \"{path}\" generated", or the ERROR "... not generated".
    void logOutcome(bool written, const char* kind, const std::string& path);
    void logCoverageWarnings();
    void logRunSettings(double start, double end, double timeStep, double outputTimeStep);
    // Writes one segment's summary lines and answers its JSON object.
    nlohmann::json exportSegment(const QuorInstSimulator::timelineInstance_s& segment, std::ostream& textStream) const;

    AppConfiguration* appConfiguration;
    QuorInstSimulator* instSimulator;
    AttitudeGenerationEngine* attGenEngine;
    EnvSimEngine* envSimEngine;
    bool timelineExecuted;
};

#endif
