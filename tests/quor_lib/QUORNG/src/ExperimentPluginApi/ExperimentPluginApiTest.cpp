/*
 * Loads a test plug-in library through ExperimentPluginApi and calls the functions it registered
 * for the experiment CAM. A call makes its timeline instance and timeline the current ones, and
 * these stay current after it returns, until another call or clearCurrent(); several tests rely on
 * this to query or insert directly. Failures come back as a result of false, null or an empty text
 * together with a message, while an abort leaves as an exception. The insert fixture adds a
 * described experiment, so that entries can really be put into a timeline.
 */
#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRDescriptionTestSupport.h"
#include "../CommandGeneration/CGDefinitionTestSupport.h"
#include "ActionInstance.h"
#include "EHInternalError.h"
#include "EventHandler.h"
#include "ExpTimelineEntry.h"
#include "ExperimentParameter.h"
#include "ExperimentPluginApi.h"
#include "LibraryLoader.h"
#include "Timeline.h"
#include "TimelineEntryFactory.h"
#include "abort_simulation.h"

using quorng::ExperimentPluginApi;

namespace {

using Messages = std::vector<IRMessage>;

int FinalisedCount()
{
    // Asks the loader for its own handle, so that the counter read is the one in the library that
    // the API works with. The result is -1 if the library has no such function.
    void* handle = quorng::LibraryLoader::Instance()->getLibraryHandle("quorexpplugin");
    auto count = reinterpret_cast<int (*)()>(dlsym(handle, "finalisedCount"));
    return count != nullptr ? count() : -1;
}

class ExperimentPluginApiTest : public IRTest {
protected:
    ExperimentPluginApi api_;
};

TEST_F(ExperimentPluginApiTest, ALibraryLoadsForOneExperimentOnly)
{
    ASSERT_TRUE(api_.loadLibrary("CAM", "quorexpplugin"));
    EXPECT_TRUE(api_.isLibraryLoaded("quorexpplugin"));
    // A library belongs to the experiment that loaded it first; a second experiment is refused
    // even though the library is present.
    EXPECT_FALSE(api_.loadLibrary("SPEC", "quorexpplugin"));
    EXPECT_FALSE(api_.loadLibrary("SPEC", "quorexpoldplugin"));
    // The whole list is compared, which also shows that the successful load reported nothing.
    EXPECT_EQ(TakeMessages(),
              (Messages{{QUOR_ERROR, 0, "Command Generation Library quorexpplugin has already been loaded, stopping QUORNG"},
                        {QUOR_ERROR, 0,
                         "Invalid API Version v1.0.0r9 used to compile libraryquorexpoldplugin, expected  v1.0.0r8"}}));
    EXPECT_FALSE(api_.isLibraryLoaded("quorexpoldplugin"));

    EXPECT_TRUE(api_.isTimelineFunctionRegistered("CAM", "insertAction"));
    EXPECT_TRUE(api_.isPTRFunctionRegistered("CAM", "pointing"));
    // The experiment name is matched with its case, and timeline functions and pointing-request
    // functions are registered apart: "insertAction" is unknown as one of the latter.
    EXPECT_FALSE(api_.isTimelineFunctionRegistered("cam", "insertAction"));
    EXPECT_FALSE(api_.isTimelineFunctionRegistered("SPEC", "insertAction"));
    EXPECT_FALSE(api_.isPTRFunctionRegistered("CAM", "insertAction"));

    // The counter lives in the library and may already have been raised, so the test compares
    // against its value just before the call.
    const int finalised = FinalisedCount();
    api_.finaliseExperimentPlugins();
    EXPECT_EQ(FinalisedCount(), finalised + 1);
}

TEST_F(ExperimentPluginApiTest, CallsReportFailuresAndPassAbortsOnWithTheirContext)
{
    ASSERT_TRUE(api_.loadLibrary("CAM", "quorexpplugin"));
    EXPECT_FALSE(api_.callTimelineCallbacks("CAM", "missing", nullptr, nullptr));
    // A pointing-request function cannot insert entries; outside a call there is no instance.
    EXPECT_EQ(api_.callPTRCallbacks("CAM", "pointing", nullptr), "pointing of []");
    EXPECT_EQ(api_.callPTRCallbacks("CAM", "missing", nullptr), "");
    const Messages messages = TakeMessages();
    // Fatal, because the checks below index the three messages.
    ASSERT_EQ(messages.size(), 3u);
    // rfind from position 0 tests for a prefix; what follows the colon is left open.
    EXPECT_EQ(messages[0].text.rfind("Critical Failure during plugin missing timeline execution: ", 0), 0u);
    EXPECT_EQ(messages[1].text, "insertTimelineEntry call not allowed from within this plugin function.");
    EXPECT_EQ(messages[2].text.rfind("Critical Failure during plugin missing PTR execution: ", 0), 0u);

    // Caught by hand instead of with EXPECT_THROW, because the text of the exception is checked
    // too. The same text is also reported as an error message.
    try {
        api_.callTimelineCallbacks("CAM", "abort", nullptr, nullptr);
        FAIL() << "the abort was not passed on";
    } catch (const quorng::abort_simulation& aborted) {
        EXPECT_STREQ(aborted.what(), "Simulation aborted in plugin abort execution: out of fuel");
    }
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Simulation aborted in plugin abort execution: out of fuel"}}));

    // An inconsistency that the engine core meets in what the function asked of it is no failure
    // of the plug-in: it passes on to the session driver, which aborts the call.
    testing::internal::CaptureStdout();
    EXPECT_THROW(api_.callTimelineCallbacks("CAM", "inconsistent", nullptr, nullptr), EHInternalError);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(TakeMessages(), Messages{});
    EventHandlerCleanup();
}

TEST_F(ExperimentPluginApiTest, OutsideACallNothingIsReadOrInserted)
{
    api_.clearCurrent();
    EXPECT_EQ(api_.getInstanceLabel(), "");
    EXPECT_EQ(api_.getParameter("p"), nullptr);
    EXPECT_TRUE(api_.getParameters().empty());
    EXPECT_EQ(api_.insertTimelineEntry(quorng::ETE_ACTION, "A", 0.0, 0.0), nullptr);
    EXPECT_EQ(quorng::ExperimentPluginApi::toTimelineEntryType(quorng::ETE_ACTIVITY), TIMELINE_INSTANCE_ACTIVITY);
    EXPECT_EQ(quorng::ExperimentPluginApi::toTimelineEntryType(quorng::ETE_ACTION), TIMELINE_INSTANCE_ACTION);
    // The number 7 matches no enumerator that the conversion knows, so it falls back to the
    // general entry type.
    EXPECT_EQ(quorng::ExperimentPluginApi::toTimelineEntryType(static_cast<quorng::ExpTimelineEntryType_e>(7)),
              TIMELINE_INSTANCE_ENTRY);
    EXPECT_THROW(api_.abortSimulation("why"), quorng::abort_simulation);
    TakeMessages();
}

// CAM describes the global actions SNAP (parameters GAIN given 7, RATIO of default 2.5 and
// OFFSET of default -5) and NEW_ACTION, which the test plug-in's "insertAction" inserts at 5 s
// into the timeline of the call. The input timeline spans 100 s.
class ExperimentPluginInsertTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        IRTimelineEndTime = 100.0;
        // The defaults written here as 2 and 1 are replaced further down with the typed values 2.5
        // and -5, so the tests see the latter.
        Describe({"Experiment: CAM", "Parameter: GAIN", "Raw_type: UINT", "Parameter: RATIO", "Raw_type: REAL",
                  "Default_value: 2", "Parameter: OFFSET", "Raw_type: INT", "Default_value: 1", "Action: SNAP",
                  "Action_parameters: GAIN=7 RATIO OFFSET", "Action: NEW_ACTION"});
        MarkGlobal("CAM", {"SNAP", "NEW_ACTION"});
        // The described parameters of the calls and the typed values, as the description's
        // consistency checks leave them.
        DRAction_t* snap = DRGetActionL("CAM", "SNAP");
        // GAIN has a value of its own in the action, so that value is set; RATIO and OFFSET have
        // none and are reached through the parameter's definition, where the default sits.
        DRParamValue_t* gain = snap->parameter[0]->value;
        gain->type = DR_VALUE_UNSIGNED;
        gain->unsignedValue = 7;
        DRParamValue_t* ratio = DRGetParameterAC("CAM", snap->parameter[1], snap)->defaultValue;
        ratio->type = DR_VALUE_REAL;
        ratio->realValue = 2.5;
        DRParamValue_t* offset = DRGetParameterAC("CAM", snap->parameter[2], snap)->defaultValue;
        offset->type = DR_VALUE_INTEGER;
        offset->intValue = -5;
        // A fatal failure in SetUp keeps the test body from running without the plug-in.
        ASSERT_TRUE(api_.loadLibrary("CAM", "quorexpplugin"));
    }

    void TearDown() override
    {
        // The inserted instances go first, then the definitions, and the base class tears down the
        // description last.
        timeline_.clear();
        CGResetDefinitions();
        IRTimelineEndTime = 0.0;
        IRDescriptionTest::TearDown();
    }

    // A parent instance of CAM made from an engine-core entry of the request type.
    static std::unique_ptr<quorng::TimelineEntryInstance> Parent(IRRequestType_t requestType)
    {
        IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, requestType, 1.0);
        // Which definition holds the experiment's label depends on the request type, so the label
        // is written to the one that belongs to the entry.
        char* experiment = requestType == IR_REQUEST_ACTIVITY ? entry->activityDef->experiment
                                                              : entry->observationDef->experiment;
        QUORStringCopy(experiment, IR_LABEL_LENGTH, "CAM");
        std::unique_ptr<quorng::TimelineEntryInstance> parent(quorng::TimelineEntryFactory::createTimelineInstance(entry));
        // The engine entry is freed once the instance has been made from it; the caller owns just
        // the returned instance.
        IRFreeTimelineEntry(entry);
        return parent;
    }

    std::string InsertedLabels() const
    {
        std::string labels;
        for (const quorng::ITimelineInstance* instance : timeline_.getInstances()) {
            // Gives label and whole seconds with a trailing space for each instance, so an
            // insertion at 5.0 reads "NEW_ACTION@5 ".
            labels += std::string(instance->getInstanceLabel()) + "@" +
                      std::to_string(static_cast<int>(instance->getExecutionTime())) + " ";
        }
        return labels;
    }

    quorng::Timeline timeline_;
    ExperimentPluginApi api_;
};

