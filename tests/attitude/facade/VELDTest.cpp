// The generator facade: construction and its registry, the mission's parser, initialisation
// in its three forms, and the guard that keeps module exceptions inside the facade.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FacadeRig.h"
#include "FakeSPICEWrapper.h"
#include "MessageHandlerIF.h"

namespace {

using Texts = FacadeRig::Texts;

// Sets the process-wide SPICE wrapper for the life of the object, then puts the old one back.
class ScopedSPICEWrapper {
public:
    explicit ScopedSPICEWrapper(orvo::SPICEWrapperIF* wrapper) : m_saved(orvo::VELD::getSPICEWrapperIF())
    {
        orvo::VELD::setSPICEWrapperIF(wrapper);
    }
    ~ScopedSPICEWrapper() { orvo::VELD::setSPICEWrapperIF(m_saved); }

private:
    orvo::SPICEWrapperIF* m_saved;
};

// The file trace of the first buffered message, empty when it has none.
std::string firstTrace(const orvo::VELD& veld)
{
    const orvo::MessageDefinitions::Message_s* message = veld.getMessage(0);
    return message != nullptr && message->hasFileTrace ? message->fileTrace : "";
}

} // namespace

TEST(VELDTest, RegistryTakesTheWrapperPresentAtConstruction)
{
    FakeSPICEWrapper fake;
    std::unique_ptr<orvo::VELD> before;
    {
        ScopedSPICEWrapper none(nullptr);
        before = std::make_unique<orvo::VELD>();
    }
    ScopedSPICEWrapper present(&fake);
    orvo::VELD after;
    // The reporting interface asks the registered wrapper for the toolkit's messages.
    before->getMessageHandlerIF()->reportSpiceMessages();
    EXPECT_EQ(fake.callCount("spice_getmsg"), 0);
    after.getMessageHandlerIF()->reportSpiceMessages();
    EXPECT_EQ(fake.callCount("spice_getmsg"), 2);
}

TEST(VELDTest, MissionChoiceKeepsOrReplacesTheParser)
{
    FacadeRig rig;
    orvo::VELD& veld = *rig.veld;
    const std::string broken = "<prm>";
    ASSERT_TRUE(rig.initialiseDefinitions());

    EXPECT_TRUE(veld.setMissionSpecific(orvo::ConfigDefinitions::MISSION_GENERIC));
    veld.setInputFilesTraceData("", "", "", "generic.ptr");
    EXPECT_FALSE(veld.loadTimeline(broken.c_str(), false));
    EXPECT_EQ(firstTrace(veld), "generic.ptr");

    ASSERT_TRUE(veld.setMissionSpecific(orvo::ConfigDefinitions::MISSION_HERON));
    veld.setInputFilesTraceData("", "", "", "heron.ptr");
    // The same mission again, and an unsupported one, leave the parser and its settings.
    EXPECT_TRUE(veld.setMissionSpecific(orvo::ConfigDefinitions::MISSION_HERON));
    EXPECT_FALSE(veld.setMissionSpecific(static_cast<orvo::ConfigDefinitions::Mission_e>(7)));
    EXPECT_EQ(rig.messages(), Texts{"E: Unsupported setup to enable mission specific features"});
    EXPECT_FALSE(veld.loadTimeline(broken.c_str(), false));
    EXPECT_EQ(firstTrace(veld), "heron.ptr");

    // A new mission builds a new parser, without the old one's settings.
    ASSERT_TRUE(veld.setMissionSpecific(orvo::ConfigDefinitions::MISSION_PLOVER));
    EXPECT_FALSE(veld.loadTimeline(broken.c_str(), false));
    EXPECT_EQ(firstTrace(veld), "<timeline blocks>");
}

