#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRDescriptionTestSupport.h"
#include "../CommandGeneration/CGDefinitionTestSupport.h"
#include "CRResources.h"
#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "ComGenPluginApi.h"
#include "TestFolder.h"
#include "Timeline.h"

using quorng::ITimelineInstance;
using quorng::QUORValue;
using quorng::Timeline;

namespace {

using Messages = std::vector<IRMessage>;
using Instances = std::vector<const ITimelineInstance*>;

const double REFERENCE_DATE = 1000.0;

// EXP describes the global actions ACT and OTHER, the state parameters LEVEL (default 4), BARE
// (no default) and UNTYPED (a default the description's checks did not type), the parameter PLAIN (default 1, not a state parameter), the mode SCIENCE
// and the module DET with the state ON. The configuration gives SCIENCE a downlink rate by
// date and DET ON a constant one. The timeline of the input reader spans 500 s after 1000 s;
// the plug-in interface works on the timeline of a dispatch.
class ComGenTimelineQueriesTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        IRTimelineRefDate = REFERENCE_DATE;
        IRTimelineStartTime = 0.0;
        IRTimelineEndTime = 500.0;
        Describe({"Experiment: EXP", "Module: DET", "Module_state: ON", "Mode: SCIENCE", "Parameter: LEVEL",
                  "State_parameter: YES", "Raw_type: UINT", "Default_value: 4", "Parameter: BARE",
                  "State_parameter: YES", "Raw_type: UINT", "Parameter: UNTYPED", "State_parameter: YES",
                  "Raw_type: UINT", "Default_value: 3", "Parameter: PLAIN", "Raw_type: UINT",
                  "Default_value: 1", "Action: ACT", "Duration: 10", "Action: OTHER"});
        MarkGlobal("EXP", {"ACT", "OTHER"});
        // The type of the described default, as the description's consistency checks leave it.
        DRParamValue_t* level = DRGetParameterL("EXP", "LEVEL", nullptr)->defaultValue;
        level->type = DR_VALUE_UNSIGNED;
        level->unsignedValue = 4;
        Configure("Resource: DOWNLINK_RATE MODE EXP SCIENCE \"rates.dat\"\n"
                  "Resource: DOWNLINK_RATE MS EXP DET ON 5\n",
                  "2000-001T12:00:00Z 100\n2000-001T12:01:40Z 200\n");
        // No function is registered: the call fails but leaves the timeline of the dispatch.
        EXPECT_FALSE(api_.executePluginFunc(0, quorng::CO_TIMELINE_MODIFICATION, &timeline_));
    }

    void TearDown() override
    {
        api_.reset();
        timeline_.clear();
        CGResetDefinitions();
        CRResetLoadedFiles();
        CRResetErrorBuffer();
        IRTimelineRefDate = IRTimelineEndTime = 0.0;
        IRDescriptionTest::TearDown();
    }

    // Reads the configuration text with its file of dated rates, which must give no message, and
    // binds the resources to the description's records as the configuration's cross-check does.
    void Configure(const std::string& configuration, const std::string& rates)
    {
        static FILE* sink = std::fopen("/dev/null", "w");
        std::ofstream(testFolder() + "/rates.dat", std::ios::binary) << rates;
        std::ofstream(testFolder() + "/queries.cfg", std::ios::binary) << configuration;
        // The configuration reader's units, with the data-rate and volume units of its defaults.
        QUORUnitUtilsCleanup();
        QUORUnitsSetBaseDir(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/CONFIG_READER/data/units");
        ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
        CRSetErrorFile(sink);
        CRInitialiseSyntaxData();
        CRResetErrorBuffer();
        CRSetBaseDirectory(testFolder().c_str());
        CRFileReaderProcessFile("queries.cfg", CR_MODE_CONFIG);
        ASSERT_EQ(CRNrOfErrorMessages, 0) << CRErrorMessage[0].text;
        ASSERT_EQ(CRNrOfResources, 2);
        CRResource[0]->itemRecord = DRGetModeL("EXP", "SCIENCE");
        CRResource[1]->itemRecord = DRGetModuleStateL("EXP", "DET", "ON");
    }

    // A new action of EXP at a time after the reference date.
    ITimelineInstance* AddAction(const char* action, double time)
    {
        ITimelineInstance* instance = api_.createActionInstance("EXP", action);
        EXPECT_NE(instance, nullptr) << action;
        if (instance != nullptr) {
            instance->setExecutionTime(REFERENCE_DATE + time);
        }
        return instance;
    }

    // Appends to the engine core's timeline an observation of experiment and label, from start
    // to start + 10 s, for the working timeline to copy.
    static void AddCoreObservation(const char* experiment, const char* label, double start)
    {
        IRTimelineEntry_t* begin = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
        IRTimelineEntry_t* end = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
        for (IRTimelineEntry_t* entry : {begin, end}) {
            QUORStringCopy(entry->observationDef->experiment, sizeof(entry->observationDef->experiment), experiment);
            QUORStringCopy(entry->observationDef->obsId, sizeof(entry->observationDef->obsId), label);
        }
        begin->timeEntry->time = start;
        begin->observationDef->duration = 10.0;
        begin->observationDef->endDef = end->observationDef;
        end->timeEntry->time = start + 10.0;
        end->observationDef->isEnd = 1;
    }

    // The times of instances after the reference date.
    template <typename List>
    static std::vector<double> Times(const List& instances)
    {
        std::vector<double> times;
        for (const ITimelineInstance* instance : instances) {
            times.push_back(instance->getExecutionTime() - REFERENCE_DATE);
        }
        return times;
    }

    static std::vector<double> Times(ITimelineInstance** array, unsigned count)
    {
        return Times(std::vector<const ITimelineInstance*>(array, array + count));
    }

    Timeline timeline_;
    quorng::ComGenPluginApi api_;
};

