/*
 * Reads small activity definition files and checks the messages they give, the activity they leave
 * and the state that comparing a timeline with its activity uses. The keyword test runs a table of
 * file texts, each from an empty set of definitions. The timeline tests use a reader with a probe
 * that looks at the comparison while it is active, or throws to abort it. The comparison lives in
 * a global flag and in the cross-checker's parameter list, so both tests also check that it has
 * ended after the read.
 */
#include "ActivityDefinitionFile.h"

#include "DefinitionFileTestSupport.h"
#include "IRCrossCheckerExt.h"

using quorng::ActivityDefinition;
using quorng::ActivityDefinitionFile;

namespace {

typedef std::vector<std::string> Texts;

std::string ActivityFile(const std::string& lines)
{
    return "FileType: ACTIVITY\n" + lines;
}

class ActivityDefinitionFileTest : public DefinitionFileTest {
};

TEST_F(ActivityDefinitionFileTest, KeywordsAndTheirMessages)
{
    struct Case {
        std::string lines;
        Texts messages;
    };
    // The first four cases have no ActivityName before the keyword, so there is nothing to attach
    // it to. With PluginEntry ahead of Experiment the experiment is still empty, hence the two
    // spaces in that message. FIRST is cut off by the next ActivityName and LAST by the end of the
    // file, which give different messages; SECOND has its experiment and gives none. Two empty
    // timelines in a row are accepted.
    const std::vector<Case> cases = {
        {"Experiment: EXP", {"No activity defined for keyword Experiment:"}},
        {"Experiment:", {"No activity defined for keyword Experiment:"}},
        {"Parameters: A = 1", {"No activity defined for Parameters:"}},
        {"TimelineStart:", {"No activity defined for TimelineStart:"}},
        {"PluginEntry: EXPAND", {"No activity defined for keyword PluginTimeline:"}},
        {"ActivityName: ACT\nExperiment:\nExperiment: EXP", {"No text found after Experiment keyword"}},
        {"ActivityName: ACT\nPluginEntry: EXPAND\nExperiment: EXP", {"EXPAND not registered in  plugin"}},
        {"ActivityName: ACT\nExperiment: EXP\nPluginEntry: EXPAND", {"EXPAND not registered in EXP plugin"}},
        {"ActivityName: ACT\nExperiment: EXP\nParameters: A = 1\nParameters: B = 2",
         {"Activity ACT already has parameters"}},
        {"ActivityName: ACT\nExperiment: EXP\nTimelineStart:\nTimelineEnd:\nTimelineStart:\nTimelineEnd:", {}},
        {"ActivityName: FIRST\nActivityName: SECOND\nExperiment: EXP\nActivityName: LAST",
         {"Cannot complete activity:FIRSTNo experiment defined for activity",
          "No experiment defined for Activity: LAST\n"}},
        {"ActivityName: ACT\nObservationName: OBS",
         {"Invalid keyword found: ObservationName: OBS\nValid Keywords for this filetype are: \n0.  ActivityName:\n"
          "1.  Experiment:\n2.  FileType:\n3.  Include:\n4.  LoadExpLibrary:\n5.  LoadLibrary:\n"
          "6.  ModifyTimelineFunc:\n7.  Parameters:\n8.  PluginEntry:\n9.  TimelineEnd:\n10.  TimelineStart:\n",
          "No experiment defined for Activity: ACT\n"}},
    };
    int number = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.lines);
        // Most cases define the same ACT, so definitions left from one case could change the
        // messages of the next.
        CGResetDefinitions();
        const std::string name = "activity" + std::to_string(number++) + ".def";
        EXPECT_EQ(ReadText(name, ActivityFile(entry.lines + "\n")), entry.messages);
    }
}

// The refusal of a second timeline carries no trace; the timeline's lines then reach the loop.
TEST_F(ActivityDefinitionFileTest, EmbeddedTimelinesCompareWithTheActivity)
{
    // The switch is global, so it has to go back to 1 once the read is over.
    IRSetCrossChecking(0);
    WriteScratchFile("activity_timeline.def", ActivityFile("ActivityName: ACT\nExperiment: EXP\nParameters: LEVEL = 1\n"
                        "TimelineStart: +00:00:10 EXP MODE_A\nTimelineEnd:\nTimelineStart:\nTimelineEnd:\n"));
    // The probe is true only if the flag is set and LEVEL, from the Parameters line, is known to
    // the cross-checker at that moment.
    TimelineRecordingReader<ActivityDefinitionFile> reader("activity_timeline.def", [] {
        return IRCompareWithActivity == 1 && quorng::IRCrossCheckerExt::Instance()->CheckActivityParameter("LEVEL");
    });
    EXPECT_TRUE(reader.process());
    IRSetCrossChecking(1);
    // Both messages come from the second timeline: its start is refused because the first one
    // already gave ACT an entry, and its end then has no start to match.
    EXPECT_EQ(IRBufferedMessages(), (std::vector<IRMessage>{{QUOR_ERROR, 0, "Activity ACT already has a timeline"},
                                                           IRError("No corresponding TimelineStart found for "
                                                                   "TimelineEnd entry.")}));
    // A single record means that the probe ran once, for the accepted timeline and not for the
    // refused one.
    EXPECT_EQ(reader.comparing, (std::vector<bool>{true}));
    EXPECT_EQ(IRCompareWithActivity, 0);
    EXPECT_FALSE(quorng::IRCrossCheckerExt::Instance()->CheckActivityParameter("LEVEL"));
    ActivityDefinition* activity = Activity("EXP", "ACT");
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->getNrOfTimelineEntries(), 1);
}

// As for an observation: an aborted timeline ends the comparison with its activity.
TEST_F(ActivityDefinitionFileTest, AnAbortedTimelineEndsTheComparisonWithItsActivity)
{
    WriteScratchFile("aborted_activity.def", ActivityFile("ActivityName: ACT\nExperiment: EXP\nParameters: LEVEL = 1\n"
                                                          "TimelineStart: +00:00:10 EXP MODE_A\nTimelineEnd:\n"));
    {
        // The exception strikes while the comparison is active. The inner block destroys the
        // reader before the global state is checked.
        TimelineRecordingReader<ActivityDefinitionFile> reader("aborted_activity.def", []() -> bool {
            throw std::bad_alloc();
        });
        EXPECT_THROW(reader.process(), std::bad_alloc);
    }
    // The abandoned file must not remain the current one after the exception has passed through
    // process.
    EXPECT_EQ(IRCurrentFileLevelInfo, nullptr);
    EXPECT_EQ(IRCompareWithActivity, 0);
    EXPECT_FALSE(quorng::IRCrossCheckerExt::Instance()->CheckActivityParameter("LEVEL"));
}

}  // namespace
