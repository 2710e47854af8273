#ifndef STAGED_KERNEL_FILE_H
#define STAGED_KERNEL_FILE_H

#include <string>

// A new attitude kernel written under a free name beside its final name, which it takes only once
// it is written whole and closed: a kernel of the final name keeps its bytes until then, and a
// writing that fails (a full device, a file-size limit, memory that runs out) leaves no cut
// kernel behind.
class StagedKernelFile {
public:
    explicit StagedKernelFile(std::string finalPath);
    // Closes a kernel still open and removes the file written, unless it took the final name.
    ~StagedKernelFile();
    StagedKernelFile(const StagedKernelFile&) = delete;
    StagedKernelFile& operator=(const StagedKernelFile&) = delete;

    // Opens a new kernel with the internal name under a free name beside the final one; false,
    // with the reason (the toolkit's short message, or the system's reason when no name can be
    // made there), when it cannot be created. The toolkit's error is then cleared.
    bool open(const std::string& internalName);
    // Closes the kernel and gives it the final name, in place of any file of that name; false,
    // with the reason, when it cannot be closed or renamed, the kernel written then being removed.
    bool commit();
    // Gives the kernel up: a toolkit error that its writing signalled becomes the reason and is
    // cleared, and the kernel is closed and removed.
    void discard();

    int handle() const { return handle_; }
    const std::string& path() const { return finalPath_; }
    // Why the kernel could not be opened or written; empty when no reason is known.
    const std::string& failure() const { return failure_; }

private:
    // The toolkit's message of the option ("SHORT", "LONG") of the error it signalled.
    static std::string toolkitMessage(const char* option);
    void closeAndRemove();

    std::string finalPath_;
    std::string stagedPath_;
    int handle_ = 0;
    std::string failure_;
};

#endif
