// Common set-up of the toolkit tests: every test starts with the error action RETURN, error
// output discarded, no error pending and no kernel loaded, and leaves the toolkit that way.
#ifndef SPICE_TEST_SUPPORT_H
#define SPICE_TEST_SUPPORT_H

#include "ErrorSubsystem.h"
#include "KernelLoader.h"
#include "SpiceUsr.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFolder.h"

// The folder of the real kernels.
const std::string kKernels = QUOR_KERNELS_DIR;

// The data lines of a reference table in tests/spice/data, without blank lines and "#"
// comments. A missing table gives no lines; callers check how many rows they read.
inline std::vector<std::string> referenceTableLines(const std::string &name)
{
    std::ifstream table(std::string(QUOR_TEST_DATA_DIR) + "/spice/data/" + name);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(table, line)) {
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { resetToolkit(); }
    void TearDown() override { resetToolkit(); }

    static void resetToolkit() { spice::resetToolkitQuietly(); }

    static std::string shortMessage()
    {
        char text[26] = "";
        getmsg_c("SHORT", sizeof text, text);
        return text;
    }

    static std::string longMessage()
    {
        char text[1841] = "";
        getmsg_c("LONG", sizeof text, text);
        return text;
    }

    // The test's folder, with a closing slash.
    static std::string tempFolder() { return testFolder() + "/"; }

    // Writes a file under the test's temporary folder and answers its path.
    static std::string writeFile(const std::string &name, const std::string &content)
    {
        const std::string path = tempFolder() + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The path of a real kernel; empty when the kernels folder is missing.
    static std::string kernel(const std::string &name)
    {
        const std::string path = std::string(QUOR_KERNELS_DIR) + "/" + name;
        return std::ifstream(path).good() ? path : std::string();
    }

    static std::string fileText(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

#endif
