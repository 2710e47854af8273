/*
 * Exercises the plug-in API both by direct calls and through the global hooks it installs. The rig
 * gives each test a fresh instance in api_; a test then loads a fixture library by name, or
 * registers external triggers itself while registration is open. Loading closes registration, so
 * the order of these steps decides what a call may still do. Trigger ids stored on the modes tie
 * the two sides together: a test reads an id from a mode and passes it to the hook, which runs the
 * plug-in. Hard refusals surface as exceptions whose exact text is compared, softer ones as 0,
 * false or a null pointer.
 */
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginApiRig.h"
#include "QUORInput.h"
#include "QUORValueImpl.h"
#include "TestEnvironment.h"
#include "abort_simulation.h"

using quorng::PluginApiImpl;

namespace {

using PluginApiImplTest = PluginApiRig;

// The hooks are globals that exist only as long as an instance does. The rig has already created
// one, so the test starts from the installed state and ends with the reset that must null all
// three again.
TEST_F(PluginApiImplTest, ConstructionInstallsTheHooksAndTheResetClearsThem)
{
    EXPECT_NE(QUORNG_PluginAPI, nullptr);
    EXPECT_NE(QUORNG_DeactivationPtr, nullptr);
    // This one is an assertion that stops the test, since the next lines call through the pointer
    // and would crash on null.
    ASSERT_NE(quorngFunctionPtr, nullptr);
    EXPECT_EQ(quorngFunctionPtr(2), 1);
    EXPECT_EQ(quorngFunctionPtr(3), 1);
    EXPECT_EQ(quorngFunctionPtr(5), 0);
    PluginApiImpl::resetInstance();
    EXPECT_EQ(QUORNG_PluginAPI, nullptr);
    EXPECT_EQ(QUORNG_DeactivationPtr, nullptr);
    EXPECT_EQ(quorngFunctionPtr, nullptr);
}

TEST_F(PluginApiImplTest, ALoadedPluginRegistersOnTheModeAndFiresThroughTheHook)
{
    Load("simgood");
    api_->attachExtLogger(&logger_);
    // The id is not returned to the test, because the plug-in registers during loading. It has to
    // be read back from the mode, where 0 means that no trigger was registered.
    const unsigned id = Mode("A")->startTriggerId;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(QUORNG_PluginAPI(id, Mode("A")), 1);
    EXPECT_EQ(logger_.messages, std::vector<std::string>{"1 fired 1"});
    // Registration is closed once the libraries are loaded.
    EXPECT_EQ(api_->registerTrigger(nullptr, quorng::TT_MODE_ENTRY, "B", 0.0), 0u);
    EXPECT_EQ(Mode("B")->startTriggerId, 0u);
    // An id that was never given out still answers 1, the same as a real firing, so the return
    // value cannot tell the two apart. The unchanged message count on the next line is what shows
    // that no plug-in ran.
    EXPECT_EQ(QUORNG_PluginAPI(id + 100, nullptr), 1);
    EXPECT_EQ(logger_.messages.size(), 1u);
}

TEST_F(PluginApiImplTest, LoadFailuresGiveTheirMessages)
{
    struct Case {
        const char* library;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"simnosuchlibrary", "Could not load library simnosuchlibrary"},
        {"simnull", "Could not create libraryPtr in library simnull"},
        {"simr17", "Invalid API Version v1.0.0r17 used to compile library in experiment simr17, expected v1.0.0r16"},
        {"simabortinit", "Simulation aborted during the initialization of simabortinit. Reason: initialise refused"},
    };
    for (const Case& failure : cases) {
        // Loading is a one-time step for an instance, so each case needs a new one. The pointer in
        // api_ belongs to the instance before the reset and must be fetched again before Load uses
        // it.
        PluginApiImpl::resetInstance();
        api_ = PluginApiImpl::Instance();
        // The library name is streamed into the failure output because the loop runs the same line
        // for every case.
        EXPECT_EQ(Refusal([this, &failure] { Load(failure.library); }), failure.message) << failure.library;
    }
}

// A library that lacks the factory is no error: loading completes without an exception and leaves
// the mode at id 0. Registration is closed afterwards all the same, so the late registerTrigger
// gets 0.
TEST_F(PluginApiImplTest, ALibraryWithoutAFactoryIsSkipped)
{
    Load("simnocreate");
    EXPECT_EQ(Mode("A")->startTriggerId, 0u);
    EXPECT_EQ(api_->registerTrigger(nullptr, quorng::TT_SHELL_SIGNAL, "x", 0.0), 0u);
}

