// A copy of the hand-written session scenario (or of another scenario folder of the checkout)
// in the test's folder, so that a test can break one of its files without touching the others.
#ifndef SESSION_SCENARIO_H
#define SESSION_SCENARIO_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "NormalisedRunText.h"
#include "RunOutputFiles.h"
#include "SessionExports.h"
#include "TestFolder.h"

class SessionScenario {
public:
    // The folder is relative to the tests folder: the bundled demo is "../demo/scenario". The
    // copy is named "scenario" in the test's folder; a test that needs two copies at once gives
    // the second a name of its own.
    explicit SessionScenario(const std::string& source = "session/driver/data/scenario",
                             const std::string& copyName = "")
    {
        std::string name = copyName.empty() ? "scenario" : copyName;
        for (char& character : name) {
            if (character == '/') {
                character = '_';
            }
        }
        root_ = std::filesystem::path(testFolder()) / name;
        std::filesystem::remove_all(root_);
        std::filesystem::copy(std::filesystem::path(QUOR_TEST_DATA_DIR) / source, root_,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root_ / "OUTPUT");
    }

    std::string root() const { return root_.string(); }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    std::string read(const std::string& relative) const
    {
        std::ifstream in(root_ / relative);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(root_ / relative, std::ios::trunc) << text;
    }

    // Empties the OUTPUT folder.
    void clearOutputs() const
    {
        std::filesystem::remove_all(root_ / "OUTPUT");
        std::filesystem::create_directories(root_ / "OUTPUT");
    }

    // The texts of the files under OUTPUT, by their names there, without what differs from run to
    // run (normalisedRunText).
    std::map<std::string, std::string> normalisedOutputs() const
    {
        std::map<std::string, std::string> texts;
        for (const std::string& name : runOutputFilesUnder(root_ / "OUTPUT")) {
            texts[name] = normalisedRunText(read("OUTPUT/" + name), root());
        }
        return texts;
    }

    // Where the report files (".out") under OUTPUT first differ from the expected ones under the
    // copy's folder expected, which hold them as normalisedOutputs gives them; empty when they agree.
    std::string reportFilesDifference() const
    {
        std::map<std::string, std::string> written;
        for (const auto& [name, text] : normalisedOutputs()) {
            if (std::filesystem::path(name).extension() == ".out") {
                written[name] = text;
            }
        }
        std::map<std::string, std::string> expected;
        for (const std::string& name : runOutputFilesUnder(root_ / "expected")) {
            expected[name] = read("expected/" + name);
        }
        return runOutputsFirstDifference(written, expected);
    }

    // Replaces the first occurrence of a text in a file.
    void replace(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::string text = read(relative);
        const std::size_t found = text.find(from);
        ASSERT_NE(found, std::string::npos) << from;
        write(relative, text.replace(found, from.size(), to));
    }

    // Runs the copy's whole session through the exported functions (sgi_init, sgi_executeTimeline,
    // sgi_writeOutputTimeline into OUTPUT/segments.*, sgi_close) and expects it to complete: every
    // call answers success, and the runtime error file OUTPUT/runtime_errors.log names no internal
    // error. Answers the answer of sgi_executeTimeline.
    nlohmann::json runToCompletion() const
    {
        const nlohmann::json init = nlohmann::json::parse(sgi_init(root().c_str(), path("session.json").c_str()));
        EXPECT_TRUE(init["isSuccessfull"]) << init.dump();
        const nlohmann::json run = nlohmann::json::parse(sgi_executeTimeline());
        EXPECT_TRUE(run["isSuccessfull"]) << run.dump();
        const nlohmann::json written = nlohmann::json::parse(
            sgi_writeOutputTimeline(path("OUTPUT/segments.json").c_str(), path("OUTPUT/segments.txt").c_str()));
        EXPECT_TRUE(written["isSuccessfull"]) << written.dump();
        EXPECT_EQ(sgi_close(), 0);
        const std::string messages = read("OUTPUT/runtime_errors.log");
        EXPECT_EQ(messages.find("internal error"), std::string::npos) << messages;
        return run;
    }

private:
    std::filesystem::path root_;
};

#endif
