// Report files on a full disk: each that the run cuts short is an Error of the call that finished
// it with the reason of the write that failed, "No space left on device", also where that write
// left nothing in the stream's buffer for the close to fail on. The report folder is a small tmpfs
// that a child process mounts in a mount namespace of its own, where the system lets it; the test
// is skipped otherwise.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "BusyRunScenario.h"
#include "ForkedCalls.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SmallFileSystem.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The busy run writes every report file; with no free block or one it cuts most of them, with 64 a
// few of the engine core's late in the run, after their last write that failed. With 6 it also cuts
// the extension layer's mode_ms_changes_<EXP>.out files, which are closed after the cut
// mode_ms_changes.out was removed and left room, so that their closes write what their streams
// still held. Each file cut short is named once by an Error of the run with the reason of the full
// disk (that of its write that failed), never "Input/output error".
TEST(ReportFilesOnAFullDiskTest, EveryReportFileCutShortTellsTheReasonOfItsFailedWrite)
{
    const struct {
        long freeBlocks;
        const char* cutFile;  // one of the files cut short
    } cases[] = {{0, "modes.out"}, {1, "modes.out"}, {6, "mode_ms_changes_EXP_07.out"}, {64, "timeline.out"}};
    const fs::path root = fs::path(testFolder()) / "busy";
    busyrun::writeScenario(root, fs::path(QUOR_TEST_DATA_DIR) / "../demo/scenario");
    const std::string prefix = "Cannot write report file " + (root / "OUTPUT/.//").string();
    const std::string reason = std::string(": ") + std::strerror(ENOSPC);
    for (const auto& row : cases) {
        const long freeBlocks = row.freeBlocks;
        const ForkedCalls run = runForkedCalls(
            [&](const ForkedLineSender& send) {
                const std::string notMade = mountSmallFileSystem((root / "OUTPUT").string(), "size=1m", freeBlocks);
                send(notMade);
                if (notMade.empty()) {
                    send(sgi_init(root.c_str(), (root / "session.json").c_str()));
                    send(sgi_executeTimeline());
                    sgi_close();
                }
            },
            120);
        ASSERT_EQ(run.ending, "exit status 0") << freeBlocks;
        ASSERT_FALSE(run.lines.empty()) << freeBlocks;
        if (run.lines[0].rfind(kNoFileSystem, 0) == 0) {
            GTEST_SKIP() << run.lines[0];
        }
        ASSERT_EQ(run.lines.size(), 3u) << freeBlocks << ": " << run.lines[0];
        std::set<std::string> cut;
        for (const std::string& error : answerTexts(json::parse(run.lines[2]), "ERROR")) {
            if (error.rfind(prefix, 0) == 0) {
                const std::size_t nameEnd = error.find(": ", prefix.size());
                EXPECT_EQ(error.substr(nameEnd), reason) << freeBlocks << ": " << error;
                EXPECT_TRUE(cut.insert(error.substr(prefix.size(), nameEnd - prefix.size())).second) << error;
            }
        }
        EXPECT_GE(cut.size(), 4u) << freeBlocks;
        EXPECT_EQ(cut.count(row.cutFile), 1u) << freeBlocks;
    }
}

}  // namespace
