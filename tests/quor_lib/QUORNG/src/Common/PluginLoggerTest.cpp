/*
 * Checks two services offered to plug-ins: the logger, which passes texts on as input reader
 * messages, and the date helper, which converts between seconds and date texts. Both report
 * through the message buffer of the IRTest fixture, so each test compares what TakeMessages
 * returns. A fatal message also aborts the call, which AbortedCallText turns into a text to
 * compare.
 */
#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "AbortedCallText.h"
#include "DateHelper.h"
#include "PluginLogger.h"

using quorng::IPluginLogger;

namespace {

using Messages = std::vector<IRMessage>;

class PluginLoggerTest : public IRTest {
protected:
    quorng::PluginLogger logger_;
};

TEST_F(PluginLoggerTest, LevelsBecomeInputReaderSeveritiesAndTextsStayLiteral)
{
    logger_.logInfo("info");
    logger_.logWarning(std::string("100% done"));
    // The "%s" must arrive unchanged, which shows that the text is never used as a format.
    logger_.logError("error %s");
    logger_.log(static_cast<IPluginLogger::LogLevel_t>(7), "unknown level");
    // A null text leaves no message, so five calls give four entries.
    logger_.logInfo(static_cast<const char*>(nullptr));
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_INFO, 0, "info"},
                                        {QUOR_WARNING, 0, "100% done"},
                                        {QUOR_ERROR, 0, "error %s"},
                                        {QUOR_OK, 0, "unknown level"}}));
}

TEST_F(PluginLoggerTest, AFatalMessageAbortsTheCall)
{
    EXPECT_EQ(AbortedCallText([this] { logger_.logFatal("plug-in gave up"); }), "plug-in gave up");
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_FATAL, 0, "plug-in gave up"}}));
}

using DateHelperTest = IRTest;

TEST_F(DateHelperTest, DatesAreConvertedInTheITLLayout)
{
    quorng::DateHelper helper;
    EXPECT_EQ(helper.secondsToDate(0.0), "01-Jan-2000_12:00:00");
    // Day zero starts at noon, so 31 days less 12 hours is 30.5 days later, the midnight that
    // starts 1 February.
    EXPECT_EQ(helper.secondsToDate(86400.0 * 31 - 43200.0), "01-Feb-2000_00:00:00");
    EXPECT_EQ(helper.dateToSeconds("01-Jan-2000_12:00:00"), 0.0);
    // The full month name in lower case is accepted, and a missing time means midnight, 12 hours
    // or 43200 s after the noon epoch.
    EXPECT_EQ(helper.dateToSeconds("2-january-2000"), 43200.0);
    EXPECT_EQ(TakeMessages(), Messages{});
}

TEST_F(DateHelperTest, ATextThatIsNoDateAnswersZeroWithAnError)
{
    quorng::DateHelper helper;
    // Zero is also the correct answer for the epoch itself, so only the error message tells a
    // refused text from that date.
    EXPECT_EQ(helper.dateToSeconds("001_00:00:10"), 0.0);
    EXPECT_EQ(helper.dateToSeconds("no date"), 0.0);
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Invalid time value 001_00:00:10"},
                                        {QUOR_ERROR, 0, "Invalid time value no date"}}));
}

}  // namespace
