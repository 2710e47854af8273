/*
 * Drives a report handler through a small helper subclass and checks where a message ends up: as a
 * line on standard output and as an entry in a JSON log the handler keeps. Reading the log with
 * getErrorJson or writing it with writeJsonOutput also empties it, so the order of the calls
 * matters and a second read finds an empty array. Tests that log a message capture standard output
 * around it, either to compare the lines or to keep them out of the test's own output.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "FileContents.h"
#include "ReportHandler.h"
#include "ReportHelper.h"
#include "TestFolder.h"

namespace {

// A reporting class of the top layer.
class Reporter : public ReportHelper {
public:
    Reporter(const std::string& module, ReportHandler& handler) : ReportHelper(module, &handler) {}

    // The default time of 0.0 stands for no time: it prints as nothing between the module and the
    // text, and is "" in the log.
    void log(int32_t severity, const std::string& text, const AbsTime& time = AbsTime(0.0))
    {
        logMessage(severity, text, time);
    }
    const MessageInstance::ModuleEntry* entry() const { return m_moduleEntry; }
    MessageInstance& messageTemplate() { return m_messageTemplate; }
    // Sends the template with the fields the test has set, without going through logMessage.
    void sendTemplate() { m_reportHandler->reportMessage(m_messageTemplate); }
};

TEST(ReportHandlerTest, PrintsEachMessageAndCollectsItInOrder)
{
    ReportHandler handler(0);
    Reporter reporter("APPCONFIG", handler);
    AbsTime withText;
    withText.setFromText("2030-01-01T00:00:00.250Z");

    ::testing::internal::CaptureStdout();
    reporter.log(MessageInstance::SEVERITY_ERROR, "first");
    reporter.log(MessageInstance::SEVERITY_WARNING, "second");
    // The .6 is carried up to the next whole second, so this time prints as 00:00:01Z, while the
    // time set from text below keeps its .250.
    reporter.log(MessageInstance::SEVERITY_INFO, "third", AbsTime(946728000.6));
    reporter.log(MessageInstance::SEVERITY_FATAL, "fourth", withText);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[ERROR]   <APPCONFIG>  first \n"
              "[WARNING] <APPCONFIG>  second \n"
              "[INFO]    <APPCONFIG> 2030-01-01T00:00:01Z third \n"
              "[FATAL]   <APPCONFIG> 2030-01-01T00:00:00.250Z fourth \n");

    // In the log a time that is set ends with a blank, which belongs to the expected value.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"module": "APPCONFIG", "severity": "ERROR", "text": "first", "time": ""},
        {"module": "APPCONFIG", "severity": "WARNING", "text": "second", "time": ""},
        {"module": "APPCONFIG", "severity": "INFO", "text": "third", "time": "2030-01-01T00:00:01Z "},
        {"module": "APPCONFIG", "severity": "FATAL", "text": "fourth", "time": "2030-01-01T00:00:00.250Z "}
    ])");
    EXPECT_EQ(handler.getErrorJson(), expected);
    // The read above emptied the log.
    EXPECT_EQ(handler.getErrorJson(), nlohmann::json::array());
}

TEST(ReportHandlerTest, ResetTemplatePrintsAsInfo)
{
    ReportHandler handler(0);
    Reporter reporter("SKIFF", handler);
    // This severity must not outlive the reset: the message sent afterwards prints as [INFO]
    // though no severity is set again.
    reporter.messageTemplate().severity = MessageInstance::SEVERITY_ERROR;
    reporter.messageTemplate().text = "old";
    reporter.messageTemplate().reset();
    reporter.messageTemplate().module = reporter.entry();
    reporter.messageTemplate().text = "after reset";

    ::testing::internal::CaptureStdout();
    reporter.sendTemplate();
    // Keeps the module assigned above, so the second line still names SKIFF.
    reporter.messageTemplate().setInfoMessage(AbsTime(0.0), "info");
    reporter.sendTemplate();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[INFO]    <SKIFF>  after reset \n[INFO]    <SKIFF>  info \n");
    EXPECT_EQ(reporter.messageTemplate().severity, MessageInstance::SEVERITY_INFO);
}

TEST(ReportHandlerTest, SeverityOutsideTheTableIsClamped)
{
    ReportHandler handler(0);
    Reporter reporter("ISE", handler);
    ::testing::internal::CaptureStdout();
    // -7 falls to the lowest entry, whose name is empty, and 1000 to the highest, INFO. The
    // bracketed name is padded to ten columns, so "[]" is followed by eight blanks and "[INFO]" by
    // four.
    reporter.log(-7, "low");
    reporter.log(1000, "high");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[]        <ISE>  low \n[INFO]    <ISE>  high \n");
    const nlohmann::json log = handler.getErrorJson();
    EXPECT_EQ(log[0]["severity"], "");
    EXPECT_EQ(log[1]["severity"], "INFO");
}

TEST(ReportHandlerTest, InvalidUtf8IsReplacedInTheJsonLog)
{
    ReportHandler handler(0);
    Reporter reporter("AGE", handler);
    ::testing::internal::CaptureStdout();
    reporter.log(MessageInstance::SEVERITY_WARNING, "bad \xff\xfe byte, good \xc3\xa9");
    ::testing::internal::GetCapturedStdout();

    const nlohmann::json log = handler.getErrorJson();
    // Two invalid bytes give two replacement characters (EF BF BD each); the valid two-byte letter
    // stays as it was.
    EXPECT_EQ(log[0]["text"], "bad \xef\xbf\xbd\xef\xbf\xbd byte, good \xc3\xa9");
    // The library's dump throws on invalid UTF-8 by default, so the text has to be repaired before
    // it enters the log.
    EXPECT_NO_THROW(log.dump());
}

TEST(ReportHandlerTest, WritesTheLogToAFileAndEmptiesIt)
{
    const std::string path = testFolder() + "/report_handler_log.json";
    ReportHandler handler(0);
    Reporter reporter("AGE", handler);
    ::testing::internal::CaptureStdout();
    reporter.log(MessageInstance::SEVERITY_INFO, "caf\xc3\xa9");
    ::testing::internal::GetCapturedStdout();

    // The answer is compact while the file is indented by four and ends with a newline. The
    // literal is split because a raw string would not turn \xc3\xa9 into bytes.
    EXPECT_EQ(handler.writeJsonOutput(path),
              R"([{"module":"AGE","severity":"INFO","text":"caf)" "\xc3\xa9" R"(","time":""}])");
    EXPECT_EQ(fileContents(path), "[\n"
                              "    {\n"
                              "        \"module\": \"AGE\",\n"
                              "        \"severity\": \"INFO\",\n"
                              "        \"text\": \"caf\xc3\xa9\",\n"
                              "        \"time\": \"\"\n"
                              "    }\n"
                              "]\n");

    // The second write replaces the file's content instead of appending to it.
    EXPECT_EQ(handler.writeJsonOutput(path), "[]");
    EXPECT_EQ(fileContents(path), "[]\n");
}

// A file that cannot be written whole is named with the reason, printed and in the log that the
// writing emptied; the compact text of the messages is answered all the same. A folder of the
// name and a device stay as they are.
TEST(ReportHandlerTest, AnUnwritableFileIsNamedWithTheReasonInTheLogItEmptied)
{
    const std::string folder = testFolder() + "/report_handler_folder";
    std::filesystem::create_directories(folder);
    // The device /dev/full can be opened but refuses the data, so that failure shows up only when
    // writing or flushing, unlike the missing folder.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {testFolder() + "/no_such_dir/log.json", "No such file or directory"},
        {folder, "a folder, not a file"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& testCase : cases) {
        // A new handler per case keeps one case's error entry out of the next one's log.
        ReportHandler handler(0);
        Reporter reporter("AGE", handler);
        ::testing::internal::CaptureStdout();
        reporter.log(MessageInstance::SEVERITY_ERROR, "kept");
        EXPECT_EQ(handler.writeJsonOutput(testCase.path),
                  R"([{"module":"AGE","severity":"ERROR","text":"kept","time":""}])");
        const std::string printed = ::testing::internal::GetCapturedStdout();
        const std::string error = "Cannot write log file " + testCase.path + ": " + testCase.reason;
        // The error is logged under SKIFF, not under the reporter's AGE, and "kept" is gone. The
        // inner list of pairs becomes one object, so this is an array of one entry.
        EXPECT_EQ(handler.getErrorJson(),
                  nlohmann::json::array({{{"module", "SKIFF"}, {"severity", "ERROR"}, {"text", error}, {"time", ""}}}));
        // Searched for, not compared whole, since the line of "kept" was captured too.
        EXPECT_NE(printed.find("[ERROR]   <SKIFF>  " + error + " \n"), std::string::npos) << printed;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(ReportHandlerTest, HelpersWithTheSameNameShareOneModule)
{
    ReportHandler handler(0);
    Reporter first("APPCONFIG", handler);
    Reporter second("APPCONFIG", handler);
    Reporter other("SKIFF", handler);
    // Compares addresses: helpers of one name must point at the same entry, not at equal copies.
    EXPECT_EQ(first.entry(), second.entry());
    EXPECT_NE(first.entry(), other.entry());
    EXPECT_TRUE(first.entry()->second.registered);
}

} // namespace