TEST_F(ExperimentPluginInsertTest, AnEntryIsInsertedOnlyBelowItsParentsLevel)
{
    // An observation and an activity both rank above an action, so the insertion succeeds under
    // either and leaves two entries.
    for (IRRequestType_t parentType : {IR_REQUEST_OBSERVATION, IR_REQUEST_ACTIVITY}) {
        std::unique_ptr<quorng::TimelineEntryInstance> parent = Parent(parentType);
        ASSERT_NE(parent, nullptr);
        EXPECT_TRUE(api_.callTimelineCallbacks("CAM", "insertAction", parent.get(), &timeline_)) << parentType;
    }
    EXPECT_EQ(InsertedLabels(), "NEW_ACTION@5 NEW_ACTION@5 ");
    EXPECT_STREQ(timeline_.getInstances()[0]->getExperimentLabel(), "CAM");

    auto action = std::make_unique<quorng::ActionInstance>("CAM", "SNAP");
    action->init();
    // The parent is itself an action, so nothing may be inserted below it and the call reports
    // failure.
    EXPECT_FALSE(api_.callTimelineCallbacks("CAM", "insertAction", action.get(), &timeline_));
    std::unique_ptr<quorng::TimelineEntryInstance> activity = Parent(IR_REQUEST_ACTIVITY);
    // Besides inserting a third action, this call makes the activity the current parent for the
    // two direct insertions that follow. The activity must therefore outlive them.
    ASSERT_TRUE(api_.callTimelineCallbacks("CAM", "insertAction", activity.get(), &timeline_));
    EXPECT_EQ(api_.insertTimelineEntry(quorng::ETE_ACTIVITY, "STEP", 5.0, 0.0), nullptr);
    EXPECT_EQ(api_.insertTimelineEntry(static_cast<quorng::ExpTimelineEntryType_e>(2), "X", 5.0, 0.0), nullptr);
    std::unique_ptr<quorng::TimelineEntryInstance> observation = Parent(IR_REQUEST_OBSERVATION);
    ASSERT_TRUE(api_.callTimelineCallbacks("CAM", "insertAction", observation.get(), &timeline_));
    // An activity is allowed below an observation, so this one passes the level check and fails
    // just because its name is not described.
    EXPECT_EQ(api_.insertTimelineEntry(quorng::ETE_ACTIVITY, "NO_SUCH_ACTIVITY", 5.0, 0.0), nullptr);
    EXPECT_EQ(TakeMessages(),
              (Messages{{QUOR_ERROR, 0,
                         "Insert time line entry ACTION not allowed. Parent time line entry is an ACTION type or lower."},
                        {QUOR_ERROR, 0,
                         "Insert time line entry ACTIVITY not allowed. Parent time line entry is an ACTIVITY type or "
                         "lower."},
                        {QUOR_ERROR, 0, "Experiment type not allowed. Only ACTION or ACTIVITY types are allowed."},
                        {QUOR_ERROR, 0, "Could not find activity NO_SUCH_ACTIVITY in experiment CAM"}}));
    // Two entries from the loop and one from each of the two later calls; the refused insertions
    // added none.
    EXPECT_EQ(timeline_.getInstances().size(), 4u);
}

