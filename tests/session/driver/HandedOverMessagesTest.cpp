// What a host of the session (SessionHost.h) is handed of the library's messages, against what the
// same run wrote: the messages handed over for each destination, in order, are byte for byte the
// runtime error file, the standard output and the standard error of the run, and each message's
// fields, written again in its form, give its bytes. Generated scenarios with fixed seeds, and
// scenarios whose runs write engine messages to both streams: a timeline with Errors and the
// executor's Warnings, a description that fails, a units table that cannot be loaded, a runtime
// error file that cannot be made. A host that takes the printed messages (handedOver) gets the same
// messages while the library prints none. What another program does to the runtime error file
// during a call (empties it, overwrites it, cuts it short) changes nothing handed over. Each run is
// a child process whose standard output and error go to files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedCalls.h"
#include "RecordingHost.h"
#include "ScenarioGenerator.h"
#include "SessionExports.h"
#include "SessionScenario.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void replaceIn(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = fileText(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

json messageJson(const RecordedMessage& message)
{
    return {{"form", static_cast<int>(message.form)},
            {"destination", static_cast<int>(message.destination)},
            {"fallBack", message.fallBack},
            {"module", message.module},
            {"severity", message.severity},
            {"text", message.text},
            {"time", message.time},
            {"file", message.file},
            {"line", message.line},
            {"context", message.context},
            {"copy", message.copy},
            {"written", message.written}};
}

RecordedMessage messageOf(const json& kept)
{
    RecordedMessage message;
    message.form = static_cast<MessageForm>(kept["form"].get<int>());
    message.destination = static_cast<MessageDestination>(kept["destination"].get<int>());
    message.fallBack = kept["fallBack"];
    message.module = kept["module"];
    message.severity = kept["severity"];
    message.text = kept["text"];
    message.time = kept["time"];
    message.file = kept["file"];
    message.line = kept["line"];
    message.context = kept["context"].get<std::vector<std::string>>();
    message.copy = kept["copy"];
    message.written = kept["written"];
    return message;
}

// One session of the scenario with a recording host, as a child process.
struct RecordedRun {
    std::vector<RecordedMessage> messages;
    std::string runtimeErrors;
    std::string printed;
    std::string printedOnError;
};

// What the host does when it is handed the message of the number (from 1), with the runtime error
// file's path: another program's doing in the middle of a call.
using HostStop = std::function<void(std::size_t number, const fs::path& runtimeErrorFile)>;

RecordedRun runRecorded(const fs::path& root, const fs::path& runtimeErrorFile, PrintedMessages printed,
                        const HostStop& stop = nullptr)
{
    const fs::path out = root / "printed.txt";
    const fs::path err = root / "printed_on_error.txt";
    fs::remove(runtimeErrorFile);
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFile, STDOUT_FILENO);
            dup2(errFile, STDERR_FILENO);
            RecordingHost host;
            if (stop) {
                host.onMessage = [&](std::size_t number) { stop(number, runtimeErrorFile); };
            }
            setSessionHost(&host, printed);
            const std::string init = sgi_init(root.c_str(), (root / "session.json").c_str());
            if (init.find("\"isSuccessfull\":true") != std::string::npos) {
                sgi_executeTimeline();
                sgi_writeOutputTimeline((root / "OUTPUT/segments.json").c_str(),
                                        (root / "OUTPUT/segments.txt").c_str());
            }
            sgi_close();
            setSessionHost(nullptr, PrintedMessages::printed);
            std::fflush(stdout);
            for (const RecordedMessage& message : host.messages) {
                send(messageJson(message).dump());
            }
        },
        120);
    EXPECT_EQ(run.ending, "exit status 0");
    RecordedRun recorded;
    for (const std::string& line : run.lines) {
        recorded.messages.push_back(messageOf(json::parse(line)));
    }
    recorded.runtimeErrors = fileText(runtimeErrorFile);
    recorded.printed = fileText(out);
    recorded.printedOnError = fileText(err);
    return recorded;
}

std::string writtenTo(const std::vector<RecordedMessage>& messages, MessageDestination destination)
{
    std::string text;
    for (const RecordedMessage& message : messages) {
        if (message.destination == destination) {
            text += message.written;
        }
    }
    return text;
}

