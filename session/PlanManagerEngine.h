#ifndef PLAN_MANAGER_ENGINE_H
#define PLAN_MANAGER_ENGINE_H

#include <cstdint>
#include <fstream>
#include <string>

#include "SessionOrchestrator.h"

// The single-configuration session orchestrator (module "SKIFF") for hosts that drive the
// library through its classes: reads its own session configuration, creates the instrument
// simulator, the attitude front end and the Sun-geometry engine in one call, checks the time
// steps, loads the instrument and pointing timelines, writes the attitude outputs with kernel
// parameters of the caller, and runs the joint simulation over the part of the operations
// timeline that the attitude timeline and the user's limits leave. It can also write the
// reaction wheels' values to "wheel_momentum.csv" in the simulation output folder.
class PlanManagerEngine : public SessionOrchestrator {
public:
    // Parameters of the attitude kernel.
    struct spiceParams_s {
        int32_t frameId;       // spacecraft frame identifier
        int32_t samplingTime;  // attitude sampling time, whole seconds
    };

    explicit PlanManagerEngine(ReportHandler& reportHandler);

    // Creates the instrument simulator, the attitude front end and the Sun-geometry engine
    // (releasing those held before) and initialises the front end for the configuration type
    // and the simulator; 0 whatever the initialisations answered. Without a session
    // configuration it logs an ERROR and makes nothing.
    int initSimulator(const std::string& configurationType);
    // Initialises the existing attitude front end for the configuration type; 0 whatever it
    // answered, -1 before initSimulator or without a session configuration.
    int initAttGenEngine(const std::string& configurationType);
    // Hands the session configuration to the existing simulator and initialises it (an
    // initialisation that the engine core aborted releases the engine); 0 whatever it answered,
    // -1 before initSimulator or without a session configuration.
    int initInstSimulator();
    // -1, with an ERROR and the two steps, when the time step is bigger than the output time
    // step or either is not a number, or without a session configuration; else 0.
    int validateConfiguration();
    // Loads the event file and the input timeline, expands the command-generation timeline,
    // then loads the XML pointing timeline or builds one from the JSON segment timeline (an
    // ERROR when both or neither are given) and warns when the attitude timeline does not cover
    // the operations timeline. -1 when the pointing timeline load or build answers a negative
    // value, when the engine core aborted the loading (the simulator has then released the
    // engine), or before initSimulator; else 0.
    int loadTimelines(orvo::ProgressHandlerIF* progress);
    // Writes the pointing timeline as XML and as an attitude kernel with the caller's frame and
    // sampling time; 0, or -1 before initSimulator.
    int writeAttittudeFiles(spiceParams_s params);
    // The simulated period: the operations timeline, narrowed to the attitude timeline and to
    // the valid ones of the user's limits; logged. 0, or -1 before initSimulator.
    int setSimulationBoundaryTime(AbsTime start, AbsTime end);
    // The joint simulation over the simulated period, the attitude at both ends of its timeline
    // included, with the simulation data file when configured; skipped when the configuration
    // disables it. 0, or -1 before initSimulator.
    int executeTimeline();

    // Creates the wheel-momentum file and writes its header; without a simulation output
    // folder no file is made and rows are dropped.
    void createDynamicOutputfile();
    // Appends the record's wheel values at the time text to the wheel-momentum file.
    void writeDynamicOutputfile(const std::string& timeText, const orvo::TimelineDefinitions::AttitudeData_s& record);

    const AbsTime& getSimulationStart() const;
    const AbsTime& getSimulationEnd() const;

private:
    // Logs the banner and the operations, attitude and user time periods of a run.
    void logRunOpening();
    // The limit of the simulated period as YYYY-MM-DDThh:mm:ssZ; a limit the formatter refuses
    // is marked invalid and shows as the empty text.
    static std::string periodLimitText(AbsTime& limit);

    AbsTime simulationStart;
    AbsTime simulationEnd;
    std::ofstream dynamicOutputFile;
};

#endif
