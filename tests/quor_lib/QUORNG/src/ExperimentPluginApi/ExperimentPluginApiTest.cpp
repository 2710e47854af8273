#include <dlfcn.h>

#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "ExperimentPluginApi.h"
#include "LibraryLoader.h"
#include "abort_simulation.h"

using quorng::ExperimentPluginApi;

namespace {

using Messages = std::vector<IRMessage>;

int FinalisedCount()
{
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
    EXPECT_FALSE(api_.loadLibrary("SPEC", "quorexpplugin"));
    EXPECT_FALSE(api_.loadLibrary("SPEC", "quorexpoldplugin"));
    EXPECT_EQ(TakeMessages(),
              (Messages{{QUOR_ERROR, 0, "Command Generation Library quorexpplugin has already been loaded, stopping QUORNG"},
                        {QUOR_ERROR, 0,
                         "Invalid API Version v1.0.0r9 used to compile libraryquorexpoldplugin, expected  v1.0.0r8"}}));
    EXPECT_FALSE(api_.isLibraryLoaded("quorexpoldplugin"));

    EXPECT_TRUE(api_.isTimelineFunctionRegistered("CAM", "insertAction"));
    EXPECT_TRUE(api_.isPTRFunctionRegistered("CAM", "pointing"));
    EXPECT_FALSE(api_.isTimelineFunctionRegistered("cam", "insertAction"));
    EXPECT_FALSE(api_.isTimelineFunctionRegistered("SPEC", "insertAction"));
    EXPECT_FALSE(api_.isPTRFunctionRegistered("CAM", "insertAction"));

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
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text.rfind("Critical Failure during plugin missing timeline execution: ", 0), 0u);
    EXPECT_EQ(messages[1].text, "insertTimelineEntry call not allowed from within this plugin function.");
    EXPECT_EQ(messages[2].text.rfind("Critical Failure during plugin missing PTR execution: ", 0), 0u);

    try {
        api_.callTimelineCallbacks("CAM", "abort", nullptr, nullptr);
        FAIL() << "the abort was not passed on";
    } catch (const quorng::abort_simulation& aborted) {
        EXPECT_STREQ(aborted.what(), "Simulation aborted in plugin abort execution: out of fuel");
    }
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Simulation aborted in plugin abort execution: out of fuel"}}));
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
    EXPECT_EQ(quorng::ExperimentPluginApi::toTimelineEntryType(static_cast<quorng::ExpTimelineEntryType_e>(7)),
              TIMELINE_INSTANCE_ENTRY);
    EXPECT_THROW(api_.abortSimulation("why"), quorng::abort_simulation);
    TakeMessages();
}

}  // namespace
