/*
 * Loads fixture libraries of plug-ins into the API and checks what is registered, how a function
 * is run and which failures reach the caller. A library must pass the version and factory checks
 * before its functions are registered under a number, and that number is what executePluginFunc
 * takes. Ordinary plug-in failures become a false result, with or without a message, whereas fatal
 * messages and internal errors of the engine core leave the call. The rest covers the services a
 * plug-in uses: logging, environment, dates, parameters and timeline queries. Messages pass
 * through the input reader's buffer, and TakeMessages reads them.
 */
#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "AbortedCallText.h"
#include "ComGenPluginApi.h"
#include "EHInternalError.h"
#include "EventHandler.h"
#include "IRRecordMemory.h"
#include "LibraryLoader.h"
#include "QUORStringUtils.h"

using quorng::ComGenPluginApi;

namespace {

using Messages = std::vector<IRMessage>;

// How often plug-ins of a fixture library were initialised.
int InitialisedCount(const std::string& library)
{
    // The count is asked of the library itself, not of the API. A result of -1 means the library
    // does not export the function, so a 0 does prove that it is loaded and was not initialised.
    void* handle = quorng::LibraryLoader::Instance()->getLibraryHandle(library);
    auto count = reinterpret_cast<int (*)()>(dlsym(handle, "initialisedCount"));
    return count != nullptr ? count() : -1;
}

class ComGenPluginApiTest : public IRTest {
protected:
    ComGenPluginApi api_;
};

// Loading the same library twice is refused with a mere information message and does not
// initialise it again. A second library with clashing names is accepted, but each of its functions
// is reported and left out.
TEST_F(ComGenPluginApiTest, LibrariesLoadOnceAndRegisterTheirFunctions)
{
    ASSERT_TRUE(api_.addCallbackLibrary("quorcgplugin"));
    EXPECT_FALSE(api_.addCallbackLibrary("quorcgplugin"));
    EXPECT_EQ(InitialisedCount("quorcgplugin"), 1);
    EXPECT_EQ(TakeMessages(),
              (Messages{{QUOR_INFO, 0, "Command Generation Library quorcgplugin  has already been loaded, stopping QUORNG"}}));

    // A second library offering the same names keeps the first library's functions.
    ASSERT_TRUE(api_.addCallbackLibrary("quorcgpluginb"));
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Plugin function adjust has already been registered"},
                                        {QUOR_ERROR, 0, "Plugin function fail has already been registered"},
                                        {QUOR_ERROR, 0, "Plugin function stop has already been registered"},
                                        {QUOR_ERROR, 0, "Plugin function fatal has already been registered"},
                                        {QUOR_ERROR, 0, "Plugin function inconsistent has already been registered"}}));
    EXPECT_EQ(api_.getPluginName(0), "quorcgplugin");
    // The second library has its place in the list even though none of its functions were taken.
    EXPECT_EQ(api_.getPluginName(1), "quorcgpluginb");
    EXPECT_EQ(api_.getPluginName(2), "");

    unsigned long number = 99;
    EXPECT_TRUE(api_.getPluginFunc("stop", number));
    // Numbers follow the order of registration from 0: adjust, fail, stop. The lookup is
    // case-sensitive, and a failed one leaves the number as it was.
    EXPECT_EQ(number, 2ul);
    EXPECT_FALSE(api_.getPluginFunc("STOP", number));
    EXPECT_EQ(number, 2ul);
    EXPECT_EQ(api_.getFunctionName(0), "adjust");
    // The first library has five functions, numbered 0 to 4. An empty name at 5 shows that the
    // second one added none.
    EXPECT_EQ(api_.getFunctionName(5), "");
}

// The three libraries fail at successive points: the version, the factory function and the object
// it returns. Each gives one error, and its plug-in is not initialised.
TEST_F(ComGenPluginApiTest, RefusedLibrariesAreReportedAndNotInitialised)
{
    struct Case {
        const char* library;
        const char* text;
    };
    const Case cases[] = {
        {"quorcgoldplugin",
         "Invalid API Version v1.0.0r11 used to compile libraryquorcgoldplugin, expected  v1.0.0r12"},
        {"quorcgnofactory", "Could not create library instance quorcgnofactory missing a CREATE_CG_LIBRARY macro"},
        {"quorcgnullfactory", "Could not create library instance quorcgnullfactory, failure in constructor"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(api_.addCallbackLibrary(c.library));
        EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, c.text}})) << c.library;
        EXPECT_EQ(InitialisedCount(c.library), 0) << c.library;
    }
    // A refused library takes no place in the list, so the first one is still empty.
    EXPECT_EQ(api_.getPluginName(0), "");
    EXPECT_FALSE(api_.addCallbackLibrary("quornosuchlibrary"));
}