TEST_F(PluginApiImplTest, AbortsOfStartEndAndCallbackCarryTheirContext)
{
    Load("simabortstart");
    api_->attachExtLogger(&logger_);
    // The first call checks the exception type and the second its text, so the start function is
    // run twice and has to refuse both times.
    EXPECT_THROW(api_->notifySimulationStart(), quorng::abort_simulation);
    EXPECT_EQ(Refusal([this] { api_->notifySimulationStart(); }),
              "Simulation aborted during simulation start function. Reason: start refused");
    // The abort is logged as well as thrown. Only the last message is compared, since the start
    // function has already been run twice by now.
    EXPECT_EQ(logger_.messages.back(), "3 Simulation aborted during simulation start function. Reason: start refused");
    // The end and callback cases each load another library, which needs an instance whose
    // libraries have not been loaded yet.
    PluginApiImpl::resetInstance();
    api_ = PluginApiImpl::Instance();
    Load("simabortend");
    EXPECT_EQ(Refusal([this] { api_->notifySimulationEnd(); }),
              "Simulation aborted during simulation end function. Reason: end refused");
    PluginApiImpl::resetInstance();
    api_ = PluginApiImpl::Instance();
    Load("simabortcall");
    // A callback abort passes out through the global hook to its caller. Unlike the start and end
    // texts, this one names both the library and the experiment, which tells the user which
    // plug-in stopped the run.
    EXPECT_EQ(Refusal([] { QUORNG_PluginAPI(Mode("A")->startTriggerId, Mode("A")); }),
              "Simulation aborted during the execution of simabortcall for experiment EXP. Reason: callback refused");
}

// A transition is given as one string, the mode left and the mode entered, split at the space. The
// two halves fail differently: with "A Z" the first mode exists and the missing target throws,
// while with "Y Z" the missing first mode just gives 0.
TEST_F(PluginApiImplTest, ModeTransitionLookups)
{
    // Registration is open until the libraries are loaded; no plug-in is current here, so
    // nothing is fired.
    EXPECT_EQ(Refusal([this] { api_->registerExternalTrigger(nullptr, quorng::TT_MODE_TRANSITION, "A Z", "EXP", 0); }),
              "Could not find mode Z in experiment EXP");
    EXPECT_EQ(api_->registerExternalTrigger(nullptr, quorng::TT_MODE_TRANSITION, "Y Z", "EXP", 0.0), 0u);
    // The id is 1 although three registrations could have been counted by now, so the two failed
    // attempts before it used up no number.
    EXPECT_EQ(api_->registerExternalCyclicTrigger(nullptr, quorng::TT_MODE_TRANSITION, "A B", "EXP", 5.0, 0.0), 1u);
    EXPECT_STREQ(Mode("A")->transitionTarget, "B");
    // A transition is recorded at both ends, and the mode left and the mode entered must carry the
    // same id.
    EXPECT_EQ(Mode("A")->transitionTriggerId, Mode("B")->deactivationTriggerId);
    // The value 15 matches no trigger type that is handled for this call, which gives 0 rather
    // than an exception.
    EXPECT_EQ(api_->registerExternalTrigger(nullptr, static_cast<quorng::TriggerType_t>(15), "A", "EXP", 0.0), 0u);
    EXPECT_EQ(Refusal([this] { api_->registerExternalTrigger(nullptr, quorng::TT_ACTION_START, "NOPE", "EXP", 0); }),
              "Could not find action NOPE in experiment EXP");
}

// Returned numbers and stored ids are counted separately. The three registrations return 1, 2 and
// 3, but the second one on mode A reuses the id 1 already stored there, so the end of timeline
// trigger stores 2 while its call returns 3.
TEST_F(PluginApiImplTest, TwoRegistrationsOnOneModeShareTheId)
{
    EXPECT_EQ(api_->registerExternalTrigger(nullptr, quorng::TT_MODE_ENTRY, "A", "EXP", 0.0), 1u);
    EXPECT_EQ(api_->registerExternalTrigger(nullptr, quorng::TT_MODE_ENTRY, "A", "EXP", 0.0), 2u);
    EXPECT_EQ(Mode("A")->startTriggerId, 1u);
    EXPECT_EQ(Mode("A")->deactivationTriggerId, 0u);
    EXPECT_EQ(api_->registerExternalTrigger(nullptr, quorng::TT_END_OF_TIMELINE, "end", "EXP", 0.0), 3u);
    // This global outlives the API instance, which is why the rig sets it back to -1 after each
    // test.
    EXPECT_EQ(TEEndOfTimelinePluginId, 2);
}

