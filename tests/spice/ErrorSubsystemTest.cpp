/*
 * Checks how the toolkit records, reports and clears errors under each error action. A test sets
 * the action, the message selection or the output device, signals an error, and then reads back
 * the status, the messages or the report file. These settings and the recorded error are shared by
 * all toolkit calls, so tests that signal more than once call reset_c in between, unless the
 * effect of a standing error is what they examine. Actions that end the process run as death
 * tests, where the report file carries the result back.
 */
#include "SpiceTestSupport.h"

#include <cstdio>
#include <string>

namespace {

class ErrorSubsystemTest : public ToolkitTest {
protected:
    static void setAction(const char *name)
    {
        // The routine takes a writable buffer because the same argument receives the output of
        // GET, hence the copy. The length passed counts the terminating null.
        std::string action = name;
        erract_c("SET", static_cast<SpiceInt>(action.size() + 1), action.data());
    }

    // Works for erract_c, errprt_c and errdev_c alike, which share this signature. The buffer
    // starts empty, so a call that writes nothing yields an empty string.
    static std::string getText(void (*routine)(ConstSpiceChar *, SpiceInt, SpiceChar *))
    {
        char text[300] = "";
        routine("GET", sizeof text, text);
        return text;
    }

    static std::string deviceFile(const char *name)
    {
        const std::string path = tempFolder() + name;
        // Removes a report left by an earlier run, so that what is read later was written by this
        // test.
        std::remove(path.c_str());
        std::string device = path;
        errdev_c("SET", static_cast<SpiceInt>(device.size() + 1), device.data());
        return path;
    }

