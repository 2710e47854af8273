#ifndef QUORNG_INPUT_READER_EXT_H
#define QUORNG_INPUT_READER_EXT_H

#include <string>
#include <vector>

#include "ITimelineInstance.h"

namespace quorng {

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
    // The instances of that type of the expanded timeline, in timeline order; owned by it.
    std::vector<ITimelineInstance*> getInstances(TimelineInstanceType_e type) const;

    // Written directly by the session driver.
    std::string definitionDirectory;
    std::string definitionFileName;
    CGExpLevel_t expansionLevel;

private:
    InputReaderExt();

    static InputReaderExt* _instance;

    bool allowEventGeneration;
    bool allowEventDefGeneration;
    bool enablePlugins;
};

}  // namespace quorng

#endif