TEST_F(PluginApiImplTest, ConfigurationValues)
{
    // The caller owns the returned value and must free it, hence the unique_ptr here and the
    // delete in the refused call below.
    std::unique_ptr<quorng::QUORValue> directory(api_->getQUORConfigValue("ExecutionDir"));
    EXPECT_STREQ(directory->getString(), "");
    EXPECT_EQ(Refusal([this] { delete api_->getQUORConfigValue("Other"); }),
              "Plugin developer error - QUOR Config Value Other not valid");
}

TEST_F(PluginApiImplTest, AnUnknownStoreLeavesEveryStoreAloneAndAnswersFalse)
{
    api_->attachExtLogger(&logger_);
    // Loading a library without a factory closes registration while adding no plug-in, so the
    // messages recorded below come from the API itself.
    Load("simnocreate");
    double fill = 5.0;
    EXPECT_FALSE(api_->setDataStoreFillState("EXP", "NOSTORE", fill));
    EXPECT_EQ(logger_.messages,
              std::vector<std::string>{"3 Invalid data store NOSTORE requested for setting data store memory state"});
    unsigned priority = 0;
    EXPECT_FALSE(api_->getDataStorePriority("NOEXP", "S", priority));
    EXPECT_EQ(logger_.messages.back(), "3 Invalid experiment NOEXP requested for getting data store priority");
}

