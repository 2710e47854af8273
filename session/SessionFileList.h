// The files of a session as the library takes them, told from its session file alone: the session
// file and each input of the planning engine that it names or reads, where the report files go,
// and the runtime error file with the way to it. The library answers it from its own reading of
// the session file (AppConfiguration) with its readers' own rules, and uses the same list itself:
// the session's check of its inputs, and its record of the session's files, which holds them
// before it opens any output. A host that shows, checks or guards the files of a run takes them
// from here. Every path is given as the library opens it: up to a NUL, as the system takes a name.
#ifndef SESSION_FILE_LIST_H
#define SESSION_FILE_LIST_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class AppConfiguration;

// An input of the session.
struct SessionInputFile {
    // What it is to the session: "the session file", "the units table", "the configuration", "the
    // description", "the event definitions", "the observation definitions", "the timeline" or "the
    // event file".
    const char* role;
    // The key of the session file that names it; empty for the session file itself.
    const char* key;
    // The file that the key names, joined as the library joins it; empty where the key names no
    // file (a name that ends with a separator, an empty or absent one among them).
    std::filesystem::path named;
    // The file that the library reads for it, as its reader opens it: the units table is
    // "units.def" of the named file's folder, a folder's path is a ";"-separated list of folders
    // searched in order (the first name tried where the file is in none), "\" is taken as "/".
    // None where the library reads nothing for the key: observation definitions whose folder or
    // name is two characters or shorter, a key that leaves the reader no name.
    std::optional<std::filesystem::path> read;
};

// A file of an input of the session: the file read for it or the file that its key names.
struct SessionInputPath {
    const char* role;
    std::filesystem::path path;
};

struct SessionFileList {
    // Why the session file could not be read: the system's reason, or what the name is instead of
    // a file; empty when it was read, whatever it holds.
    std::string unread;
    // The session file, then each input of the planning engine that it names by a file name or
    // for which the engine reads a file.
    std::vector<SessionInputFile> inputs;
    // The folder into which the report writers write, as they take it; or, where the session file
    // names none (no "outputFiles"), the working directory, in a folder of which the library makes
    // the report folder (reportFolderBelow). None where the session writes no report files: a
    // session file that does not hold "sessionConfiguration", or a folder too long for the report
    // writers, which the session refuses.
    std::optional<std::filesystem::path> reportFolder;
    bool reportFolderBelow = false;
    // The runtime error file; none where the session file names none (the engine's messages then
    // go to standard output).
    std::optional<std::filesystem::path> runtimeErrorFile;
    // The way to the runtime error file, as the library walks it to open or make the file
    // (QUORWalkLinks): its path, then the target of each link on it (a relative one taken in the
    // folder of its link), up to the name where the file is or where the library makes it. Empty
    // where there is no runtime error file, or where the links go on longer than the system
    // follows or a name is too long: the library then makes no file there.
    std::vector<std::filesystem::path> runtimeErrorFileWay;
};

// The inputs of the planning engine that the configuration names or for which the engine reads a
// file (see SessionFileList::inputs).
std::vector<SessionInputFile> sessionInputFiles(const AppConfiguration& configuration);

// Every file of the inputs in their order: of each, the file read, then the file named where that
// is another.
std::vector<SessionInputPath> sessionInputPaths(const std::vector<SessionInputFile>& inputs);

// The files of the session that the session file opens on the scenario root, as sgi_init would
// take them. Opens no session, writes nothing and notes nothing in an open session's record.
// Memory that runs out throws std::bad_alloc.
SessionFileList readSessionFileList(const std::string& scenarioRoot, const std::string& sessionFile);

#endif
