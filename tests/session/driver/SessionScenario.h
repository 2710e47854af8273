// A copy of the hand-written session scenario in a scratch directory, so that a test can
// break one of its files without touching the others.
#ifndef SESSION_SCENARIO_H
#define SESSION_SCENARIO_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "ScratchDirectory.h"

class SessionScenario {
public:
    SessionScenario()
    {
        static ScratchDirectory scratch("quor_session_");
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& character : name) {
            if (character == '/') {
                character = '_';
            }
        }
        root_ = std::filesystem::path(scratch.path()) / name;
        std::filesystem::remove_all(root_);
        std::filesystem::copy(std::filesystem::path(QUOR_TEST_DATA_DIR) / "session/driver/data/scenario", root_,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root_ / "OUTPUT");
    }

    std::string root() const { return root_.string(); }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    void write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(root_ / relative, std::ios::trunc) << text;
    }

    // Replaces the first occurrence of a text in a file.
    void replace(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::ifstream in(root_ / relative);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t found = text.find(from);
        ASSERT_NE(found, std::string::npos) << from;
        write(relative, text.replace(found, from.size(), to));
    }

private:
    std::filesystem::path root_;
};

#endif