TEST_F(PluginApiImplTest, InputOutputAndUpdateRegistrationsCheckTheirTargets)
{
    using namespace quorng;
    // BARE gets no modes, which the refusal of a mode input for it further down depends on.
    DRAddExperiment("BARE");
    Describe();
    // The two triggers let the table tell a wrong trigger kind from a wrong target: one belongs to
    // a mode, the other to the stop of an action.
    const unsigned modeTrigger = api_->registerExternalTrigger(nullptr, TT_MODE_ENTRY, "A", "EXP", 0.0);
    const unsigned stopTrigger = api_->registerExternalTrigger(nullptr, TT_ACTION_STOP, "ACT", "EXP", 0.0);
    // The calls are stored and not run here, so that each can later be executed under Refusal,
    // which turns its exception into text. They capture by reference and therefore must run while
    // the two trigger ids are in scope.
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // Each entry is meant to fail at one particular check, and the order of the checks matters.
    // COUNT on the mode trigger stops at the trigger kind; on the stop trigger it passes that and
    // the name lookup, then fails because DT_INT is asked for a uint parameter. The cast values 15
    // and 7 match no handled kind, so no object is made and the "No pointer" text results.
    const std::vector<Case> cases = {
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_MODE, DT_STRING, "NOEXP", "", 1); },
         "Attempt to register an input parameter to an experiment that doesnt exist: NOEXP"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_ACTION_PARAMETER, DT_UINT, "EXP", "COUNT", 1); },
         "Attempt to register an action parameter to a non-action trigger: COUNT"},
        {[&] { api_->registerExternalInputParameter(0, IPT_ACTION_PARAMETER, DT_UINT, "EXP", "COUNT", 1); },
         "Attempt to register an action parameter to a non-action trigger: COUNT"},
        {[&] { api_->registerExternalInputParameter(stopTrigger, IPT_ACTION_PARAMETER, DT_UINT, "EXP", "NONE", 1); },
         "Attempt to register an action parameter which could not be found in the action parameter list: NONE"},
        {[&] { api_->registerExternalInputParameter(stopTrigger, IPT_ACTION_PARAMETER, DT_INT, "EXP", "COUNT", 1); },
         "User error, type mismatch - to register an action parameter COUNT which has uint type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_MEMORY, DT_INT, "EXP", "", 1); },
         "Memory parameter requested non-double type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_ENVIRONMENT, DT_DOUBLE, "EXP", "SUN", 1); },
         "Attempt to register a environment parameter when no environment loaded"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_MODULE_STATE, DT_STRING, "EXP", "M9", 1); },
         "Attempt to register an input parameter to a module that doesn't exist: M9"},
        {[&] { api_->registerExternalOutputValue(modeTrigger, "EXP", RT_DATA_VOLUME, RL_MODE, "", ""); },
         "Attempt to register an Output value for data volume with a non-action resource level"},
        {[&] { api_->registerExternalOutputValue(modeTrigger, "EXP", RT_POWER, RL_ACTION, "", ""); },
         "Attempt to register an Output value at an action level with a non-action trigger"},
        {[&] { api_->registerExternalOutputValue(modeTrigger, "EXP", RT_POWER, RL_MODE, "", "SCI"); },
         "Attempt to register an Output value for power with a data flow defined"},
        {[&] { api_->registerExternalOutputUpdate(stopTrigger, OU_ACTION_DURATION, "EXP", ""); },
         "Trigger used for Update Action Duration is of invalid type TT_ACTION_STOP"},
        {[&] { api_->registerExternalOutputUpdate(modeTrigger, OU_ACTION_DURATION, "EXP", ""); },
         "Trigger used for Update Action Duration is not of type TT_ACTION_START"},
        {[&] { api_->registerExternalOutputUpdate(99, OU_MODE, "EXP", ""); },
         "No pointer to return from registerExternalOutputUpdate"},
        {[&] { api_->registerExternalOutputUpdate(modeTrigger, OU_LOCAL_MEMORY, "NOEXP", ""); },
         "Experiment: NOEXP does not have local memory to update"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, static_cast<InputParmType_t>(15), DT_INT, "EXP", "", 1); },
         "No pointer to return from registerExternalInputParameter/registerInputParameter"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_STATE_PARAMETER, DT_INT, "EXP", "COUNT", 1); },
         "Attempt to register a state parameter which either doesn't exist or does not match: COUNT"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_MODE, DT_STRING, "BARE", "", 1); },
         "Attempt to register the mode as an input when experiment BARE has no modes"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_CONSTRAINT, DT_BOOL, "EXP", "C9", 1); },
         "Could not find input constraint C9 in experiment EXP"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_ACTION_STATUS, DT_BOOL, "EXP", "NOACT", 1); },
         "Attempt to register an action status for action that doesnt exist: NOACT"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_ACTION_STATUS, DT_INT, "EXP", "ACT", 1); },
         "action status parameter requested non-bool type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_LAST_POWER, DT_INT, "EXP", "", 1); },
         "Last power parameter requested non-double type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_LAST_DATARATE_UPLOAD, DT_INT, "EXP", "", 1); },
         "Last datarate upload parameter requested non-double type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_LAST_DATARATE_DOWNLOAD, DT_INT, "EXP", "", 1); },
         "Last datarate download parameter requested non-double type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_LAST_MTL_TOTAL, DT_DOUBLE, "EXP", "", 1); },
         "Last MTL Total requested did not have a UINT data type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_LAST_MTL_PERIOD, DT_DOUBLE, "EXP", "", 1); },
         "Last MTL Period requested did not have a UINT data type"},
        {[&] { api_->registerExternalInputParameter(modeTrigger, IPT_ACCUMULATED_MEMORY, DT_UINT, "EXP", "", 1); },
         "Accumulated memory parameter requested non-double type"},
        {[&] { api_->registerExternalOutputValue(modeTrigger, "NOEXP", RT_POWER, RL_MODE, "", ""); },
         "Invalid experiment NOEXP"},
        {[&] { api_->registerExternalOutputUpdate(modeTrigger, OU_MODULE_STATE, "EXP", "M9"); },
         "Attempt to register an invalid Module label for state updates: M9"},
        {[&] { api_->registerExternalOutputUpdate(modeTrigger, OU_CONSTRAINT, "EXP", "C9"); },
         "Attempt to register an invalid constraint label: C9"},
        {[&] { api_->registerExternalOutputUpdate(modeTrigger, OU_STATE_PARAMETER, "EXP", "COUNT"); },
         "Attempt to register an invalid state parameter with label: COUNT"},
        {[&] { api_->registerExternalOutputUpdate(modeTrigger, OU_LOCAL_MEMORY, "EXP", ""); },
         "Experiment: EXP does not have local memory to update"},
        {[&] { api_->registerExternalOutputUpdate(modeTrigger, static_cast<OutputUpdate_t>(7), "EXP", ""); },
         "No pointer to return from registerExternalOutputUpdate"},
    };
    // All cases share one API instance, so a case that was accepted by mistake could also affect
    // those after it.
    for (const Case& refused : cases) {
        EXPECT_EQ(Refusal(refused.call), refused.message);
    }
    // A text input always holds 40 characters; an index above the count leaves it unattached.
    std::unique_ptr<QUORValue> loose(api_->registerExternalInputParameter(99, IPT_MODE, DT_STRING, "EXP", "", 5));
    // The requested size was 1, yet 40 is reported. As the input was attached to no trigger, the
    // test still owns it.
    EXPECT_EQ(loose->getSize(), 40u);
    // Trigger 1 exists, so it is the null value that is refused here; the next line turns this
    // round with a real value and an unknown trigger.
    EXPECT_FALSE(api_->addExistingInputParam(1, nullptr));
    EXPECT_FALSE(api_->addExistingInputParam(99, loose.get()));
    // The test gives up its ownership only with this call, because the trigger now holds the
    // input. The refused attempt above passed get() so that the value stayed with the test.
    EXPECT_TRUE(api_->addExistingInputParam(modeTrigger, loose.release()));
    // An empty text from Refusal means that the call returned without throwing.
    EXPECT_EQ(Refusal([this] { api_->deactivateConstraintForcing(0, nullptr); }), "") << "no trigger: nothing";

    // Once registration is closed, outputs and updates are refused; inputs are still taken.
    api_->initialiseLibraries();
    EXPECT_EQ(Refusal([&] { api_->registerOutputValue(modeTrigger, RT_POWER, RL_MODE, "", ""); }),
              "No pointer to return from registerOutputValue");
    EXPECT_EQ(Refusal([&] { api_->registerOutputUpdate(modeTrigger, OU_MODE, ""); }),
              "No pointer to return from registerOuputUpdate");
    EXPECT_EQ(Refusal([&] { api_->registerExternalOutputUpdate(modeTrigger, OU_MODE, "EXP", ""); }),
              "No pointer to return from registerExternalOutputUpdate");
    // The result is not freed here, as it is attached to an existing trigger, unlike the loose
    // input above.
    EXPECT_NE(api_->registerExternalInputParameter(modeTrigger, IPT_MEMORY, DT_DOUBLE, "EXP", "", 1), nullptr);
}

