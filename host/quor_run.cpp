// quor-run: runs one instrument-simulation session of the library on a scenario directory and
// writes its output segment timeline (JSON and text summary) and its session log into an output
// directory, through the library's exported functions only.
//
//   quor-run <scenario root> <session file> <output directory>
//
// Exit status: 0 when every call succeeded, 1 when one answered failure (the session is still
// closed and its log written), 2 on wrong usage.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "SessionExports.h"

namespace {

const int PHASES = 5;

// Prints the progress line of a phase and the messages of its answer; true on success.
bool reportPhase(int phase, const std::string& name, const char* answerText)
{
    nlohmann::json answer = nlohmann::json::parse(answerText != nullptr ? answerText : "", nullptr, false);
    const bool success = answer.is_object() && answer.value("isSuccessfull", false);
    std::cout << "[" << phase << "/" << PHASES << "] " << name << ": " << (success ? "ok" : "failed") << '\n';
    if (answer.is_object() && answer.contains("log") && answer["log"].is_array()) {
        for (const nlohmann::json& entry : answer["log"]) {
            std::cout << "      [" << entry.value("severity", "") << "] <" << entry.value("module", "") << "> "
                      << entry.value("text", "") << '\n';
        }
    }
    return success;
}

void reportDone(int phase, const std::string& name)
{
    std::cout << "[" << phase << "/" << PHASES << "] " << name << ": ok" << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "quor-run")
                  << " <scenario root> <session file> <output directory>" << std::endl;
        return 2;
    }
    const std::filesystem::path outputDirectory = argv[3];
    std::error_code createError;
    std::filesystem::create_directories(outputDirectory, createError);
    const std::string jsonPath = (outputDirectory / "segment_timeline.json").string();
    const std::string textPath = (outputDirectory / "segment_timeline.txt").string();
    const std::string logPath = (outputDirectory / "session_log.json").string();

    bool success = reportPhase(1, "init", sgi_init(argv[1], argv[2]));
    if (success) {
        success = reportPhase(2, "execute timeline", sgi_executeTimeline());
    }
    if (success) {
        success = reportPhase(3, "write output timeline", sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str()));
    }
    sgi_writeJsonLog(logPath.c_str());
    reportDone(4, "write log");
    sgi_close();
    reportDone(5, "close");

    std::cout << "written:" << '\n';
    for (const std::string& path : {jsonPath, textPath, logPath}) {
        if (std::filesystem::exists(path)) {
            std::cout << "  " << path << '\n';
        }
    }
    std::cout.flush();
    return success ? 0 : 1;
}
