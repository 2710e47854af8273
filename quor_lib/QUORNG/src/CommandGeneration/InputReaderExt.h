#ifndef QUORNG_INPUT_READER_EXT_H
#define QUORNG_INPUT_READER_EXT_H

#include <string>
#include <vector>

#include "ITimelineInstance.h"

namespace quorng {

class ActivityDefinition;
class ExperimentDefinition;
class ITimeline;
class ObservationDefinition;

// The process-wide object of the command-generation layer. Not complete yet: it keeps the
// definition file's location, its switches and the experiment definitions, installs the
// cross-check hooks of the input timeline reader when it is asked to read the definitions,
// reads no definitions, and its timeline holds no instance.
class InputReaderExt {
public:
    // The process-wide object, created on the first call and again after it was deleted.
    static InputReaderExt* Instance();
    virtual ~InputReaderExt();

    InputReaderExt(const InputReaderExt&) = delete;
    InputReaderExt& operator=(const InputReaderExt&) = delete;

    void setEnablePlugins(bool enable);
    bool getEnablePlugins();
    void setAllowEventDefGeneration(bool allow);
    bool getAllowEventDefGeneration() const;
    void setAllowEventGeneration(bool allow);
    bool getAllowEventGeneration() const;

    // Reads the definition file of definitionDirectory/definitionFileName; false when it cannot
    // be opened.
    bool InputReaderExtInitialise();
    void resetInstances();
    void expand();
    // The instances of that type of the expanded timeline, in timeline order; owned by it.
    std::vector<ITimelineInstance*> getInstances(TimelineInstanceType_e type) const;

    // ---- Experiment definitions ----
    // The first experiment whose label equals label exactly, or null.
    ExperimentDefinition* getExperiment(const char* label) const;
    // The experiment at index in order of creation, or null past the last one.
    ExperimentDefinition* getExperiment(unsigned int index) const;
    // File the definition under the experiment of its experiment label, created when missing;
    // false when that experiment already has a definition of that kind and label (the caller
    // keeps it then).
    bool addObservationEntry(ObservationDefinition* definition);
    bool addActivityEntry(ActivityDefinition* definition);
    // Runs the experiment plug-in's timeline function of that name for the instance.
    void modifyExpTimeline(const std::string& experiment, const std::string& function, ITimeline* timeline,
                           ITimelineInstance* instance);
    // ---- End of the experiment definitions ----

    // Written directly by the session driver.
    std::string definitionDirectory;
    std::string definitionFileName;
    CGExpLevel_t expansionLevel;

private:
    InputReaderExt();

    static InputReaderExt* _instance;
    ExperimentDefinition* findOrCreateExperiment(const std::string& label);
    static void installCrossCheckHooks();

    std::vector<ExperimentDefinition*> experiments;

    bool allowEventGeneration;
    bool allowEventDefGeneration;
    bool enablePlugins;
};

}  // namespace quorng

#endif
