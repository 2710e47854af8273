#ifndef STAGED_KERNEL_FILE_H
#define STAGED_KERNEL_FILE_H

#include <string>

// A new attitude kernel written under a free name beside its final name, which it takes only once
// it is written whole and closed: an entry of the final name keeps its bytes until then, and a
// writing that fails (a full device, a file-size limit, memory that runs out) leaves no cut
// kernel behind. A process ended during the writing leaves the file of the free name (the final
// name followed by "." and six characters). A kernel that leaves an entry of its final name as it
// is takes that name also where the file system makes no hard links.
class StagedKernelFile {
public:
    // What the kernel does with an entry of its final name: replaces it once written whole, or
    // leaves it as it is (a file, a link, a named pipe alike) and is not written.
    enum class Placement { ReplaceEntry, KeepEntry };

    StagedKernelFile(std::string finalPath, Placement placement);
    // Closes a kernel still open and removes the file written, unless it took the final name.
    ~StagedKernelFile();
    StagedKernelFile(const StagedKernelFile&) = delete;
    StagedKernelFile& operator=(const StagedKernelFile&) = delete;

    // Opens a new kernel with the internal name under a free name beside the final one; false,
    // with the reason, when it cannot be created: the toolkit's message, which names the system's
    // reason, the system's reason when no name can be made there, or the system's text for an
    // existing entry when the entry is kept. The toolkit's error is then cleared.
    bool open(const std::string& internalName);
    // Closes the kernel and gives it the final name, in place of the file of that name or only
    // where no entry has it, as placed; false, with the reason, when it cannot be closed or take
    // the name, the kernel written then being removed.
    bool commit();
    // Gives the kernel up: a toolkit error that its writing signalled becomes the reason and is
    // cleared, and the kernel is closed and removed.
    void discard();

    int handle() const { return handle_; }
    const std::string& path() const { return finalPath_; }
    // Why the kernel could not be opened or written; empty when no reason is known.
    const std::string& failure() const { return failure_; }

    // The toolkit's message of the option ("SHORT", "LONG") of the error it signalled.
    static std::string toolkitMessage(const char* option);

private:
    // Gives the closed kernel the final name as placed; false, with errno set, when it cannot.
    bool takeFinalName();
    // Renames the closed kernel to the final name where no entry has it; false, with errno set
    // (EEXIST for an entry), when it cannot.
    bool renameToFreeName();
    void closeAndRemove();

    std::string finalPath_;
    Placement placement_;
    std::string stagedPath_;
    int handle_ = 0;
    std::string failure_;
};

#endif
