/*
 * Follows triggers from their registration by a plug-in to the call of its function. Registering
 * resolves a label to a mode, event state or channel and writes a trigger id into that engine
 * record; triggers on the same record share the id but keep their own index, counted from 1 across
 * plug-ins. Fire plays the executor handing an id over, and PostStep runs the calls whose delay or
 * period has come due. RecordingPlugin notes the index and time of each call, which is what most
 * checks compare. Registration needs the engine records in place, so tests that add their own
 * create them before Initialise.
 */
#include <string>
#include <utility>
#include <vector>

#include "PluginApiRig.h"
#include "QUORValueImpl.h"

using quorng::DT_STRING;
using quorng::IPT_MODE;
using quorng::IPluginApi;
using quorng::ITriggerConsumer;
using quorng::LOG_LEVEL_ERROR;
using quorng::LogLevel_t;
using quorng::QUORValue;
using quorng::QUORValueImpl;
using quorng::TT_EVENT_ACTIVE;
using quorng::TT_EVENT_INACTIVE;
using quorng::TT_MODE_ENTRY;
using quorng::TT_MODE_EXIT;
using quorng::TT_SHELL_SIGNAL;
using quorng::TT_VC_DOWNLINK_START;

namespace {

using Indices = std::vector<uint32_t>;
using Times = std::vector<double>;

class PluginApiDispatchTest : public PluginApiRig {
protected:
    // The executor's work after the timeline entries of a step at the date-time.
    static void PostStep(double time)
    {
        // The date is set before the hook runs, because delays and periods are measured against
        // it.
        TECurrentDateTime = time;
        EXPECT_EQ(quorngFunctionPtr(3), 1);
    }

    // A result of 1 is expected for every id, even for one whose plug-in is gone, so it does not
    // tell whether a function was called.
    static void Fire(unsigned id, void* record) { EXPECT_EQ(QUORNG_PluginAPI(id, record), 1); }