TEST(VELDTest, InitialisationNeedsACompleteConfiguration)
{
    FacadeRig rig(false);
    EXPECT_FALSE(rig.initialiseDefinitions());
    EXPECT_EQ(rig.messages(), (Texts{"E: ConfigHandler: Invalid configuration due to undefined parameter "
                                     "PID_ER_MAXNROFMESSAGES",
                                     "I: Impossible to initialise the module with invalid configuration"}));
    EXPECT_EQ(rig.environment.callCount("initialise"), 0);

    rig.defineAllParameters();
    ASSERT_TRUE(rig.initialiseDefinitions()) << ::testing::PrintToString(rig.messages());
    EXPECT_EQ(rig.veld->getMessageStatus(), 0);
    // Without a timeline the environment is not initialised.
    EXPECT_EQ(rig.environment.callCount("initialise"), 0);
    orvo::BlockDefinition block(rig.veld->getNewBlockDefinition());
    EXPECT_TRUE(rig.veld->getBlockByName("MNT_FIXED", block));

    // Every initialisation starts from an empty generator, and so does the cleanup.
    ASSERT_TRUE(rig.veld->initialise(rig.definitions.c_str(), nullptr, nullptr));
    EXPECT_FALSE(rig.veld->getBlockByName("MNT_FIXED", block));
    ASSERT_TRUE(rig.initialiseDefinitions());
    rig.veld->cleanup();
    EXPECT_FALSE(rig.veld->getBlockByName("MNT_FIXED", block));
}

TEST(VELDTest, TimelineInitialisationTakesTheTimelineRange)
{
    FacadeRig rig;
    orvo::VELD& veld = *rig.veld;
    ASSERT_TRUE(veld.initialise(rig.definitions.c_str(), nullptr, rig.predefined.c_str(), rig.timeline.c_str(), false))
        << ::testing::PrintToString(rig.messages());
    double start = 0.0;
    double end = 0.0;
    ASSERT_TRUE(veld.getTimelineTimeRange(start, end));
    EXPECT_EQ(start, 3600.0);
    EXPECT_EQ(end, 10800.0);
    EXPECT_EQ(veld.getNrOfTimelineBlocks(), 3);
    EXPECT_NE(veld.getTimelineBlock(2), nullptr);

    // A timeline that cannot be read: the parser's messages, then the two contexts.
    const std::string broken = "<prm><body>";
    EXPECT_FALSE(veld.initialise(rig.definitions.c_str(), nullptr, nullptr, broken.c_str(), false));
    const Texts messages = rig.messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(Texts(messages.end() - 2, messages.end()),
              (Texts{"I: During timeline blocks parsing", "I: During block handler initialisation"}));

    // The range form reads every document but checks no timeline.
    ASSERT_TRUE(veld.initialise(1.0, 86400.0, rig.definitions.c_str(), nullptr, nullptr, nullptr));
    EXPECT_EQ(veld.getNrOfTimelineBlocks(), 0);
}

TEST(VELDTest, ModuleExceptionsStayInsideTheFacade)
{
    // The caller's environment throws where the handlers expect an answer.
    struct ThrowingEnvironment : AnalyticEnvironment {
        bool initialise(double, double) override { throw std::runtime_error("environment lost"); }
    };
    FacadeRig rig;
    ThrowingEnvironment environment;
    rig.veld->setEnvironmentImpl(&environment);
    EXPECT_FALSE(rig.veld->initEnvironmentHandler(1.0, 100.0));
    EXPECT_EQ(rig.messages(),
              (Texts{"E: Unexpected exception: environment lost", "I: When executing initEnvironmentHandler"}));

    // Inside a longer operation every caller on the way up adds its context.
    EXPECT_FALSE(rig.veld->initialise(rig.definitions.c_str(), nullptr, rig.predefined.c_str(), rig.timeline.c_str(),
                                      false));
    const Texts messages = rig.messages();
    ASSERT_GE(messages.size(), 3u) << ::testing::PrintToString(messages);
    EXPECT_EQ(Texts(messages.end() - 3, messages.end()),
              (Texts{"E: Unexpected exception: environment lost", "I: When executing initEnvironmentHandler",
                     "I: During environment initialisation"}));
}

TEST(VELDTest, FacadesAreDestroyedWithEveryModule)
{
    for (int i = 0; i < 3; i++) {
        FacadeRig rig;
        ASSERT_TRUE(rig.veld->setMissionSpecific(static_cast<orvo::ConfigDefinitions::Mission_e>(i + 1)));
        ASSERT_TRUE(rig.veld->initialise(rig.definitions.c_str(), nullptr, nullptr))
            << ::testing::PrintToString(rig.messages());
        std::string state = "AOS";
        std::string quorState = "AOS_QUOR";
        ASSERT_TRUE(rig.veld->startBulkEventInsertion());
        ASSERT_TRUE(rig.veld->insertExtEventInstace(100.0, state, quorState, 1));
        ASSERT_TRUE(rig.veld->stopBulkEventInsertion());
    }
}