// The run's files against what its host was handed.
void expectHandedOverAsWritten(const RecordedRun& run)
{
    EXPECT_EQ(writtenTo(run.messages, MessageDestination::runtimeErrorFile), run.runtimeErrors);
    EXPECT_EQ(writtenTo(run.messages, MessageDestination::standardOutput), run.printed);
    EXPECT_EQ(writtenTo(run.messages, MessageDestination::standardError), run.printedOnError);
    for (const RecordedMessage& message : run.messages) {
        EXPECT_TRUE(writtenAgainIsWritten(message)) << messageJson(message).dump();
    }
}

bool anyMessage(const RecordedRun& run, const std::function<bool(const RecordedMessage&)>& holds)
{
    for (const RecordedMessage& message : run.messages) {
        if (holds(message)) {
            return true;
        }
    }
    return false;
}

// The messages handed over, one a line, for a failure's report.
std::string handedOverText(const RecordedRun& run)
{
    std::string text;
    for (const RecordedMessage& message : run.messages) {
        text += messageJson(message).dump() + "\n";
    }
    return text;
}

fs::path generated(int seed, bool keepsStates, const std::string& name)
{
    const fs::path root = fs::path(testFolder()) / name;
    fs::remove_all(root);
    ScenarioGenerator(seed, keepsStates).write(root);
    return root;
}

TEST(HandedOverMessagesTest, TheMessagesOfGeneratedScenariosAreWhatTheirRunsWrote)
{
    for (const int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        for (const bool keepsStates : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (keepsStates ? " keeping states" : ""));
            const fs::path root = generated(seed, keepsStates, "seed");
            const RecordedRun run = runRecorded(root, root / "OUTPUT/runtime_errors.log", PrintedMessages::printed);
            ASSERT_FALSE(run.messages.empty());
            expectHandedOverAsWritten(run);
        }
    }
}

TEST(HandedOverMessagesTest, MessagesToBothStreamsAreWhatTheRunsWrote)
{
    // A timeline with undefined actions: the input reader's Errors with their file and line, the
    // executor's Warning with its Info, the session log's copies.
    const SessionScenario demo("../demo/scenario");
    replaceIn(demo.path("TIMELINE/demo.itl"), "1-Mar-2031_00:30:00 CAM * CAM_ON\n",
              "1-Mar-2031_00:30:00 CAM * CAM_ONX\n1-Mar-2031_00:30:00 CAM * CAM_ON%X\n");
    const RecordedRun errors =
        runRecorded(demo.root(), demo.path("OUTPUT/runtime_errors.log"), PrintedMessages::printed);
    expectHandedOverAsWritten(errors);
    EXPECT_TRUE(anyMessage(errors, [](const RecordedMessage& message) {
        return message.module == "InputReader" && message.severity == "ERROR" && message.line > 0 &&
               message.text == "Invalid action identifier CAM_ON%X" &&
               message.written.find("CAM_ON%%X") != std::string::npos;
    })) << handedOverText(errors);
    EXPECT_TRUE(anyMessage(errors, [](const RecordedMessage& message) {
        return message.module == "TimelineExecutor" && message.severity == "INFO";
    })) << handedOverText(errors);
    EXPECT_TRUE(anyMessage(errors, [](const RecordedMessage& message) { return message.copy; }))
        << handedOverText(errors);

    // A description that fails: its messages copied on standard output after the notice.
    const fs::path description = generated(1, false, "description");
    std::ofstream(description / "EDF/gen.edf", std::ios::app) << "Nonsense_keyword: 1\n";
    const RecordedRun failedDescription =
        runRecorded(description, description / "OUTPUT/runtime_errors.log", PrintedMessages::printed);
    expectHandedOverAsWritten(failedDescription);
    EXPECT_TRUE(anyMessage(failedDescription, [](const RecordedMessage& message) {
        return message.form == MessageForm::descriptionCopy && message.module == "DescriptionReader";
    })) << handedOverText(failedDescription);

    // A units table that cannot be loaded: the two-line notice on standard error, one message.
    const fs::path units = generated(1, false, "units");
    fs::remove(units / "CONFIG/units.def");
    const RecordedRun noUnits = runRecorded(units, units / "OUTPUT/runtime_errors.log", PrintedMessages::printed);
    expectHandedOverAsWritten(noUnits);
    EXPECT_TRUE(anyMessage(noUnits, [](const RecordedMessage& message) {
        return message.form == MessageForm::notice && message.destination == MessageDestination::standardError &&
               message.text.rfind("Invalid QUOR units definition file, file ", 0) == 0;
    })) << handedOverText(noUnits);

    // A runtime error file that cannot be made: the engine's messages on standard output.
    const fs::path unmade = generated(1, false, "unmade");
    std::ofstream(unmade / "EDF/gen.edf", std::ios::app) << "Nonsense_keyword: 1\n";
    replaceIn(unmade / "session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
              "\"runtimeErrorFilePath\": \"missing/runtime_errors.log\"");
    const RecordedRun onStandardOutput =
        runRecorded(unmade, unmade / "OUTPUT/missing/runtime_errors.log", PrintedMessages::printed);
    expectHandedOverAsWritten(onStandardOutput);
    EXPECT_TRUE(anyMessage(onStandardOutput, [](const RecordedMessage& message) {
        return message.form == MessageForm::engine && message.destination == MessageDestination::standardOutput;
    })) << handedOverText(onStandardOutput);
    EXPECT_TRUE(anyMessage(onStandardOutput, [](const RecordedMessage& message) {
        return message.form == MessageForm::notice &&
               message.text.rfind("Cannot create runtime error file ", 0) == 0;
    })) << handedOverText(onStandardOutput);
}

