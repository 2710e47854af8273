/*
 * Checks what the generator's messages look like once printed, and what the wrapper prints, logs
 * and answers while it is set up and reads its input files. The printer test works on a bare
 * generator; the fixture tests go through a VeldInterface and compare two channels, the captured
 * standard output and loggedMessages(). The exact comparisons rely on loggedMessages() giving just
 * what was logged since its previous call. The stdout capture has to start before the wrapper is
 * constructed, because the constructor itself runs the module setup.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneratorMessagePrinter.h"
#include "SlewEstimationEngine.h"
#include "TestFolder.h"
#include "TimeUtils.h"
#include "VELD.h"
#include "WrapperRig.h"

namespace {

// A generator without configuration: every configured operation reports an Error and the
// Info context that follows it.
struct UnconfiguredGenerator {
    orvo::VELD veld;
    // Loading in the constructor leaves the messages stored in veld, so a test can print them
    // without a further call.
    UnconfiguredGenerator() { veld.loadTimeline("<prm/>", false); }
};

TEST(GeneratorMessagePrinterTest, LinesCarryPaddedSeverityModuleReferenceTimeAndText)
{
    UnconfiguredGenerator generator;
    // Two lines and message 0 are read below, so the test stops here if fewer exist.
    ASSERT_GE(generator.veld.getNrOfMessages(), 2);
    ASSERT_EQ(generator.veld.getMessageStatus(), 4);

    std::ostringstream plain;
    EXPECT_EQ(printGeneratorMessages(generator.veld, 0.0, &plain, 1, " LINE: "), 4);
    std::istringstream lines(plain.str());
    std::string first;
    std::getline(lines, first);
    // The severity is padded to ten columns, "[ERROR]" with three blanks and "[INFO]" with four,
    // so the module starts in the same column. With reference time 0.0 no time stands between the
    // module and the text.
    EXPECT_EQ(first, std::string("[ERROR]   <AGE> ") + generator.veld.getMessageText(0));
    std::string second;
    std::getline(lines, second);
    EXPECT_EQ(second.substr(0, 16), "[INFO]    <AGE> ");

    std::ostringstream timed;
    const double referenceTime = 478569600.0;
    printGeneratorMessages(generator.veld, referenceTime, &timed, 1, " LINE: ");
    // 36 characters are the 16 of the padded severity and module, 19 for the time and one blank.
    EXPECT_EQ(timed.str().substr(0, 36), "[ERROR]   <AGE> " + orvo::TimeUtils::absoluteTimeToStr(referenceTime) + " ");

    // Above the quiet status nothing is printed; the status is answered all the same.
    std::ostringstream quiet;
    // The quiet status equals the messages' status 4, so not even the errors lie above it.
    EXPECT_EQ(printGeneratorMessages(generator.veld, 0.0, &quiet, 4, " "), 4);
    EXPECT_EQ(quiet.str(), "");
}

class VeldInterfaceSetupTest : public WrapperTest {};

TEST_F(VeldInterfaceSetupTest, CleanSetupLogsItsStagesAndMakesTheSlewEngine)
{
    // The kit has to be there before the wrapper is made: a wrapper set up without it has no slew
    // engine, as the next test shows.
    LOAD_HERON_KIT_OR_SKIP(true);
    ::testing::internal::CaptureStdout();
    wrapper = std::make_unique<VeldInterface>(&config, &log);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Only the two log lines: the generator printed nothing.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
    EXPECT_EQ(loggedMessages(), (std::vector<std::string>{"INFO |AGE module setup started",
                                                          "INFO |AGE module setup successfully completed"}));
    EXPECT_NE(wrapper->getSlewEstimator(), nullptr);
}

TEST_F(VeldInterfaceSetupTest, SetupWithAnyMessageLeavesNoSlewEngine)
{
    // Without the kit the environment's SPICE names cannot be checked.
    VeldConfig placeholder;
    ::testing::internal::CaptureStdout();
    // The wrapper receives the address of placeholder, which is declared first and is therefore
    // destroyed after it.
    VeldInterface unconfigured(&placeholder, &log);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("<AGE>"), std::string::npos);
    EXPECT_EQ(unconfigured.getSlewEstimator(), nullptr);
    const std::vector<std::string> messages = loggedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "INFO |AGE module setup started");
    // The missing word "successfully" is what tells this ending from that of a setup without
    // messages.
    EXPECT_EQ(messages.back(), "INFO |AGE module setup completed");
}

// A file that cannot be read fails its call with an ERROR that names it and says why (what the
// name is when it is not a file), before the reading message.
TEST_F(VeldInterfaceSetupTest, UnreadableInputFilesFailTheirCallWithTheReason)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = makeWrapper();
    const std::string missing = fixture("missing.xml");
    // An empty fixture name gives the fixture folder itself: it exists, but is no file.
    const std::string folder = fixture("");
    const std::string dangling = testFolder() + "/dangling.xml";
    // The link exists while its target does not, so the expected reason is that of the missing
    // target.
    std::filesystem::create_symlink(missing, dangling);
    const std::string noSuchFile = "No such file or directory";
    // The call is kept as a function and runs inside the loop, after the messages of the case
    // before have been taken; made at table construction, all the calls would mix their messages.
    struct Case {
        std::string name;
        std::function<int()> call;
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"fixed definitions",
         [&]() { return made.initialize(missing, "", HERON_EXAMPLE_DIR + "predefined_blocks.xml", ""); }, missing,
         noSuchFile},
        {"predefined blocks", [&]() { return made.initialize(HERON_EXAMPLE_DIR + "definitions.xml", "", folder, ""); },
         folder, "a folder, not a file"},
        {"events", [&]() { return made.initialiseEvents(dangling); }, dangling, noSuchFile},
        {"device", [&]() { return made.initialiseEvents("/dev/zero"); }, "/dev/zero", "a character device, not a file"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.call(), -1);
        EXPECT_EQ(loggedMessages(),
                  (std::vector<std::string>{"ERROR |Cannot read file " + entry.path + ": " + entry.reason,
                                            "INFO |Error in reading file: \"" + entry.path + "\""}));
    }
    // This call stands outside the table because it logs its loading stage ahead of the error,
    // giving three messages instead of two.
    EXPECT_EQ(made.loadTimeline(missing, nullptr), -1);
    EXPECT_EQ(loggedMessages(), (std::vector<std::string>{"INFO |Loading Attitude Timeline",
                                                          "ERROR |Cannot read file " + missing + ": " + noSuchFile,
                                                          "INFO |Error in reading file: \"" + missing + "\""}));

    // An empty name is the empty text, which the generator reads as no definitions.
    char* empty = made.loadTextFromFile("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    // The text belongs to the caller, who releases it as an array even when it is empty.
    delete[] empty;
}

TEST_F(VeldInterfaceSetupTest, InitialisationAndEventsFailFromAnError)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = makeWrapper();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(made.initialize(HERON_EXAMPLE_DIR + "definitions.xml", "", HERON_EXAMPLE_DIR + "predefined_blocks.xml", ""), 0);
    EXPECT_EQ(made.initialiseEvents(fixture("heron_events.xml")), 0);
    // A timeline is handed over where events are expected. The two calls before it succeed, so the
    // -1 comes from this file's content and not from a lacking initialisation.
    EXPECT_EQ(made.initialiseEvents(HERON_EXAMPLE_DIR + "pointing_timeline.xml"), -1);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("[ERROR]   <AGE> "), std::string::npos) << printed;
}

} // namespace
