// Which of quor-run's own standard streams a file is: the real standard output or error that
// quor-run writes to (also while a call of the library has them captured), compared as files.
#ifndef QUOR_RUN_STANDARD_STREAM_FILE_H
#define QUOR_RUN_STANDARD_STREAM_FILE_H

#include <sys/stat.h>
#include <utility>

#include "OutputCapture.h"

namespace quorrun {

// "standard output" or "standard error" when the regular file (its status) is the one that
// quor-run's standard output or error goes to; null otherwise (a terminal, a pipe or /dev/null
// is shared with others and never a file of the run).
inline const char* standardStreamFile(const struct stat& file)
{
    if (!S_ISREG(file.st_mode)) {
        return nullptr;
    }
    const std::pair<int, const char*> streams[] = {{OutputCapture::realStandardOutput(), "standard output"},
                                                   {OutputCapture::realStandardError(), "standard error"}};
    for (const auto& [descriptor, name] : streams) {
        struct stat stream {};
        if (fstat(descriptor, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino) {
            return name;
        }
    }
    return nullptr;
}

}  // namespace quorrun

#endif
