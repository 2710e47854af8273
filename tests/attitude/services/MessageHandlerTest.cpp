/*
 * Follows messages from the reporting calls into the handler's buffer and out again as the dumped
 * text. Reports arrive through a MessageHandlerIF, which adds its prefix, or directly on the
 * handler, and both end in the same buffer. The configuration handler shares the registry with
 * them: it supplies the limit and the severity threshold, and it reports its own errors to the
 * same buffer. Category and traces are state of the handler that is copied into each message, so
 * the tests look for values left over from one report to the next.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "MessageHandlerIF.h"
#include "NamedReference.h"

using orvo::ConfigDefinitions::PID_ER_MAXNROFMESSAGES;
using orvo::ConfigDefinitions::PID_ER_SEVERITYTHRESHOLD;
using orvo::ConfigDefinitions::PT_INT;
using orvo::ConfigDefinitions::PT_SEVERITY;
using orvo::ConfigDefinitions::ParameterID_e;
using orvo::MessageDefinitions::MC_CONF;
using orvo::MessageDefinitions::MC_NONE;
using orvo::MessageDefinitions::MC_SYST;
using orvo::MessageDefinitions::MS_DEBUG;
using orvo::MessageDefinitions::MS_ERROR;
using orvo::MessageDefinitions::MS_WARNING;
using orvo::MessageDefinitions::MessageSeverity_e;
using orvo::MessageDefinitions::Message_s;

namespace {

// The smallest concrete definition, so that a report can be given an object with file and line
// traces. Resolving has nothing to do and succeeds.
class TracedDefinition : public orvo::NamedReference {
public:
    using NamedReference::NamedReference;
    bool resolveReference() override { return true; }
};

class MessageHandlerTest : public ::testing::Test {
protected:
    MessageHandlerTest() : reporter(&services.registry) { reporter.setMessagePrefix("Tester"); }

    // The limit goes in as a configuration parameter and not through the message handler. A failed
    // ASSERT leaves only this helper, so the calling test would run on with the old limit.
    void setLimit(int maximum)
    {
        const auto record = AttitudeServices::intValue(PID_ER_MAXNROFMESSAGES, PT_INT, maximum);
        ASSERT_TRUE(services.config->setParameterValue(&record));
    }

    void setThreshold(int severity)
    {
        const auto record = AttitudeServices::intValue(PID_ER_SEVERITYTHRESHOLD, PT_SEVERITY, severity);
        ASSERT_TRUE(services.config->setParameterValue(&record));
    }

    // held counts the messages in the buffer and total also those dropped by the limit. The status
    // is the highest severity reported, or 0 when there was none.
    void expectCounts(int held, int total, int status)
    {
        EXPECT_EQ(services.messages->getNrOfBufferedMessages(), held);
        EXPECT_EQ(services.messages->getTotalNrOfMessages(), total);
        EXPECT_EQ(services.messages->getMessageStatus(), status);
    }

    // The services must be declared before the reporter, since members are built in this order and
    // the reporter's constructor takes the registry.
    AttitudeServices services;
    orvo::MessageHandlerIF reporter;
};

TEST_F(MessageHandlerTest, LimitKeepsTheFirstMessagesAndCountsThemAll)
{
    setLimit(2);
    // An ID the configuration handler does not accept makes it report one error for each attempt,
    // which fills the buffer without the reporter.
    const auto invalid = AttitudeServices::doubleValue(static_cast<ParameterID_e>(82), 0.0);
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(services.config->setParameterValue(&invalid));
    }
    expectCounts(2, 3, MS_ERROR);
    EXPECT_EQ(services.dump(), "Reporting 2 of 3 messages\n"
                               "Overall message status: ERROR\n"
                               "ERROR: ConfigHandler: Invalid parameter ID for configuration parameter\n"
                               "ERROR: ConfigHandler: Invalid parameter ID for configuration parameter\n");

    // No limit at 0; the limit is read again at every report.
    setLimit(0);
    for (int i = 0; i < 1200; i++) {
        reporter.reportDebug("many", 0.0);
    }
    // The 1200 new messages join the 2 held and the 3 counted before, giving 1202 and 1203. The
    // debug messages do not lower the status from ERROR.
    expectCounts(1202, 1203, MS_ERROR);
}

TEST_F(MessageHandlerTest, UndefinedParametersKeepAThousandMessagesOfEverySeverity)
{
    // With no parameter set, the default limit of 1000 applies, so the last message is counted but
    // not held. The default threshold lets even debug messages through.
    for (int i = 0; i < 1001; i++) {
        reporter.reportDebug("many", 0.0);
    }
    expectCounts(1000, 1001, MS_DEBUG);
}

TEST_F(MessageHandlerTest, MessagesBelowTheThresholdAreIgnored)
{
    setThreshold(MS_WARNING);
    reporter.reportInfo("ignored", 0.0);
    // An ignored message is not counted either and leaves the status at 0, unlike one dropped by
    // the limit.
    expectCounts(0, 0, 0);
    EXPECT_EQ(services.dump(), "");
    reporter.reportWarning("kept", 0.0);
    expectCounts(1, 1, MS_WARNING);
    EXPECT_EQ(services.dump(), "Reporting 1 of 1 message\n"
                               "Overall message status: Warning\n"
                               "WARNG: Tester: kept\n");
}

TEST_F(MessageHandlerTest, DumpShowsReferenceTimesAndTraces)
{
    // A time of exactly 0.0 means that no time was given, so the dump has no reference time line
    // for it.
    reporter.reportError("untimed", 0.0);
    // Times are seconds from noon on 2000-01-01: 86400 is one day later, and -43200 below is
    // midnight at the start of that day.
    reporter.reportWarning("timed", 86400.0);
    // An empty file name or a line of 0 stands for a missing trace, and the dump words its trace
    // line by what remains.
    reporter.reportInfo("line only", "", 7);
    reporter.reportDebug("file only", "defs.xml", 0);
    reporter.reportFatal("file and line", "defs.xml", 12);
    // NaN is not equal to 0, so it counts as a time, but its text comes out empty.
    reporter.reportInfo("not a number", std::numeric_limits<double>::quiet_NaN());
    reporter.clearMessagePrefix();
    reporter.reportInfo("no prefix", -43200.0);

    EXPECT_EQ(services.dump(), "Reporting 7 of 7 messages\n"
                               "Overall message status: FATAL ERROR\n"
                               "ERROR: Tester: untimed\n"
                               "WARNG: Tester: timed\n"
                               " Info: Reference time 2000-01-02T12:00:00\n"
                               " Info: Tester: line only\n"
                               " Info: In line 7 of input data\n"
                               "DEBUG: Tester: file only\n"
                               " Info: In input file defs.xml\n"
                               "FATAL: Tester: file and line\n"
                               " Info: In line 12 of file defs.xml\n"
                               " Info: Tester: not a number\n"
                               " Info: Reference time \n"
                               " Info: no prefix\n"
                               " Info: Reference time 2000-01-01T00:00:00\n");
    // The file and line flavour leaves no trace behind.
    reporter.reportInfo("after", 0.0);
    // Index 7 is this eighth message, as the dump does not empty the buffer.
    EXPECT_FALSE(services.messages->getBufferedMessage(7)->hasFileTrace);
    EXPECT_FALSE(services.messages->getBufferedMessage(7)->hasLineTrace);
}

TEST_F(MessageHandlerTest, StatusWordsAndCategoryTags)
{
    services.messages->reportDebug("debug", 0.0);
    EXPECT_EQ(services.dump(), "Reporting 1 of 1 message\nOverall message status: Debug\nDEBUG: debug\n");
    // Without this the debug message would be counted in the next dump as well.
    services.messages->resetMessageBuffer();

    services.messages->reportInfo("info", 0.0);
    services.messages->setMessageCategory(MC_CONF);
    services.messages->reportError("configuration", 0.0);
    // Severity 0 has no word in the dump, so only the category tag stands before the text, and
    // with no category the text stands alone.
    services.messages->reportMessage(static_cast<MessageSeverity_e>(0), "category alone", 0.0);
    services.messages->resetMessageCategory();
    services.messages->reportMessage(static_cast<MessageSeverity_e>(0), "text alone", 0.0);
    EXPECT_EQ(services.dump(), "Reporting 4 of 4 messages\n"
                               "Overall message status: ERROR\n"
                               " Info: info\n"
                               "ERROR [CONF]: configuration\n"
                               "[CONF]: category alone\n"
                               "text alone\n");
    // The category was copied when the message was reported, so the later reset on the handler
    // does not change it.
    EXPECT_EQ(services.messages->getBufferedMessage(1)->category, MC_CONF);
    EXPECT_EQ(services.messages->getBufferedMessage(2)->category, MC_CONF);
}

TEST_F(MessageHandlerTest, ResetEmptiesTheBufferAndForgetsCategoryAndTraces)
{
    services.messages->setMessageCategory(MC_SYST);
    services.messages->setFileTrace("file.xml");
    services.messages->setLineTrace(3);
    services.messages->reportError("traced", 0.0);
    const Message_s* message = services.messages->getBufferedMessage(0);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->hasFileTrace && message->hasLineTrace);
    EXPECT_EQ(message->fileTrace, "file.xml");
    EXPECT_EQ(message->lineTrace, 3);
    // An index outside the buffer gives a null pointer and no failure.
    EXPECT_EQ(services.messages->getBufferedMessage(-1), nullptr);
    EXPECT_EQ(services.messages->getBufferedMessage(1), nullptr);

    reporter.resetMessageBuffer();
    expectCounts(0, 0, 0);
    EXPECT_EQ(services.dump(), "");
    services.messages->reportWarning("fresh", 0.0);
    // The message is fetched again because the earlier pointer belongs to the buffer that was
    // emptied.
    message = services.messages->getBufferedMessage(0);
    EXPECT_EQ(message->category, MC_NONE);
    EXPECT_FALSE(message->hasFileTrace || message->hasLineTrace);
}

TEST_F(MessageHandlerTest, TimeFlavourClearsTracesLeftOnTheHandler)
{
    // Nothing else resets these traces before the report, so their absence from the message is the
    // work of the reporter's time flavour.
    services.messages->setFileTrace("left.xml");
    services.messages->setLineTrace(9);
    reporter.reportInfo("timed", 0.0);
    const Message_s* message = services.messages->getBufferedMessage(0);
    EXPECT_FALSE(message->hasFileTrace || message->hasLineTrace);
    EXPECT_FALSE(message->hasTime);
}

TEST_F(MessageHandlerTest, DefinitionFlavourCarriesTheDefinitionsTraces)
{
    TracedDefinition definition(&services.registry);
    definition.setFileAndLineTrace("blocks.xml", 21);
    reporter.reportError("traced", &definition, 100.0);
    TracedDefinition lineOnly(&services.registry);
    lineOnly.setLineTrace(4);
    services.messages->setFileTrace("left.xml");
    reporter.reportWarning("line", &lineOnly, 0.0);
    // A null definition is accepted and gives a message without traces.
    reporter.reportInfo("none", nullptr, 0.0);

    EXPECT_EQ(services.dump(), "Reporting 3 of 3 messages\n"
                               "Overall message status: ERROR\n"
                               "ERROR: Tester: traced\n"
                               " Info: Reference time 2000-01-01T12:01:40\n"
                               " Info: In line 21 of file blocks.xml\n"
                               "WARNG: Tester: line\n"
                               " Info: In line 4 of input data\n"
                               " Info: Tester: none\n");
}

TEST_F(MessageHandlerTest, SpiceMessagesBecomeOneDebugMessage)
{
    // The short message is cut to 25 characters: the 20 of the name and 5 of the blanks are kept,
    // and ": " joins it to the long message.
    services.spice.setMessages("SPICE(NOLEAPSECONDS)      cut here", "The variable DELTET/DELTA_T_A was not found.");
    reporter.reportSpiceMessages();
    ASSERT_EQ(services.messages->getNrOfBufferedMessages(), 1);
    const Message_s* message = services.messages->getBufferedMessage(0);
    EXPECT_EQ(message->severity, MS_DEBUG);
    EXPECT_EQ(message->text, "Tester: SPICE(NOLEAPSECONDS)     : The variable DELTET/DELTA_T_A was not found.");
    // One call fetches the short message and one the long. The error state is neither tested nor
    // reset here, so both remain with the caller.
    EXPECT_EQ(services.spice.callCount("spice_getmsg"), 2);
    EXPECT_EQ(services.spice.callCount("spice_reset"), 0);
    EXPECT_EQ(services.spice.callCount("spice_failed"), 0);
}

TEST(MessageHandlerIFTest, ReportsWithoutAHandlerOrWrapperAreDropped)
{
    // Nothing is registered yet, so the reporter finds no handler, and each call below has to
    // return without effect or crash.
    orvo::ModuleRegistry registry;
    orvo::MessageHandlerIF reporter(&registry);
    reporter.setMessagePrefix("Alone");
    reporter.reportError("dropped", 0.0);
    reporter.reportError("dropped", "file.xml", 3);
    reporter.reportError("dropped", nullptr, 0.0);
    reporter.reportSpiceMessages();
    reporter.resetMessageBuffer();

    // A message handler without a configuration handler applies its defaults.
    orvo::MessageHandler messages(&registry);
    // Registration comes before the second wrapper is made, which then finds the handler through
    // the registry.
    registry.registerUnit(&messages);
    orvo::MessageHandlerIF registered(&registry);
    registered.reportDebug("kept", 0.0);
    EXPECT_EQ(messages.getNrOfBufferedMessages(), 1);
}

} // namespace