// A parameter of the instance is handed out as text of the type its value has; an entry view
// reads the instance's own values.
TEST_F(ExperimentPluginInsertTest, ParametersOfTheInstanceByNameAndTheEntryView)
{
    auto action = std::make_unique<quorng::ActionInstance>("CAM", "SNAP");
    action->init();
    // Called to make the action the current instance; the result and the messages of the call are
    // of no interest here.
    api_.callPTRCallbacks("CAM", "pointing", action.get());
    TakeMessages();
    EXPECT_EQ(api_.getInstanceLabel(), "SNAP");
    EXPECT_EQ(api_.getExperimentLabel(), "CAM");
    struct Case {
        const char* name;
        quorng::DataType_t type;
        const char* text;
    };
    // The first name is in lower case: the parameter GAIN is found all the same, and the object
    // handed out carries the name as it was asked for.
    const Case cases[] = {{"gain", quorng::DT_UINT, "7"}, {"RATIO", quorng::DT_DOUBLE, "2.5"},
                          {"OFFSET", quorng::DT_INT, "-5"}};
    for (const Case& c : cases) {
        // Each call hands out a new object that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<quorng::IExpParam> parameter(api_.getParameter(c.name));
        ASSERT_NE(parameter, nullptr) << c.name;
        EXPECT_EQ(parameter->getName(), c.name);
        std::string text;
        parameter->getValue(text);
        EXPECT_EQ(text, c.text) << c.name;
        // The interface for plug-ins does not show the type, so the test casts to the implementing
        // class; a reference cast throws if the object is of another class.
        EXPECT_EQ(dynamic_cast<quorng::ExperimentParameter&>(*parameter).getType(), c.type) << c.name;
    }
    EXPECT_EQ(api_.getParameter("NONE"), nullptr);

    const quorng::ExpTimelineEntry entry(action.get());
    EXPECT_EQ(entry.getInstanceLabel(), "SNAP");
    // Unlike the API, the view passes on the very pointer of the instance, with no copy for the
    // caller to own.
    EXPECT_EQ(entry.getParameter("GAIN"), action->getParameter("GAIN"));
    EXPECT_EQ(entry.getParameter("NONE"), nullptr);
}

}  // namespace