    static void signalInNestedRoutines(const char *shortMessage)
    {
        // Both entries must still be alive when the error is signalled, as the traceback is
        // expected to read outer_c --> inner_c. They are left in reverse order when the function
        // returns.
        spice::CheckIn outer("outer_c");
        spice::CheckIn inner("inner_c");
        setmsg_c("Value # of #.");
        // Each call fills the first marker still left, so the order matters: 42 goes into the
        // first # and 'ITEM' into the second, giving "Value 42 of 'ITEM'."
        errint_c("#", 42);
        errch_c("#", "'ITEM'");
        sigerr_c(shortMessage);
    }
};

TEST_F(ErrorSubsystemTest, ReturnActionFreezesTheFirstErrorUntilReset)
{
    EXPECT_FALSE(failed_c());
    signalInNestedRoutines("SPICE(INVALIDARGUMENT)");
    EXPECT_TRUE(failed_c());
    EXPECT_TRUE(return_c());
    EXPECT_EQ(shortMessage(), "SPICE(INVALIDARGUMENT)");
    EXPECT_EQ(longMessage(), "Value 42 of 'ITEM'.");
    char explain[80] = "";
    getmsg_c("explain", sizeof explain, explain);
    EXPECT_STREQ(explain, "An Invalid Function Argument was Supplied");

    // While an error stands under RETURN, neither the new long message nor the new short message
    // may replace the recorded ones.
    setmsg_c("A later error.");
    sigerr_c("SPICE(NOSUCHFILE)");
    EXPECT_EQ(shortMessage(), "SPICE(INVALIDARGUMENT)");
    EXPECT_EQ(longMessage(), "Value 42 of 'ITEM'.");

    reset_c();
    EXPECT_FALSE(failed_c());
    EXPECT_FALSE(return_c());
    EXPECT_EQ(shortMessage(), "");
    EXPECT_EQ(longMessage(), "");
    getmsg_c("EXPLAIN", sizeof explain, explain);
    EXPECT_STREQ(explain, "");
}

TEST_F(ErrorSubsystemTest, ReportOverwritesIgnoreRecordsNothing)
{
    setAction("report");
    spice::signalError("SPICE(FIRST)", "first");
    spice::signalError("SPICE(SECOND)", "second");
    EXPECT_TRUE(failed_c());
    // Under REPORT an error is recorded but routines go on, so return_c stays false although
    // failed_c is true. That is also why the second error overwrites the first.
    EXPECT_FALSE(return_c());
    EXPECT_EQ(shortMessage(), "SPICE(SECOND)");
    EXPECT_EQ(longMessage(), "second");

    setAction("RETURN");
    EXPECT_TRUE(return_c()) << "return_c follows a change of action at once";

    // Needed because the failure recorded under REPORT still stands and IGNORE would not clear it.
    reset_c();
    // Case and surrounding blanks do not matter; GET returns the normalised name.
    setAction(" Ignore ");
    spice::signalError("SPICE(IGNORED)", "ignored");
    EXPECT_FALSE(failed_c());
    EXPECT_EQ(shortMessage(), "");
    EXPECT_EQ(getText(erract_c), "IGNORE");
}

TEST_F(ErrorSubsystemTest, DoubleInsertedWithFourteenSignificantDigits)
{
    setmsg_c("Epoch # is out of range.");
    errdp_c("#", -15.0);
    sigerr_c("SPICE(VALUEOUTOFRANGE)");
    // One digit before the point and thirteen after it make the fourteen.
    EXPECT_EQ(longMessage(), "Epoch -1.5000000000000E+01 is out of range.");
}

TEST_F(ErrorSubsystemTest, SettingsRejectUnknownOperationsActionsAndItems)
{
    struct Case {
        void (*routine)(ConstSpiceChar *, SpiceInt, SpiceChar *);
        const char *op;
        std::string value;
        const char *shortMessage;
    };
    const Case cases[] = {
        {erract_c, "PUT", "RETURN", "SPICE(INVALIDOPERATION)"},
        {erract_c, "SET", "STOP", "SPICE(INVALIDACTION)"},
        {errprt_c, "SET", "SHORT, VERBOSE", "SPICE(INVALIDLISTITEM)"},
        {errdev_c, "ASK", "SCREEN", "SPICE(INVALIDOPERATION)"},
        {errdev_c, "SET", std::string(256, 'x'), "SPICE(DEVICENAMETOOLONG)"},
        {errdev_c, "", "SCREEN", "SPICE(EMPTYSTRING)"},
        {erract_c, "SET", "", "SPICE(EMPTYSTRING)"},
        {errprt_c, "GET", "", "SPICE(STRINGTOOSHORT)"},
    };
    for (const Case &c : cases) {
        reset_c();
        std::string value = c.value;
        // An empty value passes length 1, room for the terminator alone. SET then reports an empty
        // string, while GET reports an output string that is too short.
        c.routine(c.op, static_cast<SpiceInt>(value.size() + 1), value.data());
        EXPECT_EQ(shortMessage(), c.shortMessage) << c.op << " " << c.value;
    }
    // After all the rejected calls the settings must still be those the test began with.
    reset_c();
    EXPECT_EQ(getText(erract_c), "RETURN");
    EXPECT_EQ(getText(errprt_c), "SHORT, EXPLAIN, LONG, TRACEBACK, DEFAULT");
    EXPECT_EQ(getText(errdev_c), "NULL");
}

TEST_F(ErrorSubsystemTest, MessageSelectionAddsItemsAfterNone)
{
    std::string list = "none, long traceback";
    errprt_c("SET", static_cast<SpiceInt>(list.size() + 1), list.data());
    EXPECT_EQ(getText(errprt_c), "LONG, TRACEBACK");
    // Without NONE a list adds to the selection. SHORT is added last yet listed first, so GET uses
    // a fixed order and not the order of the calls.
    list = "SHORT";
    errprt_c("SET", static_cast<SpiceInt>(list.size() + 1), list.data());
    EXPECT_EQ(getText(errprt_c), "SHORT, LONG, TRACEBACK");
}

TEST_F(ErrorSubsystemTest, ReportWrittenToDeviceFileHoldsSelectedMessagesAndTraceback)
{
    const std::string path = deviceFile("error_report.txt");
    // NONE must come first, because it clears the selection that the following items then build
    // up.
    std::string list = "NONE SHORT EXPLAIN LONG TRACEBACK";
    errprt_c("SET", static_cast<SpiceInt>(list.size() + 1), list.data());
    signalInNestedRoutines("SPICE(INVALIDARGUMENT)");
    const std::string report = fileText(path);
    EXPECT_NE(report.find("SPICE(INVALIDARGUMENT) -- An Invalid Function Argument was Supplied"),
              std::string::npos);
    EXPECT_NE(report.find("Value 42 of 'ITEM'."), std::string::npos);
    EXPECT_NE(report.find("outer_c --> inner_c"), std::string::npos);
    EXPECT_EQ(report.find("Oh, by the way:"), std::string::npos);

    // Without this reset the first error would stay frozen, and the empty report below would prove
    // nothing about the selection.
    reset_c();
    std::remove(path.c_str());
    list = "NONE";
    errprt_c("SET", static_cast<SpiceInt>(list.size() + 1), list.data());
    signalInNestedRoutines("SPICE(INVALIDARGUMENT)");
    EXPECT_EQ(fileText(path), "") << "nothing is written when no message type is selected";
}

TEST_F(ErrorSubsystemTest, OutputStringChecks)
{
    char text[8] = "keep";
    getmsg_c("SHORT", 1, text);
    EXPECT_EQ(shortMessage(), "SPICE(STRINGTOOSHORT)");
    reset_c();
    getmsg_c("VERBOSE", sizeof text, text);
    EXPECT_EQ(shortMessage(), "SPICE(INVALIDMSGTYPE)");
    // A refused request must leave the caller's buffer as it was.
    EXPECT_STREQ(text, "keep");
    reset_c();
    getmsg_c(nullptr, sizeof text, text);
    EXPECT_EQ(shortMessage(), "SPICE(NULLPOINTER)");

    spice::signalError("SPICE(VERYLONGSHORTMESSAGENAME)", "x");
    reset_c();
    spice::signalError("SPICE(NOSUCHFILE)", "y");
    // Length 6 leaves room for five characters and the terminator.
    getmsg_c("SHORT", 6, text);
    EXPECT_STREQ(text, "SPICE") << "output truncated to the buffer";
}

using ErrorSubsystemDeathTest = ErrorSubsystemTest;

TEST_F(ErrorSubsystemDeathTest, AbortEndsTheProcessAfterWritingTheReport)
{
    const std::string path = deviceFile("abort_report.txt");
    setAction("ABORT");
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test
    // program. The empty pattern accepts whatever the child prints to standard error.
    EXPECT_EXIT(signalInNestedRoutines("SPICE(INVALIDARGUMENT)"), ::testing::ExitedWithCode(1),
                "");
    const std::string report = fileText(path);
    EXPECT_NE(report.find("SPICE(INVALIDARGUMENT)"), std::string::npos);
    // This closing text comes with the DEFAULT action, as the next test checks; ABORT leaves it
    // out.
    EXPECT_EQ(report.find("Oh, by the way:"), std::string::npos);
}

TEST_F(ErrorSubsystemDeathTest, DefaultActionWritesEveryMessageAndEnds)
{
    const std::string path = deviceFile("default_report.txt");
    // Selecting nothing shows that the DEFAULT action overrides the selection: the long message
    // must appear in the report all the same.
    std::string list = "NONE";
    errprt_c("SET", static_cast<SpiceInt>(list.size() + 1), list.data());
    setAction("DEFAULT");
    EXPECT_EXIT(signalInNestedRoutines("SPICE(INVALIDARGUMENT)"), ::testing::ExitedWithCode(1),
                "");
    const std::string report = fileText(path);
    EXPECT_NE(report.find("Value 42 of 'ITEM'."), std::string::npos);
    EXPECT_NE(report.find("Oh, by the way:"), std::string::npos);
}

} // namespace