    // The description reader's messages as "severity text".
    static std::vector<std::string> DescriptionMessages()
    {
        std::vector<std::string> messages;
        for (int i = 0; i < DRNrOfErrorMessages; i++) {
            messages.push_back(std::to_string(DRErrorMessage[i].severity) + " " + DRErrorMessage[i].text);
        }
        return messages;
    }
};

TEST_F(PluginApiDispatchTest, EveryTriggerOfAnIdFiresInRegistrationOrderWithItsOwnIndex)
{
    std::vector<std::string> order;
    RecordingPlugin* first =
        Initialise([](IPluginApi& api) { api.registerTrigger(ON_TRIGGER, TT_MODE_ENTRY, "A", 0.0); });
    // These triggers get the indices 2 and 3. The label "a" finds the mode A as well, since mode
    // labels are matched without regard to case.
    RecordingPlugin* second = Initialise([](IPluginApi& api) {
        api.registerTrigger(ON_TRIGGER, TT_MODE_EXIT, "A", 0.0);
        api.registerTrigger(ON_TRIGGER, TT_MODE_ENTRY, "a", 0.0);
    });
    first->work = [&] { order.push_back("first"); };
    second->work = [&] { order.push_back("second"); };
    // Entering A fires index 1 of the first plug-in and index 3 of the second. Leaving it later
    // adds index 2, so the second list reads 3, 2.
    Fire(Mode("A")->startTriggerId, Mode("A"));
    EXPECT_EQ(first->indices, Indices{1});
    EXPECT_EQ(second->indices, Indices{3});
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    Fire(Mode("A")->endTriggerId, Mode("A"));
    EXPECT_EQ(second->indices, (Indices{3, 2}));
}

TEST_F(PluginApiDispatchTest, APeriodWritesTheCyclicSlotAndTheDeactivationHookStopsTheRepetition)
{
    RecordingPlugin* plugin = Initialise([](IPluginApi& api) {
        api.registerCyclicTrigger(ON_TRIGGER, TT_MODE_ENTRY, "B", 60.0, 0.0);
        api.registerTrigger(ON_TRIGGER, TT_MODE_EXIT, "B", 0.0);
    });
    const unsigned id = Mode("B")->startTriggerId;
    // The period makes the id appear in the deactivation slot too, which lets the executor stop
    // the repetition when the mode ends. The exit trigger keeps an id of its own.
    EXPECT_EQ(Mode("B")->deactivationTriggerId, id);
    EXPECT_NE(Mode("B")->endTriggerId, id);
    TECurrentDateTime = 1000.0;
    Fire(id, Mode("B"));
    // Steps of 20 s with a period of 60 s give calls at 1000, 1060 and 1120; the steps in between
    // find nothing due.
    for (double time = 1000.0; time <= 1120.0; time += 20.0) {
        PostStep(time);
    }
    // Without this the next calls would come at 1180, 1240 and 1300, all inside the steps that
    // follow.
    EXPECT_EQ(QUORNG_DeactivationPtr(id, nullptr), 1);
    for (double time = 1140.0; time <= 1300.0; time += 20.0) {
        PostStep(time);
    }
    EXPECT_EQ(plugin->callTimes, (Times{1000.0, 1060.0, 1120.0}));
    // Deactivating an id that names no trigger does nothing.
    EXPECT_EQ(QUORNG_DeactivationPtr(id + 10, nullptr), 1);
}

TEST_F(PluginApiDispatchTest, ThePostStepRunsEveryDueCallBeforeClearingAnyValue)
{
    QUORValue* mode = nullptr;
    RecordingPlugin* plugin = Initialise([&](IPluginApi& api) {
        // Both triggers wait 10 s on the same mode, so they come due in the same post-step, and
        // the input belongs to the first alone.
        const unsigned first = api.registerTrigger(ON_TRIGGER, TT_MODE_ENTRY, "A", 10.0);
        mode = api.registerInputParameter(first, IPT_MODE, DT_STRING, "", 1);
        api.registerTrigger(ON_TRIGGER, TT_MODE_ENTRY, "A", 10.0);
    });
    // The second call reads the input of the first trigger, filled when the first one fired in
    // the same post-step.
    std::string seen;
    plugin->work = [&] {
        // The index is recorded before the work runs, so the last one tells which trigger the
        // present call is for.
        if (plugin->indices.back() == 2) {
            seen = mode->getString();
        }
    };
    // The delay counts from the date at firing, so this must be set first: the post-step at 1000
    // calls nothing and the one at 1010 makes both calls.
    TECurrentDateTime = 1000.0;
    Fire(Mode("A")->startTriggerId, Mode("A"));
    PostStep(1000.0);
    EXPECT_TRUE(plugin->indices.empty());
    PostStep(1010.0);
    EXPECT_EQ(plugin->indices, (Indices{1, 2}));
    EXPECT_EQ(seen, "A");
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    // The value was still readable in the second call but is no longer marked as updated after the
    // post-step. Clearing it straight after the first call would have left nothing to see.
    EXPECT_FALSE(dynamic_cast<QUORValueImpl*>(mode)->isUpdated());

    // The end notice resets the triggers: the delays started before it never end in a call.
    Fire(Mode("A")->startTriggerId, Mode("A"));
    api_->notifySimulationEnd();
    PostStep(1030.0);
    EXPECT_EQ(plugin->indices.size(), 2u);
}

TEST_F(PluginApiDispatchTest, TheShellSignalAndTheChannelSignalFireTheirTriggers)
{
    // The experiment needs the channel before the plug-in registers, because an unknown channel is
    // refused at registration.
    DRVirtualChannel_t* channel = DRNewRecord<DRVirtualChannel_t>();
    QUORStringCopy(channel->label, sizeof(channel->label), "VC1");
    DRExperiment_t* experiment = DRGetExperimentL("EXP");
    DRAppendToList(&experiment->virtualChannel, &experiment->nrOfVirtualChannels, channel);
    ITriggerConsumer& consumer = *api_;
    QUORValueImpl text(DT_STRING, 1);
    text.setString("QUORNGShell");
    consumer.triggerSignal(TT_SHELL_SIGNAL, text);  // nothing registered yet

    RecordingPlugin* plugin = Initialise([](IPluginApi& api) {
        api.registerTrigger(ON_TRIGGER, TT_SHELL_SIGNAL, "shell", 0.0);
        api.registerTrigger(ON_TRIGGER, TT_VC_DOWNLINK_START, "vc1", 0.0);
        api.registerTrigger(ON_TRIGGER, TT_VC_DOWNLINK_START, "VC1", 0.0);
    });
    // The trigger was registered as "shell" and the text is "QUORNGShell", so a shell signal fires
    // without the two being equal.
    consumer.triggerSignal(TT_SHELL_SIGNAL, text);
    EXPECT_EQ(plugin->indices, Indices{1});
    // The signal compares the channel name byte for byte with the first registration's label;
    // the second registration shares its id.
    text.setString("VC1");
    consumer.triggerSignal(TT_VC_DOWNLINK_START, text);
    EXPECT_EQ(plugin->indices, Indices{1});
    text.setString("vc1");
    consumer.triggerSignal(TT_VC_DOWNLINK_START, text);
    EXPECT_EQ(plugin->indices, (Indices{1, 2, 3}));
    // Mode entries come through the executor's ids; offered as a signal, this type fires nothing.
    consumer.triggerSignal(TT_MODE_ENTRY, text);
    EXPECT_EQ(plugin->indices.size(), 3u);

    EXPECT_EQ(Refusal([this] { api_->registerExternalTrigger(nullptr, TT_VC_DOWNLINK_START, "VC9", "EXP", 0); }),
              "Could not find virtual channel VC9 in experiment EXP");
    EXPECT_EQ(Refusal([this] { api_->registerExternalTrigger(nullptr, TT_VC_DOWNLINK_START, "VC1", "NOEXP", 0); }),
              "Could not find experiment NOEXP");
}

TEST_F(PluginApiDispatchTest, EventTriggersResolveByNameThenByStateLabel)
{
    EventStates events;
    RecordingPlugin* plugin = Initialise([](IPluginApi& api) {
        // The number after each registration is the trigger's index, which the lists of calls
        // below refer to.
        api.registerTrigger(ON_TRIGGER, TT_EVENT_ACTIVE, "eclipse", 0.0);                 // 1
        api.registerCyclicTrigger(ON_TRIGGER, TT_EVENT_INACTIVE, "PASS FOV2", 30.0, 0.0);  // 2
        api.registerTrigger(ON_TRIGGER, TT_EVENT_ACTIVE, "UMBRA_OUT", 0.0);               // 3
        api.registerTrigger(ON_TRIGGER, TT_EVENT_INACTIVE, "AOS", 0.0);                   // 4
        api.registerCyclicTrigger(ON_TRIGGER, TT_EVENT_ACTIVE, "PASS", 30.0, 0.0);        // 5
        api.registerTrigger(ON_TRIGGER, TT_EVENT_INACTIVE, "LOS FOV1", 0.0);              // 6
    });
    // By the definition's name: the definition, or with an item the state of EXP and the item.
    const unsigned eclipse = events.eclipse.activationTriggerId;
    EXPECT_NE(eclipse, 0u);
    EXPECT_NE(events.fov2.deactivationTriggerId, 0u);
    // Trigger 2 names one state, PASS with FOV2, so its id goes to that state and its period to
    // the slot of the definition above it.
    EXPECT_EQ(events.pass.cyclicTriggerId, events.fov2.deactivationTriggerId)
        << "a state-level period writes the definition's slot";
    EXPECT_NE(events.pass.activationTriggerId, 0u);
    // Trigger 5 names the definition PASS, so the places are swapped: the id goes to the
    // definition and the period to a state.
    EXPECT_EQ(events.fov1.cyclicTriggerId, events.pass.activationTriggerId)
        << "a definition-level period writes the found state's slot";
    // Neither trigger on this event has a period, so the slot stays 0.
    EXPECT_EQ(events.eclipseState.cyclicTriggerId, 0u);
    // By a state label: UMBRA_OUT shares the definition's id, AOS and LOS FOV1 have their own;
    // a label of the other kind is warned about.
    EXPECT_NE(events.pass.deactivationTriggerId, 0u);
    EXPECT_NE(events.fov1.deactivationTriggerId, 0u);
    EXPECT_NE(events.fov1.deactivationTriggerId, events.pass.deactivationTriggerId);
    EXPECT_EQ(events.fov2.activationTriggerId, 0u);
    // UMBRA_OUT was registered as active and AOS as inactive, each against the kind of its label.
    // Both are still registered, and LOS FOV1 fits its kind and gives no warning.
    EXPECT_EQ(DescriptionMessages(),
              (std::vector<std::string>{"3 Attempt to use TT_EVENT_ACTIVE with a QUOR label linked to inactive state ",
                                        "3 Attempt to use TT_EVENT_INACTIVE with a QUOR label linked to active state "}));
    // The one id calls trigger 1, registered by event name, and trigger 3, registered by state
    // label.
    Fire(eclipse, &events.eclipseState);
    EXPECT_EQ(plugin->indices, (Indices{1, 3}));

    // The message names the label without its item, so "AOS FOV9" is reported as AOS.
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"AOS FOV9", "Could not find event definition AOS in experiment EXP"},
        {"PASS FOV9", "Could not find event definition PASS in experiment EXP"},
        {"SUNRISE", "Could not find event definition SUNRISE in experiment EXP"},
    };
    for (const auto& refused : refusals) {
        EXPECT_EQ(Refusal([&] { api_->registerExternalTrigger(nullptr, TT_EVENT_ACTIVE, refused.first.c_str(), "EXP",
                                                             0.0); }),
                  refused.second);
    }
}