TEST_F(PluginApiImplTest, SettingAFillGrowsTheLastPacketOrTakesFromTheOldestFirst)
{
    TEDataStore_t* store = Experiment()->dataStores[0];
    double fill = 3.0;
    EXPECT_FALSE(api_->setDataStoreFillState("EXP", "ssmm", fill));
    // The count is asserted before the packet is read, since dataBlocks[0] may only be used if a
    // packet exists.
    ASSERT_EQ(store->nrOfDataBlocks, 1);
    EXPECT_DOUBLE_EQ(store->dataBlocks[0]->volume, 3.0);
    EXPECT_DOUBLE_EQ(store->fill, 3.0);
    fill = 5.0;
    api_->setDataStoreFillState("EXP", "SSMM", fill);
    ASSERT_EQ(store->nrOfDataBlocks, 1);
    EXPECT_DOUBLE_EQ(store->dataBlocks[0]->volume, 5.0);
    fill = 0.0;
    api_->setDataStoreFillState("EXP", "SSMM", fill);
    EXPECT_DOUBLE_EQ(store->dataBlocks[0]->volume, 0.0);
    // With nothing left in the store no packet is current, which is marked by -1, though the entry
    // at index 0 can still be read.
    EXPECT_EQ(store->currentBlock, -1);
    // Starting from -1.0 makes sure that the 0.0 checked below was written by the call and is not
    // the initial value.
    double read = -1.0;
    EXPECT_TRUE(api_->getDataStoreFillState("EXP", "SSMM", read));
    EXPECT_DOUBLE_EQ(read, 0.0);
    EXPECT_TRUE(api_->setDataStorePriority("EXP", "SSMM", 7));
    unsigned priority = 0;
    EXPECT_TRUE(api_->getDataStorePriority("EXP", "ssmm", priority));
    EXPECT_EQ(priority, 7u);
}

