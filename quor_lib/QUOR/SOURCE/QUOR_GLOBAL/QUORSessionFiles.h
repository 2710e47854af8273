// The files of the open session: each file that the library read as an input and each that it
// opened as an output, with the path it was opened by. An input and an output of a session are
// never one file: an output whose name leads to an input is not opened (it would replace the
// input with what the session writes), and an input that is an output is not read (the session
// emptied it when it opened it). The engine core's input opener (QUOROpenInput, under QUORFileOpen
// and its kin) and output opener (QUOROpenOutput) note and compare every regular file they open,
// and the session notes the inputs that its session file names before it opens any output. The
// record is kept from the opening of a session (QUORSessionFilesOpen) to its end
// (QUORSessionFilesCleanup); outside a session nothing is noted or found.
//
// A file is told by its device and inode and, where the file system tells it, its handle
// (name_to_handle_at), which holds the inode's generation: a file that takes the inode of a file
// removed since it was noted (an input saved by rename, an output removed) is another file. Where
// no handle is told, device and inode alone decide. An entry stays for the whole session, whatever
// its name leads to later: an input renamed, reached by another link or another working folder is
// still found by what it is. An input also keeps the name that it was read by as the system
// resolved it then (its folders and links followed), so that an output is refused at that name
// whatever file is there now (an input saved by rename has a new file under its name).
#ifndef QUOR_SESSION_FILES_H
#define QUOR_SESSION_FILES_H

#include <sys/stat.h>

#include <cstdint>
#include <string>

// What a file is to the session.
#define QUOR_SESSION_INPUT 0
#define QUOR_SESSION_OUTPUT 1
#define QUOR_SESSION_RUNTIME_ERROR_FILE 2  // the output that takes the engine's messages
// A runtime error file that another process holds (another session, or any program that locked
// it): never noted, only told as the reason why an output is not opened
// (QUORAnotherSessionsRuntimeErrorFile).
#define QUOR_SESSION_ANOTHER_SESSIONS_RUNTIME_ERROR_FILE 3

// The most bytes of a file handle that the record keeps (the system's MAX_HANDLE_SZ).
#define QUOR_FILE_HANDLE_SIZE 128

// What the file system tells of a file beyond its device and inode; size 0 where it tells nothing.
typedef struct {
    int32_t type;
    uint32_t size;
    unsigned char bytes[QUOR_FILE_HANDLE_SIZE];
} QUORFileHandle_t;

typedef struct {
    dev_t device;
    ino_t inode;
    int32_t role;
    char* path;  // as the file was opened
    char* name;  // an input's path as the system resolved it when it was noted; null otherwise
    QUORFileHandle_t handle;
    // The runtime error file's: the descriptor that the session writes it by, as its opening
    // answered it (the record does not follow its close); -1 for any other file.
    int descriptor;
} QUORSessionFile_t;

// Keeps the record from now on: a session is open.
void QUORSessionFilesOpen(void);
// Notes the file (device and inode in *file, its handle taken from the open descriptor) as a file
// of the session in the role, opened by path. A file noted already keeps its entry, but for an
// output that becomes the runtime error file; an input read by another name gets an entry of that
// name too. Nothing is noted outside a session, nor anything but a regular file. Answers 0 when
// memory ran out for the entry (nothing is noted then), else 1.
int32_t QUORNoteSessionFile(int descriptor, const struct stat* file, const char* path, int32_t role);
// Notes the file that path leads to, as QUORNoteSessionFile does, for a file that the session does
// not hold open; nothing where path leads to no file. Answers 0 when memory ran out, else 1.
int32_t QUORNoteSessionPath(const char* path, int32_t role);
// The input of the session that the file is (device and inode in *file, its handle taken from the
// open descriptor where an entry has the same device and inode; -1 where no descriptor is at hand:
// device and inode alone decide); null when it is none. Allocates nothing.
const QUORSessionFile_t* QUORFindSessionInput(const struct stat* file, int descriptor);
// The input of the session that was read by the name (a path as the system resolves it, its
// folders and links followed); null when none was. Allocates nothing.
const QUORSessionFile_t* QUORFindSessionInputNamed(const char* name);
// The output of the session, its runtime error file among them, that the file is (as for
// QUORFindSessionInput); null when it is none. Allocates nothing.
const QUORSessionFile_t* QUORFindSessionOutput(const struct stat* file, int descriptor);
// The runtime error file of the open session, once the session opened it; null otherwise.
const QUORSessionFile_t* QUORFindSessionRuntimeErrorFile(void);
// A runtime error file that another process holds, as a reason why an output is not opened.
const QUORSessionFile_t* QUORAnotherSessionsRuntimeErrorFile(void);
// Whether the openers note what they open while a session is open (1, the setting at the session's
// opening) or note nothing (0), as for a look at a session's files that is no part of its course;
// answers the setting before. Outside a session nothing is noted whatever the setting.
int32_t QUORSessionFilesSetNoting(int32_t noting);
// Forgets the file (as for QUORFindSessionInput), whatever its role: for an opening that noted it
// and then failed.
void QUORForgetSessionFile(const struct stat* file, int descriptor);
// Why a file of the session cannot be opened the other way: "it is an input of the session
// (<path>)", "it is the runtime error file of the session", "it is an output of the session
// (<path>)" or "another process holds it".
std::string QUORSessionFileConflict(const QUORSessionFile_t* file);
// Forgets every file and keeps no record until a session opens again (the state at load).
void QUORSessionFilesCleanup(void);

#endif