TEST(HandedOverMessagesTest, AHostThatTakesThePrintedMessagesGetsThemAllAndTheLibraryPrintsNone)
{
    const fs::path root = generated(1, false, "handed_over");
    std::ofstream(root / "EDF/gen.edf", std::ios::app) << "Nonsense_keyword: 1\n";
    const fs::path runtimeErrorFile = root / "OUTPUT/runtime_errors.log";
    const RecordedRun printed = runRecorded(root, runtimeErrorFile, PrintedMessages::printed);
    ASSERT_FALSE(printed.printed.empty());
    const RecordedRun handedOver = runRecorded(root, runtimeErrorFile, PrintedMessages::handedOver);
    EXPECT_EQ(handedOver.printed, "");
    EXPECT_EQ(handedOver.printedOnError, "");
    EXPECT_EQ(handedOver.runtimeErrors, printed.runtimeErrors);
    EXPECT_EQ(handedOver.messages, printed.messages);
}

TEST(HandedOverMessagesTest, WhatAnotherProgramDoesToTheRuntimeErrorFileChangesNothingHandedOver)
{
    const SessionScenario demo("../demo/scenario");
    replaceIn(demo.path("TIMELINE/demo.itl"), "1-Mar-2031_00:30:00 CAM * CAM_ON\n",
              "1-Mar-2031_00:30:00 CAM * CAM_ONX\n");
    const fs::path runtimeErrorFile = demo.path("OUTPUT/runtime_errors.log");
    const RecordedRun plain = runRecorded(demo.root(), runtimeErrorFile, PrintedMessages::printed);
    std::size_t inTheFile = 0;
    for (const RecordedMessage& message : plain.messages) {
        inTheFile += message.destination == MessageDestination::runtimeErrorFile;
    }
    ASSERT_GE(inTheFile, 3u) << handedOverText(plain);
    const std::size_t stopAt = plain.messages.size() / 2;
    struct Doing {
        const char* what;
        std::function<void(const fs::path&)> doIt;
    };
    for (const Doing& doing :
         {Doing{"emptied", [](const fs::path& file) {
                    std::error_code ignored;
                    fs::resize_file(file, 0, ignored);
                }},
          Doing{"overwritten",
                [](const fs::path& file) {
                    std::ofstream(file, std::ios::trunc) << "TimelineExecutor: Fatal: written by another program\n";
                }},
          Doing{"cut short", [](const fs::path& file) {
                    std::error_code ignored;
                    fs::resize_file(file, fs::file_size(file, ignored) / 2, ignored);
                }}}) {
        SCOPED_TRACE(doing.what);
        const RecordedRun changed =
            runRecorded(demo.root(), runtimeErrorFile, PrintedMessages::printed,
                        [&](std::size_t number, const fs::path& file) {
                            if (number == stopAt) {
                                doing.doIt(file);
                            }
                        });
        EXPECT_EQ(changed.messages, plain.messages);
        EXPECT_EQ(changed.printed, plain.printed);
    }
}

}  // namespace