TEST_F(PluginApiImplTest, TwoExperimentsNamingOneLibraryGetAPluginEach)
{
    DRAddMode(DRAddExperiment("EXP2"), "A");
    Describe();
    // Load names the library for EXP only and then loads at once. EXP2 must have its library name
    // before that, or it would get no plug-in.
    QUORStringCopy(DRGetExperimentL("EXP2")->library, DR_LABEL_LENGTH, "simgood");
    Load("simgood");
    api_->attachExtLogger(&logger_);
    // Each plug-in registered on the mode of the experiment current during its initialise.
    const unsigned first = DRGetModeL("EXP", "A")->startTriggerId;
    const unsigned second = DRGetModeL("EXP2", "A")->startTriggerId;
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // The second plug-in is fired first on purpose. The messages come back in the same reversed
    // order, so the hook selects by id and not by the order of loading.
    QUORNG_PluginAPI(second, DRGetModeL("EXP2", "A"));
    QUORNG_PluginAPI(first, DRGetModeL("EXP", "A"));
    EXPECT_EQ(logger_.messages, (std::vector<std::string>{"1 fired 2", "1 fired 1"}));
}

TEST_F(PluginApiImplTest, StateParameterInitialValuesFollowTheDescribedType)
{
    using namespace quorng;
    DRExperiment_t* experiment = DRGetExperimentL("EXP");
    TEDescribeParameter(experiment, "GAIN", TESignedValue(-4))->engType = DR_ENG_INT;
    // The value is built as text and then turned into a real, which needs both the type tag and
    // the number set by hand.
    DRParamValue_t* ratio = TETextValue("2.5");
    ratio->type = DR_VALUE_REAL;
    ratio->realValue = 2.5;
    TEDescribeParameter(experiment, "RATIO", ratio)->engType = DR_ENG_REAL;
    DRGetParameterL("EXP", "NAME", nullptr)->engType = DR_ENG_TEXT;
    DRGetParameterL("EXP", "LEVEL", nullptr)->engType = DR_ENG_UINT;

    // The requested type has to fit the described one: DT_INT for an int, DT_DOUBLE for a real,
    // DT_STRING for text. The lower-case "gain" shows that the name lookup ignores case.
    EXPECT_EQ(api_->getSPInitialValue("EXP", "gain", DT_INT)->getInt(0), -4);
    EXPECT_EQ(api_->getSPInitialValue("EXP", "RATIO", DT_DOUBLE)->getDouble(0), 2.5);
    EXPECT_STREQ(api_->getSPInitialValue("EXP", "NAME", DT_STRING)->getString(), "FIRST");
    // An unknown parameter gives a null pointer, whereas an unknown experiment throws, as the last
    // refusal in the table below shows.
    EXPECT_EQ(api_->getSPInitialValue("EXP", "NOPE", DT_INT), nullptr);
    EXPECT_EQ(api_->getSPInitialValue("EXP", "COUNT", DT_INT), nullptr) << "not a state parameter";
    const std::vector<std::pair<std::function<void()>, std::string>> refusals = {
        {[this] { api_->getSPInitialValue("EXP", "GAIN", DT_DOUBLE); },
         "User error, type mismatch - to register an action parameter GAIN which has int type"},
        {[this] { api_->getSPInitialValue("EXP", "LEVEL", DT_UINT); },
         "User error, type mismatch - to register an action parameter LEVEL which has uint type"},
        {[this] { api_->getSPInitialValue("EXP", "NAME", DT_INT); },
         "User error, type mismatch - to register an action parameter NAME which has octet/string/text type"},
        {[this] { api_->getSPInitialValue("NOEXP", "GAIN", DT_INT); },
         "Attempt to register an input parameter to an experiment that doesnt exist: NOEXP"},
    };
    for (const auto& refused : refusals) {
        EXPECT_EQ(Refusal(refused.first), refused.second);
    }
    api_->initialiseLibraries();
    // Initial values can be fetched only while registration is open; GAIN was readable before the
    // libraries were initialised. The trailing space in the expected text is part of the message.
    EXPECT_EQ(Refusal([this] { api_->getSPInitialValue("EXP", "GAIN", DT_INT); }),
              "Attempt to get state parameter GAIN value after initialisation ");
}

