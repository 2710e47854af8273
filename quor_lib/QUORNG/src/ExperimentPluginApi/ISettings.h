// The settings of the run that plug-ins may read. The order of the virtual operations is
// binding for the libraries compiled against it.
#ifndef QUORNG_I_SETTINGS_H
#define QUORNG_I_SETTINGS_H

#include <string>

namespace quorng {

class ISettings {
public:
    virtual ~ISettings() = default;
    virtual std::string getTimelineBaseDir() const = 0;
};

}  // namespace quorng

#endif
