#ifndef PLAN_MANAGER_ENGINE_EX_H
#define PLAN_MANAGER_ENGINE_EX_H

#include <map>
#include <ostream>
#include <string>

#include "SessionOrchestrator.h"

class JsonTextWriter;

// The session orchestrator (module "SKIFF") behind the exported functions: creates and
// initialises its engines, loads the event file and the input timeline through the simulator,
// runs the instrument simulation alone or jointly with the attitude and the Sun geometry, and
// exports the output segment timeline.
class PlanManagerEngineEx : public SessionOrchestrator {
public:
    explicit PlanManagerEngineEx(ReportHandler* reportHandler);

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
    // collects the segments; -1 when the events cannot be loaded or the engine core aborted the
    // loading (the simulator has then released the engine).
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
    // JSON segment timeline), writes the pointing timeline as XML and as an attitude kernel in
    // the frame of the spacecraft "HERON", warns when the attitude timeline does not cover the
    // operations timeline and expands the command-generation timeline. 0; -1 only before
    // initSimulator.
    int loadTimelines(orvo::ProgressHandlerIF* progress);
    // The joint simulation over the overlap of the attitude and operations timelines, the
    // attitude only strictly inside its timeline, with the simulation data file when
    // configured; 0, or -1 before initSimulator.
    int executeTimeline();

private:
    int loadEventsAndTimeline(const std::string& eventFile, const std::string& timelineFile);
    // Writes one segment's summary lines, and its JSON object into the segment timeline.
    void exportSegment(const QuorInstSimulator::timelineInstance_s& segment, JsonTextWriter& json,
                       std::ostream& textStream) const;

    bool timelineExecuted;
};

#endif
