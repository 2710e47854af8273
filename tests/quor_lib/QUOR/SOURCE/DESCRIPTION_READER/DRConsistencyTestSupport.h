// Set-up of the tests of the consistency check: a small consistent description (a camera whose
// global SEQUENCE runs a COMMAND, and its mass memory) that a case extends with a few lines,
// checked as the reader checks a description.
#ifndef DR_CONSISTENCY_TEST_SUPPORT_H
#define DR_CONSISTENCY_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRDataChecker.h"

// Lines added to the consistent description: before the experiments, to the camera, and after
// the mass memory.
struct DRDescriptionCase {
    std::vector<std::string> camera = {};
    std::vector<std::string> more = {};
    std::vector<std::string> top = {};
};

class DRConsistencyTest : public DRCheckTest {
protected:
    // Describes the lines and answers the messages of the alias and consistency checks.
    std::vector<DRMessage> CheckLines(const std::vector<std::string> &lines)
    {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        Describe(lines);
        DRCheckParamValueAliases();
        DRCheckDataConsistency();
        return TakeMessages();
    }

    std::vector<DRMessage> Check(const DRDescriptionCase &extra)
    {
        std::vector<std::string> lines = extra.top;
        Append(&lines, {"Experiment: CAMERA", "Dataflow: TO SSMM", "Global_actions: TAKE_IMG",
                        "Parameter: EXPTIME", "Raw_type: UINT", "Parameter: CMDTIME", "Raw_type: UINT",
                        "Action: TAKE_IMG", "Action_type: SEQUENCE", "Action_parameters: EXPTIME",
                        "Run_actions: SET_TIME(CMDTIME=EXPTIME)", "Action: SET_TIME", "Action_type: COMMAND",
                        "Action_parameters: CMDTIME"});
        Append(&lines, extra.camera);
        Append(&lines, {"Experiment: SSMM", "Data_store: CAMERA 100 [Mbytes] 0 [bytes]"});
        Append(&lines, extra.more);
        return CheckLines(lines);
    }

    static void Append(std::vector<std::string> *lines, const std::vector<std::string> &more)
    {
        lines->insert(lines->end(), more.begin(), more.end());
    }

    static DRMessage Error(const std::string &text) { return {DR_ERROR, text}; }
    static DRMessage Info(const std::string &text) { return {DR_INFO, text}; }
    static DRMessage InAction(const std::string &action)
    {
        return Info("In action " + action + " in exp CAMERA");
    }
};

#endif
