// The files a session wrote and where two of their texts differ, for the tests that compare a
// session's outputs with expected files or with those of another session.
#ifndef RUN_OUTPUT_FILES_H
#define RUN_OUTPUT_FILES_H

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

// The files under a directory, relative to it.
inline std::set<std::string> runOutputFilesUnder(const std::filesystem::path& directory)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            files.insert(std::filesystem::relative(entry.path(), directory).generic_string());
        }
    }
    return files;
}

// Where two texts first differ: the line number and both lines.
inline std::string runOutputFirstDifference(const std::string& actual, const std::string& expected)
{
    size_t start = 0;
    int line = 1;
    while (true) {
        const size_t actualEnd = std::min(actual.find('\n', start), actual.size());
        const size_t expectedEnd = std::min(expected.find('\n', start), expected.size());
        const std::string actualLine = start < actual.size() ? actual.substr(start, actualEnd - start) : "<end>";
        const std::string expectedLine =
            start < expected.size() ? expected.substr(start, expectedEnd - start) : "<end>";
        if (actualLine != expectedLine || actualEnd != expectedEnd) {
            return "line " + std::to_string(line) + ":\n  written:  " + actualLine + "\n  expected: " + expectedLine;
        }
        start = actualEnd + 1;
        line++;
    }
}

// Where the texts a run wrote (by file name) first differ from those expected: a file missing, the
// first differing line of a file, or files that were not expected; empty when they agree.
inline std::string runOutputsFirstDifference(const std::map<std::string, std::string>& written,
                                             const std::map<std::string, std::string>& expected)
{
    for (const auto& [name, text] : expected) {
        const auto found = written.find(name);
        if (found == written.end()) {
            return name + " not written";
        }
        if (found->second != text) {
            return name + ", " + runOutputFirstDifference(found->second, text);
        }
    }
    return written.size() == expected.size() ? "" : "other files written";
}

#endif
