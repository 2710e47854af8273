// Calls made in a child process (ForkedCalls.h) that sees an overlay mount on a folder, in a mount
// namespace of its own, as a container sees its root and temporary folder: the file system tells
// no file handle there. The folder's files are either made anew on the mount (each file born on
// its upper layer) or left in its lower layer (the mount copies a file up, born and modified anew
// with the inode number kept, when it is written, renamed or linked). The layers lie on a file
// system of the child's own, since an overlay mount takes no upper layer on an overlay mount (where
// the folder itself may lie): a tmpfs, or an ext4 file system in a file of its own, mounted
// through a loop device, which gives the inode numbers of files removed to the next files made, as
// a container's layers on ext4 do; or two, the lower layer on ext4 and the upper layer with the
// mount's work folder on a tmpfs, as a container whose image is on a disk and whose own layer is
// in memory has them. Where the child may not make the mounts (no capability to make a namespace
// or mount, no overlay in the kernel, no loop device or mkfs.ext4 for ext4), the run tells why and
// makes no call; the folder is left as it was either way.
#ifndef OVERLAY_MOUNT_RUN_H
#define OVERLAY_MOUNT_RUN_H

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "ForkedCalls.h"
#include "SmallFileSystem.h"

enum class OverlayFiles { madeOnTheMount, inTheLowerLayer };
// The file systems of the layers. On one file system, the mount shows every file with the mount's
// device, and the inode number of the file in its layer. On two (lower on ext4, upper on a tmpfs),
// as the kernel's overlay shows them with its default options (no extended inode numbers), a file
// shows a device that the mount gives the layer where it lies, neither the mount's own nor that of
// the file system under the layer:
// a file of the lower layer shows the lower layer's, and keeps it, with its inode number, where it
// is copied up with one link; a copy up of a file with a second link, and a file made on the
// mount, show the upper layer's, with the inode number of the upper layer's file.
enum class OverlayLayers { onTmpfs, onExt4, lowerOnExt4UpperOnTmpfs };

struct OverlayMountRun {
    // Why the child could not make the mounts; empty when it made them.
    std::string notMounted;
    // The run of the calls, as runForkedCalls tells it.
    ForkedCalls calls;
};

