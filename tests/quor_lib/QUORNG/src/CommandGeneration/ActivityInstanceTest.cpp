/*
 * Checks activity instances, built either from a timeline entry or from two labels, against an
 * activity defined with two parameters and a timeline of two comments. In both cases init has to
 * run first: it finds the definition and fills in the parameters that the entry lacks. After that,
 * expand can place the definition's timeline into a given Timeline, shifted by the instance's own
 * time. The entry's expanded flag records that this has happened and is carried along when the
 * entry is written back.
 */
#include "ActivityInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CGDefinitionTestSupport.h"
#include "Timeline.h"

namespace {

using quorng::ActivityDefinition;
using quorng::ActivityInstance;
using quorng::Timeline;

// EXP defines activity ACT with parameters A and B and a timeline of two comments at +10 and
// +20.
class ActivityInstanceTest : public CGDefinitionTest {
protected:
    void SetUp() override
    {
        CGDefinitionTest::SetUp();
        // AddActivity gives each parameter a default text made from its name, such as "default A";
        // the tests rely on it to tell defaults from an entry's own values.
        definition_ = AddActivity("EXP", "ACT", {"A", "B"});
        CGSetTimeline(*definition_, {CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 10.0),
                                     CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 20.0)});
    }

    // An instance of an ACTIVITY entry of experiment/activity at +100 with A valued "own".
    static std::unique_ptr<ActivityInstance> FromEntry(const char* experiment, const char* activity)
    {
        IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY, 100.0);
        QUORStringCopy(entry->activityDef->experiment, IR_LABEL_LENGTH, experiment);
        QUORStringCopy(entry->activityDef->activity, IR_LABEL_LENGTH, activity);
        // Only A is given, so that B is left for init to supply.
        IRAppendToList(&entry->activityDef->parameter, &entry->activityDef->nrOfParameters, CGNewCall("A", "own"));
        auto instance = std::make_unique<ActivityInstance>(entry);
        // The entry is freed as soon as the instance exists, so the instance has to work on a copy
        // of its own.
        IRFreeTimelineEntry(entry);
        return instance;
    }

    // Not freed by the tests; it serves to check that an instance refers to this very definition.
    ActivityDefinition* definition_ = nullptr;
};

TEST_F(ActivityInstanceTest, InitCompletesTheEntrysParametersWithTheDefinitions)
{
    std::unique_ptr<ActivityInstance> instance = FromEntry("EXP", "ACT");
    // The result does not count what was added: it is 2 although only B was missing, and 0 for the
    // unknown activity below although its entry holds A.
    EXPECT_EQ(instance->init(), 2);
    EXPECT_EQ(instance->getDefinition(), definition_);
    EXPECT_EQ(ParameterTexts(*instance), (std::vector<std::string>{"A=own", "B=default B"}));
    EXPECT_STREQ(instance->getExperimentLabel(), "EXP");
    EXPECT_STREQ(instance->getInstanceLabel(), "ACT");
    // Activities hand out no value objects, even for a parameter that the entry holds.
    EXPECT_EQ(instance->getParameter("A"), nullptr);
    EXPECT_EQ(instance->getDuration(), 0.0);

    // An activity its experiment does not define has no definition and gains nothing.
    std::unique_ptr<ActivityInstance> unknown = FromEntry("EXP", "OTHER");
    // An instance made from an entry tolerates a missing definition, whereas one made by name
    // throws from init.
    EXPECT_EQ(unknown->init(), 0);
    EXPECT_EQ(unknown->getDefinition(), nullptr);
    EXPECT_EQ(ParameterTexts(*unknown), std::vector<std::string>{"A=own"});
}

TEST_F(ActivityInstanceTest, AnActivityMadeByName)
{
    ActivityInstance instance("EXP", "ACT");
    EXPECT_EQ(instance.init(), 2);
    const IRTimelineEntry_t* entry = instance.getTimelineInstance();
    EXPECT_EQ(entry->timeType, IR_TIME_PLAIN);
    EXPECT_EQ(entry->requestType, IR_REQUEST_ACTIVITY);
    EXPECT_EQ(entry->timeEntry->time, 0.0);
    EXPECT_STREQ(entry->activityDef->experiment, "EXP");
    EXPECT_STREQ(entry->activityDef->activity, "ACT");
    EXPECT_EQ(entry->activityDef->expanded, 0);
    // Nothing was given by an entry, so both parameters take their defaults.
    EXPECT_EQ(ParameterTexts(instance), (std::vector<std::string>{"A=default A", "B=default B"}));
}

// Labels that would not fit the entry's label fields are refused, never cut.
TEST_F(ActivityInstanceTest, AnActivityMadeByNameThatNoDefinitionProvidesIsRefused)
{
    const std::string longLabel(40, 'L');
    struct Case {
        std::string experiment;
        std::string activity;
    };
    // Besides unknown names, the table has "exp" for EXP: the experiment label must match in
    // letter case too. The long labels must come back uncut in the message.
    const std::vector<Case> cases = {{"EXP", "NOPE"}, {"NONE", "ACT"}, {"exp", "ACT"}, {"EXP", longLabel}, {longLabel, "ACT"}};
    for (const Case& testCase : cases) {
        ActivityInstance instance(testCase.experiment, testCase.activity);
        try {
            instance.init();
            ADD_FAILURE() << testCase.activity;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not find activity " + testCase.activity + " in experiment " + testCase.experiment);
        }
    }
}

TEST_F(ActivityInstanceTest, ExpandsOnceFromLevelTwo)
{
    std::unique_ptr<ActivityInstance> instance = FromEntry("EXP", "ACT");
    instance->init();
    Timeline timeline;
    // Levels 0 and 1 must also leave the flag at 0, or the expansion at level 2 below would be
    // skipped.
    for (quorng::CGExpLevel_t level : {0u, 1u}) {
        instance->expand(&timeline, level);
        EXPECT_TRUE(timeline.getInstances().empty()) << level;
        EXPECT_EQ(instance->getActivityDefinition()->expanded, 0) << level;
    }
    instance->expand(&timeline, 2);
    std::vector<double> times;
    for (const quorng::ITimelineInstance* child : timeline.getInstances()) {
        times.push_back(child->getExecutionTime() - REFERENCE_DATE);
    }
    // The instance stands at +100 and its comments at +10 and +20, giving 110 and 120.
    EXPECT_EQ(times, (std::vector<double>{110.0, 120.0}));
    EXPECT_EQ(instance->getActivityDefinition()->expanded, 1);

    instance->expand(&timeline, 3);
    // The flag blocks the second expansion even at a higher level; otherwise there would be four
    // entries.
    EXPECT_EQ(timeline.getInstances().size(), 2u);
    // The flag travels with the entry written back, so a rebuilt instance does not expand again.
    IRTimelineEntry_t* written = instance->getUpdatedInstance();
    // The new instance knows of the earlier expansion only through the written entry, and its
    // timeline is a fresh one, so an empty result can only come from the flag.
    ActivityInstance rebuilt(written);
    IRFreeTimelineEntry(written);
    rebuilt.init();
    Timeline second;
    rebuilt.expand(&second, 3);
    EXPECT_TRUE(second.getInstances().empty());
}

}  // namespace
