// The reader of activity definition files ("FileType: ACTIVITY"). An activity begins at an
// "ActivityName:" line and takes the experiment, parameters, embedded timeline and timeline
// plug-in function that follow, up to the next activity or the end of the file; each completed
// activity with an experiment is handed to the command-generation object.
#ifndef QUORNG_ACTIVITY_DEFINITION_FILE_H
#define QUORNG_ACTIVITY_DEFINITION_FILE_H

#include <memory>
#include <string>

#include "ActivityDefinition.h"
#include "GenericDefFile.h"

namespace quorng {

class ActivityDefinitionFile : public GenericDefFile {
public:
    ActivityDefinitionFile(const std::string& fileName, const std::string& directory);
    ~ActivityDefinitionFile() override;

    // Reads the file and completes the last activity.
    bool process() override;
    void processTimelineStartKeyword() override;
    void saveTimelineEntries() override;
    void processParametersKeyword() override;
    // "PluginEntry:": the experiment plug-in function that expands the activity.
    virtual void processPluginTimelineKeyword();

private:
    void processActivityNameKeyword();
    void processExperimentKeyword();

    // Hands the pending activity to the command-generation object when it has an experiment,
    // else reports before + label + after and drops it. A duplicate that the experiment refuses
    // is deleted.
    void completeActivity(const std::string& before, const std::string& after);

    std::unique_ptr<ActivityDefinition> pending;
};

}  // namespace quorng

#endif