// Makes an ext4 file system in the image file, of 64 MiB, by mkfs.ext4; empty when made, else why
// not.
inline std::string makeExt4Image(const std::string& image)
{
    const int file = open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0 || ftruncate(file, 64L << 20) != 0) {
        const std::string reason = std::strerror(errno);
        if (file >= 0) {
            close(file);
        }
        return reason;
    }
    close(file);
    const pid_t maker = fork();
    if (maker == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        for (const char* program : {"/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4"}) {
            execl(program, program, "-q", "-F", image.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    if (maker < 0 || waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "mkfs.ext4 made no file system";
    }
    return "";
}

// In a child process whose mounts are its own: mounts an ext4 file system of its own at the folder,
// which must exist, made in a file beside it and reached through a free loop device, which the
// system releases once the mount is gone (with the child's mount namespace). Empty when done, else
// why not.
inline std::string mountOwnExt4(const std::string& folder)
{
    const std::string image = folder + ".img";
    const std::string made = makeExt4Image(image);
    if (!made.empty()) {
        return made;
    }
    const int imageFile = open(image.c_str(), O_RDWR | O_CLOEXEC);
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    unlink(image.c_str());
    std::string reason = imageFile < 0 || control < 0 ? std::strerror(errno) : "";
    // Another process may take the free device in between: the next free one is asked for then.
    for (int tries = 0; reason.empty() && tries < 8; ++tries) {
        const int number = ioctl(control, LOOP_CTL_GET_FREE);
        const std::string device = "/dev/loop" + std::to_string(number);
        const int loop = number < 0 ? -1 : open(device.c_str(), O_RDWR | O_CLOEXEC);
        struct loop_config configuration {};
        configuration.fd = static_cast<__u32>(imageFile);
        configuration.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (loop >= 0 && ioctl(loop, LOOP_CONFIGURE, &configuration) == 0) {
            reason = mount(device.c_str(), folder.c_str(), "ext4", 0, nullptr) == 0 ? "" : std::strerror(errno);
            close(loop);
            break;
        }
        reason = loop < 0 || errno != EBUSY ? std::string("no loop device: ") + std::strerror(errno) : "";
        if (loop >= 0) {
            close(loop);
        }
    }
    for (const int descriptor : {imageFile, control}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    return reason;
}

// The folder, in the folder of the layers, that holds the upper layer and the mount's work folder:
// a tmpfs of its own where the layers lie on two file systems, else the folder of the layers.
inline std::string overlayUpperFileSystem(const std::string& layersFolder, OverlayLayers layers)
{
    return layers == OverlayLayers::lowerOnExt4UpperOnTmpfs ? layersFolder + "/upper.fs" : layersFolder;
}

// In a child process: makes a mount namespace of the child's own, its mounts private, and mounts
// the file system of the layers at the folder, which must exist, and, where they lie on two, the
// upper layer's tmpfs at its folder in it (overlayUpperFileSystem). Empty when done, else why not.
inline std::string mountOwnLayers(const std::string& folder, OverlayLayers layers)
{
    if (layers == OverlayLayers::onTmpfs) {
        const int error = mountOwnTmpfs(folder, nullptr);
        return error == 0 ? "" : std::strerror(error);
    }
    if (const int error = makeOwnMountNamespace()) {
        return std::strerror(error);
    }
    const std::string notMounted = mountOwnExt4(folder);
    const std::string upper = overlayUpperFileSystem(folder, layers);
    if (!notMounted.empty() || upper == folder) {
        return notMounted;
    }
    const bool mounted = mkdir(upper.c_str(), 0700) == 0 && mount("tmpfs", upper.c_str(), "tmpfs", 0, nullptr) == 0;
    return mounted ? "" : std::strerror(errno);
}

// The folder where the files of a folder with an overlay mount on it lie in the mount's lower layer
// (OverlayFiles::inTheLowerLayer), which the child makes before it mounts; a test that changes the
// image of the layer itself (a second link of a file, as an image's layers make) works there.
inline std::string overlayLowerLayer(const std::string& folder)
{
    return folder + ".layers/files";
}

// Makes the mounts in the child; the reason why not, or empty.
inline std::string mountOverlayOn(const std::string& folder, OverlayFiles files, OverlayLayers layersOn)
{
    namespace fs = std::filesystem;
    const fs::copy_options copying = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    const std::string layers = folder + ".layers";
    std::error_code error;
    if (!fs::create_directories(layers, error) && error) {
        return error.message();
    }
    const std::string notMounted = mountOwnLayers(layers, layersOn);
    if (!notMounted.empty()) {
        return notMounted;
    }
    fs::copy(folder, overlayLowerLayer(folder), copying, error);
    const std::string upper = overlayUpperFileSystem(layers, layersOn);
    for (const std::string& layer : {upper + "/upper", upper + "/work", layers + "/empty"}) {
        if (!error) {
            fs::create_directory(layer, error);
        }
    }
    if (error) {
        return error.message();
    }
    const std::string lower = files == OverlayFiles::inTheLowerLayer ? overlayLowerLayer(folder) : layers + "/empty";
    const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + "/upper,workdir=" + upper + "/work";
    if (mount("overlay", folder.c_str(), "overlay", 0, options.c_str()) != 0) {
        return std::strerror(errno);
    }
    if (files == OverlayFiles::madeOnTheMount) {
        fs::copy(overlayLowerLayer(folder), folder, copying, error);
    }
    return error ? error.message() : "";
}

// Runs the calls in a child process that sees the overlay mount on the folder, with the folder's
// files as given and its layers on the file system given; the parent waits for the child at most
// timeLimitSeconds.
inline OverlayMountRun runOnAnOverlayMount(const std::string& folder, OverlayFiles files, OverlayLayers layers,
                                           const std::function<void(const ForkedLineSender& send)>& calls,
                                           int timeLimitSeconds)
{
    static const std::string kNotMounted = "not mounted: ";
    OverlayMountRun run;
    run.calls = runForkedCalls(
        [&](const ForkedLineSender& send) {
            const std::string notMounted = mountOverlayOn(folder, files, layers);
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
