#ifndef QUORNG_INPUT_READER_EXT_H
#define QUORNG_INPUT_READER_EXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "IExperimentList.h"
#include "ITimelineInstance.h"

namespace quorng {

class ActivityDefinition;
class ExperimentDefinition;
class GenericDefFile;
class ITimeline;
class ObservationDefinition;
class TimelineEntryInstance;

// The process-wide object of the command-generation layer. Not complete yet: it keeps the
// definition file's location, its switches and the experiment definitions, installs the
// cross-check hooks of the input timeline reader when it is asked to read the definitions,
// reads the definition file with the generic reader, and its timeline holds no instance.
class InputReaderExt : public IExperimentList {
public:
    // The process-wide object, created on the first call and again after it was deleted.
    static InputReaderExt* Instance();
    ~InputReaderExt() override;

    InputReaderExt(const InputReaderExt&) = delete;
    InputReaderExt& operator=(const InputReaderExt&) = delete;

    void setEnablePlugins(bool enable);
    bool getEnablePlugins();
    void setAllowEventDefGeneration(bool allow);
    bool getAllowEventDefGeneration() const;
    void setAllowEventGeneration(bool allow);
    bool getAllowEventGeneration() const;

    // Reads the definition file of definitionDirectory/definitionFileName and keeps its reader;
    // false when it cannot be opened or its reading gave a Warning or worse.
    bool InputReaderExtInitialise();
    void resetInstances();
    // Forgets the definitions, the file's location, the two generation switches and the
    // expansion level; plug-in switch and default event count stay.
    void reset();
    void expand();
    // Hands each observation's resource envelope to the process-wide resource baseline.
    void generateResources();
    // The instances of that type of the expanded timeline, in timeline order; owned by it.
    std::vector<ITimelineInstance*> getInstances(TimelineInstanceType_e type) const;

    // Experiment definitions and experiment plug-in calls.
    ExperimentDefinition* getExperiment(const char* label) const override;
    // The experiment at index, or null outside the list.
    ExperimentDefinition* getExperiment(unsigned index) const;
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
    // While event definitions may be generated, the event definitions of every experiment's
    // observations; false when one experiment refused one. True at once otherwise.
    bool generateObsEventDefs();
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
    static void installCrossCheckHooks();
    void deleteExperiments();

    ExperimentDefinition* experimentFor(const std::string& label);

    // The reader of the definition file, kept with its included readers until the reset.
    GenericDefFile* definitionFile = nullptr;
    void deleteDefinitionFile();

    std::vector<ExperimentDefinition*> experiments;
    uint64_t defaultEventCount = 0;

    bool allowEventGeneration;
    bool allowEventDefGeneration;
    bool enablePlugins;
};

}  // namespace quorng

#endif