TEST_F(ComGenPluginApiTest, FunctionsRunOnTheTimelineOfTheDispatch)
{
    ASSERT_TRUE(api_.addCallbackLibrary("quorcgplugin"));
    // Drops what the loading may have reported, so that the comparison below covers the runs
    // alone.
    TakeMessages();
    unsigned long adjust = 0, fail = 0, stop = 0;
    ASSERT_TRUE(api_.getPluginFunc("adjust", adjust) && api_.getPluginFunc("fail", fail) &&
                api_.getPluginFunc("stop", stop));
    EXPECT_TRUE(api_.executePluginFunc(adjust, quorng::CO_TIMELINE_MODIFICATION, nullptr));
    // A function may end the run by answering false, which is not an error and gives no message.
    EXPECT_FALSE(api_.executePluginFunc(stop, quorng::CO_TIMELINE_MODIFICATION, nullptr));
    EXPECT_FALSE(api_.executePluginFunc(fail, quorng::CO_TIMELINE_MODIFICATION, nullptr));
    // Number 5 is one past the last function: it is refused quietly, so just two messages remain
    // from the four calls.
    EXPECT_FALSE(api_.executePluginFunc(5, quorng::CO_TIMELINE_MODIFICATION, nullptr));
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_INFO, 0, "adjusting the timeline"},
                                        {QUOR_ERROR, 0, "Critical Failure during plugin fail execution: x"}}));
}

// An inconsistency that the engine core meets in what a function asked of it is no failure of the
// plug-in: it passes on to the session driver, which aborts the call.
TEST_F(ComGenPluginApiTest, AnInternalErrorOfTheEngineCorePassesOn)
{
    ASSERT_TRUE(api_.addCallbackLibrary("quorcgplugin"));
    unsigned long inconsistent = 0;
    ASSERT_TRUE(api_.getPluginFunc("inconsistent", inconsistent));
    // What is printed on the way to the exception is caught and dropped, to keep it out of the
    // test output.
    testing::internal::CaptureStdout();
    EXPECT_THROW(api_.executePluginFunc(inconsistent, quorng::CO_TIMELINE_MODIFICATION, nullptr), EHInternalError);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(TakeMessages(), Messages{});
    // The event handler keeps its state outside api_, so it is cleaned up here before the next
    // test.
    EventHandlerCleanup();
}

// A fatal message of a plug-in aborts the call through the input timeline reader: the function
// that runs the plug-in passes the abort on instead of taking it for a failure of the plug-in.
TEST_F(ComGenPluginApiTest, AFatalMessageOfAPluginAbortsTheCall)
{
    ASSERT_TRUE(api_.addCallbackLibrary("quorcgplugin"));
    unsigned long fatal = 0;
    ASSERT_TRUE(api_.getPluginFunc("fatal", fatal));
    // The abort carries the text of the message, and the same text is also left in the buffer as a
    // fatal message.
    EXPECT_EQ(AbortedCallText([&] { api_.executePluginFunc(fatal, quorng::CO_TIMELINE_MODIFICATION, nullptr); }),
              "cannot go on");
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_FATAL, 0, "cannot go on"}}));
}

// Debug messages, unknown levels and null texts are dropped without a trace. Information, warnings
// and errors go to the reader as they are, and a fatal message is stored and then aborts the call.
TEST_F(ComGenPluginApiTest, LogLevelsOneToFourReachTheReader)
{
    api_.log(quorng::LOG_LEVEL_DEBUG, "debug");
    api_.log(quorng::LOG_LEVEL_INFO, "info");
    api_.log(quorng::LOG_LEVEL_WARNING, std::string("warning"));
    // The text is not used as a format: the percent sign and its letter arrive unchanged.
    api_.log(quorng::LOG_LEVEL_ERROR, "error %s");
    api_.log(static_cast<quorng::LogLevel_t>(7), "unknown");
    api_.log(quorng::LOG_LEVEL_INFO, static_cast<const char*>(nullptr));
    EXPECT_EQ(TakeMessages(),
              (Messages{{QUOR_INFO, 0, "info"}, {QUOR_WARNING, 0, "warning"}, {QUOR_ERROR, 0, "error %s"}}));
    EXPECT_EQ(AbortedCallText([this] { api_.log(quorng::LOG_LEVEL_FATAL, "gave up"); }), "gave up");
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_FATAL, 0, "gave up"}}));
}