TEST_F(PluginApiDispatchTest, AnEventCountTriggerFiresOnlyAtItsCount)
{
    EventStates events;
    RecordingPlugin* plugin = Initialise(
        [](IPluginApi& api) { api.registerEventCountTrigger(ON_TRIGGER, TT_EVENT_ACTIVE, "ECLIPSE", 2, 0.0); });
    // The count is read from the record passed along with the id. At 1 the trigger stays silent,
    // and at 2, the registered count, it calls its function.
    events.eclipseState.count = 1;
    Fire(events.eclipse.activationTriggerId, &events.eclipseState);
    events.eclipseState.count = 2;
    Fire(events.eclipse.activationTriggerId, &events.eclipseState);
    EXPECT_EQ(plugin->indices, Indices{1});
    EXPECT_EQ(Refusal([&] {
                  Initialise([](IPluginApi& api) { api.registerEventCountTrigger(ON_TRIGGER, TT_MODE_ENTRY, "A", 2, 0); });
              }),
              "Attempt to register an event count to trigger that is not an event active/inactive: A");
}

TEST_F(PluginApiDispatchTest, ATriggerWithoutAPluginAbortsTheRunWhenFired)
{
    // Registered while no plug-in is being initialised.
    EXPECT_EQ(api_->registerExternalTrigger(nullptr, TT_MODE_ENTRY, "A", "EXP", 0.0), 1u);
    Fire(Mode("A")->startTriggerId, Mode("A"));
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(Lines().back(), "TimelineExecutor: Error: Trigger 1 of experiment EXP has no plug-in function to call");
}