TEST_F(PluginApiImplTest, PluginParametersAreReadAfreshWithTheLaterPairWinning)
{
    // This first call sees an empty list, and the later one must see the added pairs, so the
    // result may not be kept between calls. For the repeated key "mode" the value "slow" replaces
    // "fast".
    EXPECT_TRUE(api_->getPluginParameters().empty());
    IRAddPluginParameter("mode", "fast");
    IRAddPluginParameter("gain", "2");
    IRAddPluginParameter("mode", "slow");
    const std::map<std::string, std::string> expected = {{"gain", "2"}, {"mode", "slow"}};
    EXPECT_EQ(api_->getPluginParameters(), expected);
}

TEST_F(PluginApiImplTest, EnvironmentInputsNeedAProviderThatKnowsTheNameAndItsSize)
{
    using namespace quorng;
    // The provider is declared before the input bound to it, so it is destroyed after that input.
    TestEnvironment environment;
    api_->registerEnvironment(&environment);
    // Each call has a single thing wrong: an unknown name, a size of 1 where SUN has 3, or a type
    // other than double.
    const std::vector<std::pair<std::function<void()>, std::string>> refusals = {
        {[this] { api_->registerExternalInputParameter(0, IPT_ENVIRONMENT, DT_DOUBLE, "EXP", "MOON", 3); },
         "Could not find environment parameter MOON"},
        {[this] { api_->registerExternalInputParameter(0, IPT_ENVIRONMENT, DT_DOUBLE, "EXP", "SUN", 1); },
         "Environment parameter SUN has size 3, developer requested size 1"},
        {[this] { api_->registerExternalInputParameter(0, IPT_ENVIRONMENT, DT_INT, "EXP", "SUN", 3); },
         "Environment parameter SUN requested non-double type"},
    };
    for (const auto& refused : refusals) {
        EXPECT_EQ(Refusal(refused.first), refused.second);
    }
    // Trigger id 0 attaches the input to nothing, which leaves the test to free it.
    std::unique_ptr<QUORValue> sun(api_->registerExternalInputParameter(0, IPT_ENVIRONMENT, DT_DOUBLE, "EXP", "SUN", 3));
    // The API hands back the base type, but update belongs to QUORInput, so the cast is needed
    // before values can be pulled from the source.
    auto* input = dynamic_cast<QUORInput*>(sun.get());
    ASSERT_NE(input, nullptr);
    input->update(nullptr);
    EXPECT_EQ(input->getDouble(1), 2.0) << "bound to the provider";
}

TEST_F(PluginApiImplTest, EventInputsAreBoundToTheEventStateOfTheNameAndItem)
{
    using namespace quorng;
    // Constructing this object swaps the event handler's list for its own three states and its
    // destructor puts the old one back. Being declared first, it outlives the inputs that read
    // from it.
    EventStates events;
    events.eclipseState.state = 1;
    events.fov2.state = 1;
    std::unique_ptr<QUORValue> eclipse(api_->registerExternalInputParameter(0, IPT_EVENT, DT_STRING, "EXP", "eclipse", 1));
    std::unique_ptr<QUORValue> fov1(api_->registerExternalInputParameter(0, IPT_EVENT, DT_BOOL, "EXP", "PASS", 1));
    std::unique_ptr<QUORValue> fov2(api_->registerExternalInputParameter(0, IPT_EVENT, DT_BOOL, "EXP", "PASS FOV2", 1));
    // Registration only binds an input to its state; the value is fetched by update. State 1 then
    // reads as the active label UMBRA_IN or as true, and the untouched 0 of fov1 as false.
    for (QUORValue* value : {eclipse.get(), fov1.get(), fov2.get()}) {
        dynamic_cast<QUORInput*>(value)->update(nullptr);
    }
    EXPECT_STREQ(eclipse->getString(), "UMBRA_IN");
    EXPECT_FALSE(fov1->getBool(0)) << "the first state of the definition";
    EXPECT_TRUE(fov2->getBool(0));
    // The part after the space selects the item within the event. PASS alone takes the first state
    // of that event, FOV1, but an item that is named and not found is refused and does not fall
    // back to it.
    EXPECT_EQ(Refusal([this] { api_->registerExternalInputParameter(0, IPT_EVENT, DT_BOOL, "EXP", "PASS FOV9", 1); }),
              "Attempt to register an event parameter which cannot be found: PASS FOV9");
    EXPECT_EQ(Refusal([this] { api_->registerExternalInputParameter(0, IPT_EVENT, DT_DOUBLE, "EXP", "PASS", 1); }),
              "Event Input requested with non-boolean or string type");
}

}  // namespace