// An environment that knows one parameter and throws for any other.
class TestEnvironment : public quorng::IEnv {
public:
    int getParameterId(const char*) override { return 0; }
    void getParameterValues(int, double*) override {}
    unsigned getParameterSize(int) override { return 0; }
    bool getParameterAtTime(const char* name, double time, double* values) override
    {
        if (std::string(name) != "SUN_DISTANCE") {
            throw std::runtime_error("unknown parameter");
        }
        values[0] = time * 2.0;
        // The answer is false although a value was written. getEnvParam still reports success, so
        // what counts for it is that the call returned without throwing.
        return false;
    }
};

TEST_F(ComGenPluginApiTest, ServicesAskTheEnvironmentTheTimelineAndTheDateHelper)
{
    double values[1] = {-1.0};
    EXPECT_FALSE(api_.getEnvParam("SUN_DISTANCE", 3.0, values));
    // Without an environment the call fails and leaves the caller's values alone.
    EXPECT_EQ(values[0], -1.0);
    TestEnvironment environment;
    api_.registerEnvironment(&environment);
    EXPECT_TRUE(api_.getEnvParam("SUN_DISTANCE", 3.0, values));
    EXPECT_EQ(values[0], 6.0);
    EXPECT_FALSE(api_.getEnvParam("OTHER", 3.0, values));
    // The exception stops at the API: the plug-in gets false, and the text of the exception ends
    // up in an error message.
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Error during environment parsing unknown parameter"}}));
    // The environment is a local object and api_ outlives it, so it must be unregistered before
    // the test ends. The next call shows that the API is then back to failing quietly.
    api_.registerEnvironment(nullptr);
    EXPECT_FALSE(api_.getEnvParam("SUN_DISTANCE", 3.0, values));

    IRTimelineRefDate = 1000.0;
    IRTimelineStartTime = 10.0;
    IRTimelineEndTime = 20.0;
    // The start and end are kept relative to the reference date, and the API returns them as
    // absolute times: 1000 + 10 and 1000 + 20.
    EXPECT_EQ(api_.getTimelineStartTime(), 1010.0);
    EXPECT_EQ(api_.getTimelineEndTime(), 1020.0);
    // These are globals of the input reader, and later tests expect them at 0.
    IRTimelineRefDate = IRTimelineStartTime = IRTimelineEndTime = 0.0;

    char text[64];
    api_.getJ2000AsString(0.0, text);
    // Day 0 of J2000 begins at noon, not at midnight.
    EXPECT_STREQ(text, "01-Jan-2000_12:00:00");
    EXPECT_EQ(api_.getJ2000AsDouble("01-Jan-2000_12:00:00"), 0.0);
    // A null text gives -1, a value that a real date just before noon could also have.
    EXPECT_EQ(api_.getJ2000AsDouble(nullptr), -1.0);
    EXPECT_EQ(api_.getSettings()->getTimelineBaseDir(), ".");
}

// The list keeps all three records in the order given, and the map is filled in that order, so the
// later "3" replaces the "1" of the same name.
TEST_F(ComGenPluginApiTest, PluginParametersKeepTheLastValueOfAName)
{
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{{"a", "1"}, {"b", "2"}, {"a", "3"}}) {
        auto* parameter = IRNewRecord<IRPluginParameter_t>();
        QUORStringCopy(parameter->name, sizeof(parameter->name), name);
        QUORStringCopy(parameter->value, sizeof(parameter->value), value);
        // Appending changes the list head and its count together, so both are passed by address.
        IRAppendToList(&IRPluginParameters, &IRNrOfPluginParameters, parameter);
    }
    EXPECT_EQ(api_.getPluginParameters(), (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
}

// No dispatch has handed a timeline to the API here, so each query must cope without one: lists
// are empty, pointers null, and the counts are set to 0 instead of keeping the 7.
TEST_F(ComGenPluginApiTest, TimelineQueriesOutsideADispatchFindNothing)
{
    unsigned count = 7;
    EXPECT_EQ(api_.getAction("E", "A", count, -1, -1), nullptr);
    EXPECT_EQ(count, 0u);
    count = 7;
    EXPECT_EQ(api_.getObservationInstances("E", "O", count, -1, -1), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(api_.getAllActions(-1, -1).empty());
    EXPECT_EQ(api_.createActionInstance("E", "A"), nullptr);
    EXPECT_EQ(api_.copyActionInstance(nullptr), nullptr);
    EXPECT_FALSE(api_.deleteActionInstance(nullptr));
}

}  // namespace
