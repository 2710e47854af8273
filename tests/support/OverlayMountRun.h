// Calls made in a child process (ForkedCalls.h) that sees an overlay mount on a folder, in a mount
// namespace of its own, as a container sees its root and temporary folder: the file system tells
// no file handle there. The folder's files are either made anew on the mount (each file born on
// its upper layer) or left in its lower layer (the mount copies a file up, born anew, when it is
// renamed, linked or written). The layers lie on a tmpfs of the child's own, since an overlay
// mount takes no upper layer on an overlay mount (where the folder itself may lie). Where the
// child may not make the mounts (no capability to make a namespace or mount, no overlay in the
// kernel), the run tells why and makes no call; the folder is left as it was either way.
#ifndef OVERLAY_MOUNT_RUN_H
#define OVERLAY_MOUNT_RUN_H

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "ForkedCalls.h"
#include "SmallFileSystem.h"

enum class OverlayFiles { madeOnTheMount, inTheLowerLayer };

struct OverlayMountRun {
    // Why the child could not make the mounts; empty when it made them.
    std::string notMounted;
    // The run of the calls, as runForkedCalls tells it.
    ForkedCalls calls;
};

// Makes the mounts in the child; the reason why not, or empty.
inline std::string mountOverlayOn(const std::string& folder, OverlayFiles files)
{
    namespace fs = std::filesystem;
    const fs::copy_options copying = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    const std::string layers = folder + ".layers";
    std::error_code error;
    if (!fs::create_directories(layers, error) && error) {
        return error.message();
    }
    if (const int mountError = mountOwnTmpfs(layers, nullptr)) {
        return std::strerror(mountError);
    }
    fs::copy(folder, layers + "/files", copying, error);
    for (const char* layer : {"/upper", "/work", "/empty"}) {
        if (!error) {
            fs::create_directory(layers + layer, error);
        }
    }
    if (error) {
        return error.message();
    }
    const std::string lower = layers + (files == OverlayFiles::inTheLowerLayer ? "/files" : "/empty");
    const std::string options = "lowerdir=" + lower + ",upperdir=" + layers + "/upper,workdir=" + layers + "/work";
    if (mount("overlay", folder.c_str(), "overlay", 0, options.c_str()) != 0) {
        return std::strerror(errno);
    }
    if (files == OverlayFiles::madeOnTheMount) {
        fs::copy(layers + "/files", folder, copying, error);
    }
    return error ? error.message() : "";
}

// Runs the calls in a child process that sees the overlay mount on the folder, with the folder's
// files as given; the parent waits for the child at most timeLimitSeconds.
inline OverlayMountRun runOnAnOverlayMount(const std::string& folder, OverlayFiles files,
                                           const std::function<void(const ForkedLineSender& send)>& calls,
                                           int timeLimitSeconds)
{
    static const std::string kNotMounted = "not mounted: ";
    OverlayMountRun run;
    run.calls = runForkedCalls(
        [&](const ForkedLineSender& send) {
            const std::string notMounted = mountOverlayOn(folder, files);
            send(notMounted.empty() ? "" : kNotMounted + notMounted);
            if (notMounted.empty()) {
                calls(send);
            }
        },
        timeLimitSeconds);
    if (!run.calls.lines.empty()) {
        if (run.calls.lines[0].rfind(kNotMounted, 0) == 0) {
            run.notMounted = run.calls.lines[0].substr(kNotMounted.size());
        }
        run.calls.lines.erase(run.calls.lines.begin());
    }
    return run;
}

#endif
