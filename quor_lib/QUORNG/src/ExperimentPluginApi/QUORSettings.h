#ifndef QUORNG_QUOR_SETTINGS_H
#define QUORNG_QUOR_SETTINGS_H

#include "ISettings.h"

namespace quorng {

// The run's settings as the input timeline reader holds them.
class QUORSettings : public ISettings {
public:
    // The directory from which the input timeline was read.
    std::string getTimelineBaseDir() const override;
};

}  // namespace quorng

#endif
