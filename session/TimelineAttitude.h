#ifndef TIMELINE_ATTITUDE_H
#define TIMELINE_ATTITUDE_H

#include <string>

#include "ReportHelper.h"

// Checks that a JSON timeline file has the four top-level members of a segment timeline:
// "trajectory", "mnemonic", "name" and a "segments" list. It reads no values and keeps
// nothing; its messages go to the session log under "SKIFF".
class TimelineAttitude : public ReportHelper {
public:
    explicit TimelineAttitude(ReportHandler* handler);

    // 0 when the four members are there; -1 after the message of the first one missing, or
    // when the file cannot be read.
    int loadFromJsonFile(std::string path);
    // True for any name.
    bool jsonFileMemberExist(std::string memberName);
};

#endif
