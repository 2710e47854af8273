// The process-wide resource baseline: the observations of every described experiment with their
// envelopes, advanced to the executor's current time at each step and summed per experiment for
// the executor's envelope checks, which reach it through the engine core's hooks. It also reads
// resource baseline files included by an input timeline: each observation of the file becomes an
// observation start and end entry of the engine core's timeline and joins its experiment.
#ifndef QUORNG_RESOURCE_BASELINE_READER_H
#define QUORNG_RESOURCE_BASELINE_READER_H

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <vector>

#include "ExperimentResources.h"
#include "ObservationResources.h"
#include "QUORGlobal.h"
#include "ResourceEnvelope.h"

struct IRTimelineEntry_t;

namespace quorng {

class ResourceBaselineReader {
public:
    // The process-wide object, created on the first call (installing the seven resource-baseline
    // hooks) and again after it was deleted.
    static ResourceBaselineReader* Instance();
    // Deletes the process-wide object when there is one; the hooks stay installed.
    static void deleteInstance();
    virtual ~ResourceBaselineReader();

    ResourceBaselineReader(const ResourceBaselineReader&) = delete;
    ResourceBaselineReader& operator=(const ResourceBaselineReader&) = delete;

    // Reads a resource baseline file from its current position to its end; always answers 1.
    static int readResourceBaselineFile(FILE* file);
    // Advances every experiment's observations to the executor's current time; answers 1.
    static int updateResourceBaseline();
    // For a run-time experiment index: add the values of its active observations to the output
    // and answer whether any has an envelope of that kind; 0, touching nothing, before the
    // experiment map exists or for an index outside it. flow is -1 for the experiment's total.
    static int getExperimentPowerResource(int experiment, double* power);
    static int getExperimentDataRateResource(int experiment, double* rate, int flow);
    static int getExperimentDataVolumeResource(int experiment, double* volume, int flow, QUORBool_t* pointReached,
                                               double* pointValue);
    // Installed for callers to come; they do nothing.
    static void checkExperimentResourceBaseline(int experiment, double start, double end);
    static void checkModuleResourceBaseline(int experiment, int module, double start, double end);

    // Gives the observation to the described experiment of its label (ignoring letter case) and
    // answers 1; an observation that no experiment takes is deleted and the answer is 0. The
    // first call creates the experiments' resources.
    int addConsumer(ObservationResources* observation);
    void sortLists();
    // Deletes every observation; the experiments' resources and the experiment map stay.
    void reset();
    void updateActiveList();
    void updateInactiveList();
    // The experiments' resources in description order (empty before the first observation).
    const std::vector<std::unique_ptr<ExperimentResources>>& getExperimentResources() const;

    // Adds the observation's start and end entries to the engine core's timeline.
    void addToTimeline(ObservationResources* observation);
    // A new observation entry at time 0 with an expanded observation part and nothing else.
    IRTimelineEntry_t* createTimelineEntryWithObs();

private:
    ResourceBaselineReader();

    static ResourceBaselineReader* _instance;

    static void installHooks();
    static void readResourceBaselineHook(FILE* file, int32_t fileKind);
    // The experiment's resources for a run-time experiment index, or null outside the map.
    ExperimentResources* mappedExperiment(int experiment) const;
    // Calls the operation of every experiment's resources, in order.
    void forEachExperiment(void (ExperimentResources::*operation)());
    // One experiment's resources per described experiment, in description order.
    static std::vector<std::unique_ptr<ExperimentResources>> describedExperiments();
    void buildExperimentMap();

    // File reading.
    void readKeywordPiece(std::istream& text, const std::string& piece, double& referenceDate,
                          std::unique_ptr<ObservationResources>& current);
    void closeObservation(std::unique_ptr<ObservationResources>& current);
    std::unique_ptr<ResourceEnvelope> parseResourceEnvelope(std::istream& text);
    // Counts one more line of the file being read in its trace.
    void countLine();
    static void addEnvelopePoint(const std::string& line, ResourceEnvelope& envelope);
    static std::string readValueWord(std::istream& text);
    static double readTime(const std::string& text);

    std::vector<std::unique_ptr<ExperimentResources>> experimentResources;
    std::vector<int> experimentMap;
    // Lines counted in the file being read.
    int32_t lineNumber = 0;
};

}  // namespace quorng

#endif