TEST_F(ComGenTimelineQueriesTest, ActionsByNameIgnoreLetterCaseAndReplaceNegativeBounds)
{
    AddAction("ACT", 10);
    AddAction("OTHER", 20);
    AddAction("ACT", 40);
    AddAction("ACT", 30);
    EXPECT_TRUE(TakeMessages().empty());

    // In timeline order, which is the order of creation.
    unsigned count = 0;
    ITimelineInstance** found = api_.getAction("exp", "act", count, -1, -1);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(Times(found, count), (std::vector<double>{10, 40, 30}));
    found = api_.getAction("EXP", "ACT", count, REFERENCE_DATE + 30, REFERENCE_DATE + 40);
    EXPECT_EQ(Times(found, count), (std::vector<double>{40, 30}));
    EXPECT_EQ(api_.getAction("EXP", "NONE", count, -1, -1), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(api_.getAction(nullptr, "ACT", count, -1, -1), nullptr);

    EXPECT_EQ(Times(api_.findActionInstances("Exp", "Act", REFERENCE_DATE + 15, -1)), (std::vector<double>{40, 30}));
    EXPECT_TRUE(api_.findActionInstances("EXP", "NONE", -1, -1).empty());
    EXPECT_EQ(Times(api_.getAllActions(-1, REFERENCE_DATE + 30)), (std::vector<double>{10, 20, 30}));
    // The experiment of every action is compared exactly here.
    EXPECT_EQ(api_.getAllExperimentsActions("EXP", -1, -1).size(), 4u);
    EXPECT_TRUE(api_.getAllExperimentsActions("exp", -1, -1).empty());
    EXPECT_EQ(Times(api_.getAllExperimentsActions("EXP", REFERENCE_DATE + 15, REFERENCE_DATE + 35)),
              (std::vector<double>{20, 30}));
}

TEST_F(ComGenTimelineQueriesTest, ObservationsByNameTakeTheBoundsAsGiven)
{
    AddCoreObservation("EXP", "OBS", 100);
    AddCoreObservation("EXP", "OBS", 200);
    AddCoreObservation("EXP", "OTHER_OBS", 150);
    ASSERT_TRUE(timeline_.copyTimeline());
    unsigned count = 9;
    EXPECT_EQ(api_.getObservationInstances("EXP", "OBS", count, -1, -1), nullptr);  // end -1 selects nothing
    EXPECT_EQ(count, 0u);
    ITimelineInstance** found = api_.getObservationInstances("exp", "obs", count, -1, REFERENCE_DATE + 1000);
    EXPECT_EQ(Times(found, count), (std::vector<double>{100, 200}));
    found = api_.getObservationInstances("EXP", "OBS", count, REFERENCE_DATE + 200, REFERENCE_DATE + 200);
    EXPECT_EQ(Times(found, count), (std::vector<double>{200}));

    ITimelineInstance* created = api_.createObservationInstance(std::string("EXP"), std::string("UNDEFINED"));
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Could not find observation UNDEFINED in experiment EXP"}}));
    EXPECT_EQ(api_.createObservationInstance(nullptr, "OBS"), nullptr);
}

TEST_F(ComGenTimelineQueriesTest, ActionsAreCreatedCopiedAndDeletedInTheWorkingTimeline)
{
    ITimelineInstance* action = api_.createActionInstance(std::string("EXP"), std::string("ACT"));
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->getInstanceLabel(), "ACT");
    EXPECT_EQ(action->getDuration(), 10.0);
    ITimelineInstance* copy = api_.copyActionInstance(action);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, action);
    EXPECT_EQ(timeline_.getInstances(TIMELINE_INSTANCE_ACTION).size(), 2u);

    EXPECT_TRUE(api_.deleteActionInstance(action));
    EXPECT_FALSE(api_.deleteActionInstance(action));  // no longer in the timeline
    EXPECT_EQ(timeline_.getInstances(), (Instances{copy}));
    EXPECT_EQ(api_.createActionInstance("EXP", "NONE"), nullptr);
    EXPECT_EQ(api_.createActionInstance("EXP", nullptr), nullptr);
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Error creating new action, action could not be found : NONE"}}));
    EXPECT_EQ(timeline_.getInstances().size(), 1u);

    // After the dispatch the interface forgets the timeline.
    api_.clearCurrent();
    EXPECT_EQ(api_.createActionInstance("EXP", "ACT"), nullptr);
    EXPECT_FALSE(api_.deleteActionInstance(copy));
    EXPECT_EQ(api_.copyActionInstance(copy), nullptr);
}

