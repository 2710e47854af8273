// The files that command generation writes for a planning period (resource baseline and
// observation event files): their names from the configuration's file-name templates, their
// paths, their creation and their writing, each failure an Error of the mission-database reader's
// messages.
#ifndef QUORNG_GENERATED_FILE_H
#define QUORNG_GENERATED_FILE_H

#include <string>

#include "QUORSessionFiles.h"

namespace quorng {

class GeneratedFile {
public:
    // The values that fill the fields of a file-name template; the [ccc] and [nnnnn] fields always
    // get 0 and [XX] the mnemonic of the experiment the name is built for.
    struct NameValues {
        int mtp;  // [yyy]: the mission-planning period
        int cp;   // [zzz]/[zzzz]: the command period
        int aaa;
        int bbb;
        int m;
        char V;
        char P;
        int q;
        int tt;
        char U;
    };

    // The name that the configured template fileTemplate gives for the experiment (null for
    // none); false after the Error "File template %s not defined in CFG file" or "Could not
    // convert file template %s (%s)", the latter with the name as far as it was built.
    static bool buildName(int fileTemplate, const NameValues& values, const char* experiment, std::string& name);
    // directory and a "/" when directory is given (not null, not empty), else nothing.
    static std::string directoryPrefix(const char* directory);
    // Creates path with text as its content, written whole through a descriptor so that a write
    // that fails tells its reason; false after create's or close's Error.
    static bool write(const std::string& path, const std::string& text);

private:
    // Opens path for writing, emptying an existing file, and tells in *written the file it opened
    // (QUORWrittenFile, null where that cannot be told); -1 after the Error "Could not create file
    // %s".
    static int create(const std::string& path, QUORWrittenFile_t* file, const QUORWrittenFile_t** written);
    // Closes a descriptor that create opened after a write that failed with writeError (0: none);
    // false after the Error "Cannot write report file %s: %s" with the path and the reason of the
    // write or the close that failed, the file written being removed.
    static bool close(int descriptor, const std::string& path, const QUORWrittenFile_t* written, int writeError);
};

}  // namespace quorng

#endif
