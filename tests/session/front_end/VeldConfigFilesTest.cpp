/*
 * Checks how VeldConfig loads SPICE kernels and reads whole text files, using small files written
 * into the test's folder. Each outcome is observed from outside: the return value, the captured
 * standard output and the variables in the toolkit's kernel pool. Paths passed to load() collect
 * in m_loaded, which TearDown walks to unload them before the base fixture restores the error
 * state.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "ToolkitState.h"
#include "VeldConfig.h"

namespace {

class VeldConfigFilesTest : public ToolkitStateTest {
protected:
    void TearDown() override
    {
        // The kernel pool belongs to the whole process, so a kernel left loaded would show its
        // variables to later tests. Paths that never loaded, or that a test has already unloaded,
        // are harmless here: unload_c ignores a file that is not loaded.
        for (const std::string& path : m_loaded) {
            unload_c(path.c_str());
        }
        ToolkitStateTest::TearDown();
    }

    // A file of the test's folder, written with the content.
    static std::string writeFile(const std::string& name, const std::string& content)
    {
        const std::string path = testFolder() + "/" + name;
        // Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end
        // of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Loads through the configuration, remembering the paths for the clean-up; the answer
    // and what was printed.
    std::pair<int, std::string> load(const std::vector<std::filesystem::path>& kernels)
    {
        for (const auto& kernel : kernels) {
            m_loaded.push_back(kernel.string());
        }
        ::testing::internal::CaptureStdout();
        const int answer = VeldConfig::loadSpiceKernerls(kernels);
        return {answer, ::testing::internal::GetCapturedStdout()};
    }

    // The first number of a pool variable, or -1.0 when it does not exist. The kernels here assign
    // positive numbers only, so -1.0 cannot be a real value.
    static double poolValue(const char* name)
    {
        SpiceInt count = 0;
        double value = 0.0;
        SpiceBoolean found = SPICEFALSE;
        gdpool_c(name, 0, 1, &count, &value, &found);
        return found ? value : -1.0;
    }

    std::vector<std::string> m_loaded;
};

TEST_F(VeldConfigFilesTest, KernelsAreLoadedInListOrderUnderTheirOwnPath)
{
    // Both kernels assign FRONT_END_ORDER and the later load overwrites the earlier, so reading 2
    // proves the list order. FRONT_END_A exists in the first kernel alone and shows when that one
    // is gone.
    const std::string first = writeFile("first.tk", "KPL/PCK\n\\begindata\nFRONT_END_ORDER = 1\nFRONT_END_A = 1\n");
    const std::string second = writeFile("second.tk", "KPL/PCK\n\\begindata\nFRONT_END_ORDER = 2\n");

    EXPECT_EQ(load({first, second}), std::make_pair(0, std::string()));
    EXPECT_EQ(poolValue("FRONT_END_ORDER"), 2.0);

    // The toolkit knows the kernel by the exact text given: unloading it by that text
    // removes its variables.
    unload_c(second.c_str());
    EXPECT_EQ(poolValue("FRONT_END_ORDER"), 1.0);
    unload_c(first.c_str());
    EXPECT_EQ(poolValue("FRONT_END_A"), -1.0);

    EXPECT_EQ(load({}), std::make_pair(0, std::string()));
}

TEST_F(VeldConfigFilesTest, KernelThatFailsIsReportedAndTheRestIsStillLoaded)
{
    // Under the default action a failing kernel would end the process.
    char action[] = "ABORT";
    erract_c("SET", sizeof action, action);

    const std::string missing = testFolder() + "/missing.bsp";
    // The parenthesis is never closed, so this file exists but cannot be parsed, a different
    // failure from the missing one. The good kernel comes last, so its value 3 can appear only if
    // loading goes on after both failures.
    const std::string broken = writeFile("broken.tk", "KPL/PCK\n\\begindata\nFRONT_END_B = ( 1\n");
    const std::string good = writeFile("good.tk", "KPL/PCK\n\\begindata\nFRONT_END_C = 3\n");

    const auto [answer, printed] = load({missing, broken, good});
    EXPECT_EQ(answer, -1);
    EXPECT_NE(printed.find("ERROR - Cannot load SPICE kernel: " + missing + " (SPICE("), std::string::npos) << printed;
    EXPECT_NE(printed.find("ERROR - Cannot load SPICE kernel: " + broken + " (SPICE("), std::string::npos) << printed;
    EXPECT_EQ(printed.find(good), std::string::npos);
    EXPECT_EQ(poolValue("FRONT_END_C"), 3.0);
    // With the action RETURN, a pending error makes most toolkit calls return at once, so it must
    // be cleared before the caller goes on.
    EXPECT_FALSE(failed_c());

    char actionNow[16] = "";
    erract_c("GET", sizeof actionNow, actionNow);
    EXPECT_STREQ(actionNow, "RETURN");
}

TEST_F(VeldConfigFilesTest, TextFilesAreReadWhole)
{
    // The explicit length of 29 is needed because a string built from the bare literal would stop
    // at the NUL, after 17 characters.
    const std::string content = std::string("line one\nline two\0after a NUL", 29);
    const std::string path = writeFile("text.xml", content);

    std::unique_ptr<char[]> text(VeldConfig::loadTextFromFile(path));
    ASSERT_NE(text, nullptr);
    // Compares 30 bytes, the 29 of the content and the terminator added behind them.
    EXPECT_EQ(std::string(text.get(), content.size() + 1), content + '\0');

    std::unique_ptr<char[]> empty(VeldConfig::loadTextFromFile(writeFile("empty.xml", "")));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');

    ::testing::internal::CaptureStdout();
    // An empty path counts as an empty text without any message, unlike a path that names
    // something unreadable.
    std::unique_ptr<char[]> noPath(VeldConfig::loadTextFromFile(""));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(noPath, nullptr);
    EXPECT_EQ(noPath[0], '\0');
}

// The line "Error in reading the file: " is followed by the reason, the system's or what the name
// is instead of a file.
TEST_F(VeldConfigFilesTest, FilesThatCannotBeReadGiveTheMessageWithTheReasonAndNull)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {testFolder() + "/missing.xml", "No such file or directory"},
        {testFolder(), "a folder, not a file"},
        {"/dev/null", "a character device, not a file"},
    };
    for (const auto& [path, reason] : cases) {
        ::testing::internal::CaptureStdout();
        std::unique_ptr<char[]> text(VeldConfig::loadTextFromFile(path));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Error in reading the file: " + path + "\nCannot read file " + path + ": " + reason + "\n");
        EXPECT_EQ(text, nullptr) << path;
    }
}

} // namespace
