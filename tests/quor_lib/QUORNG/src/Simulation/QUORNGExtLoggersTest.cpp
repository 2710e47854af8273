/*
 * Registers two recording loggers with the shared instance, sends one message for each severity
 * from 0 to 6, and compares what both received. An entry joins level, text, flag and whole
 * seconds, so one comparison covers all four arguments.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QUORNGExtLoggers.h"
#include "TimelineExecutor.h"

using quorng::QUORNGExtLoggers;

namespace {

class RecordingLogger : public quorng::ILogger {
public:
    void log(quorng::LogLevel_t level, const char* text, int flag, double dateTime) override
    {
        entries.push_back(std::to_string(level) + " " + text + " " + std::to_string(flag) + " " +
                          std::to_string(static_cast<int>(dateTime)));
    }
    std::vector<std::string> entries;
};

TEST(QUORNGExtLoggersTest, EngineSeveritiesReachEveryLoggerAsLevels)
{
    RecordingLogger first;
    RecordingLogger second;
    QUORNGExtLoggers* loggers = QUORNGExtLoggers::Instance();
    loggers->addExtLogger(&first);
    loggers->addExtLogger(&second);
    TECurrentDateTime = 1234.0;
    char text[] = "50% done";
    for (int severity = 0; severity <= 6; severity++) {
        QUORNGExtLoggers::logMessages(static_cast<QUORErrorSeverity_t>(severity), text);
    }
    // A null text must add no entry: the expected list has seven, one for each severity.
    QUORNGExtLoggers::logMessages(QUOR_ERROR, nullptr);
    // The loggers live on this test's stack while the instance is shared, so they have to be
    // unregistered before the test returns.
    loggers->removeExtLoggers();
    TECurrentDateTime = 0.0;

    const std::vector<std::string> expected = {"1 50% done 1 1234", "1 50% done 1 1234", "1 50% done 1 1234",
                                               "2 50% done 1 1234", "3 50% done 1 1234", "4 50% done 1 1234",
                                               "1 50% done 1 1234"};
    EXPECT_EQ(first.entries, expected);
    EXPECT_EQ(second.entries, expected);
}

}  // namespace
