#ifndef QUORNG_INPUT_READER_EXT_H
#define QUORNG_INPUT_READER_EXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "ITimelineInstance.h"

namespace quorng {

class ActivityDefinition;
class ExperimentDefinition;
class ITimeline;
class ObservationDefinition;
class TimelineEntryInstance;

// The process-wide object of the command-generation layer. Not complete yet: it keeps the
// definition file's location and its switches, reads no definitions, installs no hook, and its
// timeline holds no instance.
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
    // Hands each observation's resource envelope to the process-wide resource baseline.
    void generateResources();
    // The instances of that type of the expanded timeline, in timeline order; owned by it.
    std::vector<ITimelineInstance*> getInstances(TimelineInstanceType_e type) const;

    // Experiment definitions and experiment plug-in calls.
    // The first experiment whose label equals label exactly, or null.
    ExperimentDefinition* getExperiment(const char* label);
    // The experiment at index, or null outside the list.
    ExperimentDefinition* getExperiment(unsigned index);
    // Adds the definition to its experiment, creating the experiment when it is new; false when
    // the experiment already has a definition of that label.
    bool addObservationEntry(ObservationDefinition* definition);
    bool addActivityEntry(ActivityDefinition* definition);
    // Plug-in libraries and functions named by the definition files.
    bool addLibrary(const std::string& libraryName);
    bool addExpLibrary(const std::string& experiment, const std::string& libraryName);
    bool addModificationTimelinePlugin(const std::string& functionName);
    bool addExpTimelinePlugin(const std::string& experiment, const std::string& functionName);
    bool addExpPTRPlugin(const std::string& experiment, const std::string& functionName);
    void setDefaultEventCount(uint64_t count);
    uint64_t getDefaultEventCount() const;
    // Runs an experiment plug-in's timeline function for the instance being expanded.
    void modifyExpTimeline(const std::string& experiment, const std::string& functionName, ITimeline* timeline,
                           TimelineEntryInstance* instance);
    // The pointing request text an experiment plug-in's pointing function gives for the instance.
    std::string createExpPTR(const std::string& experiment, const std::string& functionName,
                             TimelineEntryInstance* instance);

    // Written directly by the session driver.
    std::string definitionDirectory;
    std::string definitionFileName;
    CGExpLevel_t expansionLevel;

private:
    InputReaderExt();

    static InputReaderExt* _instance;

    ExperimentDefinition* experimentFor(const std::string& label);

    std::vector<ExperimentDefinition*> experiments;
    uint64_t defaultEventCount = 0;

    bool allowEventGeneration;
    bool allowEventDefGeneration;
    bool enablePlugins;
};

}  // namespace quorng

#endif