TEST_F(ComGenTimelineQueriesTest, StateParametersAnswerTheirDefault)
{
    QUORValue* level = api_.getStateParameter("exp", "level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getType(), quorng::DT_UINT);
    EXPECT_EQ(level->getUInt(0), 4u);
    EXPECT_TRUE(TakeMessages().empty());

    struct Case {
        const char* experiment;
        const char* parameter;
        Messages messages;
    };
    const Case cases[] = {
        {"EXP", "BARE", {{QUOR_ERROR, 0, "State parameter BARE does not have a default value"}}},
        {"EXP", "UNTYPED", {{QUOR_ERROR, 0, "State parameter UNTYPED does not have a default value"}}},
        {"EXP", "PLAIN", {{QUOR_ERROR, 0, "State parameter PLAIN does not exist in experimentEXP"}}},
        {"NOPE", "LEVEL",
         {{QUOR_ERROR, 0, "Attempt to register an input parameter to an experiment that doesn't exist: NOPE"},
          {QUOR_ERROR, 0, "State parameter LEVEL does not exist in experimentNOPE"}}},
        {nullptr, nullptr,
         {{QUOR_ERROR, 0, "Attempt to register an input parameter to an experiment that doesn't exist: "},
          {QUOR_ERROR, 0, "State parameter  does not exist in experiment"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter != nullptr ? c.parameter : "null");
        EXPECT_EQ(api_.getStateParameter(c.experiment, c.parameter), nullptr);
        EXPECT_EQ(TakeMessages(), c.messages);
    }
}

TEST_F(ComGenTimelineQueriesTest, DownlinkRatesOfModesByDate)
{
    const double firstDate = IRTestTime("2000-001T12:00:00Z");
    double rate = -1.0;
    double time = firstDate + 50.0;
    ASSERT_TRUE(api_.getDownlinkValueAtTime("EXP", "SCIENCE", nullptr, rate, time));
    EXPECT_EQ(rate, 100.0);
    time = firstDate + 100.0;
    ASSERT_TRUE(api_.getDownlinkValueAtTime("EXP", "SCIENCE", nullptr, rate, time));
    EXPECT_EQ(rate, 200.0);
    EXPECT_EQ(time, firstDate + 100.0);

    // Before the first date, and a constant value: no value at a date, and no message.
    rate = -1.0;
    time = firstDate - 1.0;
    EXPECT_FALSE(api_.getDownlinkValueAtTime("EXP", "SCIENCE", nullptr, rate, time));
    EXPECT_FALSE(api_.getDownlinkValueAtTime("EXP", "DET", "ON", rate, time));
    EXPECT_EQ(rate, -1.0);
    EXPECT_TRUE(TakeMessages().empty());

    EXPECT_FALSE(api_.getDownlinkValueAtTime("EXP", "IDLE", nullptr, rate, time));
    EXPECT_FALSE(api_.getDownlinkValueAtTime("EXP", "DET", "OFF", rate, time));
    EXPECT_FALSE(api_.getDownlinkValueAtTime(nullptr, "SCIENCE", nullptr, rate, time));
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Could not find mode IDLE in experiment EXP"},
                                        {QUOR_ERROR, 0, "Could not find module state OFF of module DET in experiment EXP"}}));
}

}  // namespace
