#ifndef ORVO_ATTITUDE_SCHEDULE_H
#define ORVO_ATTITUDE_SCHEDULE_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FDXmlHandler.h"
#include "ScheduleDefinitions.h"

namespace orvo {

class ModuleRegistryIF;

// The reader of an attitude schedule: an XML document of attitude blocks, each holding the
// observation blocks scheduled in it. The reader checks the document against its schema, the
// timing of the blocks against each other and against the schedule's overall span, orders
// the observations of each attitude block by scheduling priority and iteration, and keeps
// the result with a loaded flag and an errors flag. The whole document is read and examined
// before the answer: every finding is reported (Errors at the offending line, then Info
// context), and the blocks read before a failure stay available.
class AttitudeSchedule : public FDXmlHandler {
public:
    // Orders observations by ascending scheduling priority, then ascending iteration.
    struct SortHelperFunctor {
        bool operator()(const ScheduleDefinitions::ObservationBlock_s& first,
                        const ScheduleDefinitions::ObservationBlock_s& second) const;
    };

    explicit AttitudeSchedule(const ModuleRegistryIF* registry);
    ~AttitudeSchedule();

    // Empties the schedule, then reads the text, the complete document (null or empty reads
    // nothing and succeeds).
    bool initialiseSchedule(const char* text);
    void cleanup();

    bool getScheduleIsLoaded() const { return scheduleLoaded; }
    bool getScheduleHasErrors() const { return scheduleHasErrors; }
    // The overall times where given, else the first block's start and the last block's end.
    bool getScheduleTimeRange(double& start, double& end) const;
    const std::vector<ScheduleDefinitions::AttitudeBlock_s>& getAttitudeBlockVector() const { return attitudeBlocks; }
    void dumpAttitudeSchedule(std::ostream& out) const;

    // The name under which the schedule is reported ("<attitude schedule>" without one).
    void setFileTraceData(const std::string& name);
    void resetFileTraceData();

private:
    bool parseAttitudeSchedule(const char* text);
    // The root's schema and namespace attributes, then its children; false when any failed.
    bool parseScheduleRoot(const XmlNode* root);
    bool checkSchemaLocation(const XmlNode* root);
    bool parseAttitudeBlock(const XmlNode* node, ScheduleDefinitions::AttitudeBlock_s& block);
    bool parseObservationBlock(const XmlNode* node, ScheduleDefinitions::ObservationBlock_s& block);
    // The value of a keyword attribute: its index in the list; false after "<lead><text>"
    // for a text that is none of them.
    bool parseKeyword(const XmlAttribute* attribute, const char* const* keywords, int count,
                      const std::string& invalidLead, int& value) const;
    // An integer element of at least 1; false after "<lead><value>" for a smaller one.
    bool parsePositiveInteger(const XmlNode* node, const std::string& invalidLead, int& value) const;
    // Calls the reader on each child element in document order; false when any read failed.
    bool readChildElements(const XmlNode* node, const std::function<bool(const XmlNode*)>& read) const;
    // Reads a child that attitude and observation blocks share (observationTypeID, checked and
    // not kept, utcStart, utcEnd, valid) into the outputs; false when it is none of them.
    bool readSpanChild(const XmlNode* child, double& start, double& end, bool& valid, bool& read) const;
    bool checkTimingConsistency();
    bool checkAttitudeBlockTiming(std::size_t index);
    bool checkObservationTiming(const ScheduleDefinitions::AttitudeBlock_s& block,
                                ScheduleDefinitions::ObservationBlock_s& observation);
    bool sortObservationBlocks();
    bool isElement(const XmlNode* node, const char* name) const;
    void dumpObservationBlock(std::ostream& out, const ScheduleDefinitions::ObservationBlock_s& observation,
                              std::size_t index) const;

    // Observations reaching outside their attitude block are cut to it.
    const bool observationClipping = true;
    double overallStartTime = 0.0;
    double overallEndTime = 0.0;
    std::vector<ScheduleDefinitions::AttitudeBlock_s> attitudeBlocks;
    bool scheduleLoaded = false;
    bool scheduleHasErrors = false;
};

} // namespace orvo

#endif