TEST_F(PluginApiDispatchTest, APluginWhoseInitialiseFailsLeavesNoTriggerBehind)
{
    EXPECT_EQ(Refusal([this] {
                  // The first registration succeeds and the second throws, so the test shows that
                  // the failure also takes back the trigger already registered.
                  Initialise([](IPluginApi& api) {
                      api.registerTrigger(ON_TRIGGER, TT_MODE_EXIT, "A", 0.0);
                      api.registerTrigger(ON_TRIGGER, TT_MODE_ENTRY, "Z", 0.0);
                  });
              }),
              "Could not find mode Z in experiment EXP");
    // The failed plug-in is gone; its id fires nothing.
    Fire(Mode("A")->endTriggerId, Mode("A"));
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    // The next plug-in gets index 1 again, and firing the mode's end calls it once, with no trace
    // of the failed one.
    RecordingPlugin* plugin =
        Initialise([](IPluginApi& api) { EXPECT_EQ(api.registerTrigger(ON_TRIGGER, TT_MODE_EXIT, "A", 0.0), 1u); });
    Fire(Mode("A")->endTriggerId, Mode("A"));
    EXPECT_EQ(plugin->indices, Indices{1});
}

TEST_F(PluginApiDispatchTest, MessagesGoToTheDescriptionReaderThenTheExecutorOrOnlyTheLoggers)
{
    api_->logInfo("starting");
    // The level 9 is outside the known ones; the message is still passed on, with severity 0.
    api_->log(static_cast<LogLevel_t>(9), "odd");
    EXPECT_EQ(DescriptionMessages(), (std::vector<std::string>{"2 starting ", "0 odd "}));
    // From here on messages go to the executor and no longer to the description reader.
    api_->initialiseLibraries();
    // The executor prints time since the reference date: 1000 - 900 is 100 s, shown as 00:01:40.
    IRTimelineRefDate = 900.0;
    TECurrentDateTime = 1000.0;
    api_->logWarning(std::string("late"));
    // A null text adds no line, so the warning before it is still the last one.
    api_->log(LOG_LEVEL_ERROR, static_cast<const char*>(nullptr));
    const std::vector<std::string> executorLines = Lines();
    ASSERT_FALSE(executorLines.empty());
    EXPECT_EQ(executorLines.back(), "TimelineExecutor: Warning: 000_00:01:40 late");
    // Once a logger is attached it takes the messages in place of the executor, whose lines stay
    // as they were.
    api_->attachExtLogger(&logger_);
    api_->logFatal("routed");
    api_->logDebug(std::string("detail"));
    EXPECT_EQ(logger_.messages, (std::vector<std::string>{"4 routed", "0 detail"}));
    EXPECT_EQ(Lines(), executorLines);
    // The reference date is global and is put back for the tests that follow.
    IRTimelineRefDate = 0.0;
}

}  // namespace
