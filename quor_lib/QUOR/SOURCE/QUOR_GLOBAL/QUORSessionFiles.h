// The files of the open session: each file that the library read as an input and each that it
// opened as an output, with the path it was opened by. An input and an output of a session are
// never one file: an output whose name leads to an input is not opened (it would replace the
// input with what the session writes), and an input that is an output is not read (the session
// emptied it when it opened it). The engine core's input opener (QUOROpenInput, under QUORFileOpen
// and its kin) and output opener (QUOROpenOutput) note and compare every regular file they open,
// and the session notes the inputs that its session file names before it opens any output. The
// record is kept from the opening of a session (QUORSessionFilesOpen) to its end
// (QUORSessionFilesCleanup); outside a session nothing is noted or found. Of each output it also
// keeps its role (a report file of the engine's file opener, an output of the session layer, the
// runtime error file) and its writing (under way, whole, not whole), which the writers note where
// they close an output or tell that it was cut short; a hook learns of each output as it is noted,
// and the entries can be walked in the order noted (the answer of a session's outputs).
//
// A file is told by its device and inode and by what the file system tells of it beyond them: its
// handle (name_to_handle_at), which holds the inode's generation, and the birth time of its inode
// (statx), so that a file that takes the inode of a file removed since it was noted (an input saved
// by rename, an output removed) is another file. Where both tell a handle, the handles decide.
// Where one tells none (an overlay mount, as a container's root and temporary folder are, and a
// system that refuses the call), an input is every file of its device and inode: an overlay mount
// makes a copy of a file of its lower layer where the file is written, renamed or linked, which
// keeps the file's inode number but is born and modified anew, so that no time tells the input
// from another file; where the identity cannot be told, an output is refused rather than written
// over an input, and the refusal says so. Where neither tells a handle, a file that is no file of
// the session but has the size and modification time that an input with a second link had when it
// was read is taken for that input too, on whatever device it is: an overlay mount copies a file of
// its lower layer that has a second link there (as `cp -al` and the layers of packages make) to an
// inode number of its own, on the device that the mount shows for its upper layer where its layers
// lie on two file systems, but keeps its size and time (a file with one link keeps its device and
// inode number). An output that the session makes anew is no input, whatever inode it takes, and an
// output noted after an input of its device and inode stands for the file from then on. An output
// is told by the birth time of its inode, or its modification time, as noted from the descriptor
// that the session writes it by; where neither a handle nor a birth time is told (ramfs, whose inode
// numbers come from a counter and are not given twice), device and inode alone decide. An entry
// stays for the whole session, whatever its name leads to later: an input renamed, reached by
// another link or another working folder is still found by what it is. An input also keeps the name
// that it was read by as the system resolved it then (its folders and links followed), so that an
// output is refused at that name whatever file is there now (an input saved by rename has a new
// file under its name).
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
#define QUOR_SESSION_REPORT_FILE 4  // an output that the engine's file opener makes: a report file
// An input that a file cannot be told from where the file system tells no handle: a file of its
// device and inode, or, of an input with a second link, one with the size and modification time
// that the input had when it was read. Never noted: an entry of this role stands for the input (its
// path and name) in a refusal.
#define QUOR_SESSION_INPUT_UNTOLD_BY_INODE 5
#define QUOR_SESSION_INPUT_UNTOLD_BY_SIZE_AND_TIME 6

// The writing of an output: under way from its opening, whole once it was closed with every write
// done, not whole once the library told that it was cut short (a write or its close failed).
#define QUOR_OUTPUT_UNDER_WAY 0
#define QUOR_OUTPUT_WHOLE 1
#define QUOR_OUTPUT_NOT_WHOLE 2

// The most bytes of a file handle that the record keeps (the system's MAX_HANDLE_SZ).
#define QUOR_FILE_HANDLE_SIZE 128

// What the file system tells of a file beyond its device and inode; size 0 where it tells nothing.
typedef struct {
    int32_t type;
    uint32_t size;
    unsigned char bytes[QUOR_FILE_HANDLE_SIZE];
} QUORFileHandle_t;

// When the file system made the file's inode, where it tells that (birthTold 1), and when the file
// was last modified.
typedef struct {
    int32_t birthTold;
    struct statx_timestamp birth;
    struct statx_timestamp modified;
} QUORFileTimes_t;

typedef struct QUORSessionFile_t {
    dev_t device;
    ino_t inode;
    int32_t role;
    char* path;  // as the file was opened
    char* name;  // an input's path as the system resolved it when it was noted; null otherwise
    QUORFileHandle_t handle;
    QUORFileTimes_t times;
    // The size of the file when it was noted, taken with its times, where it had a second link then
    // (an input that an overlay mount copies to an inode number of its own, as said above); -1
    // otherwise, and where the times were not told: no file has it.
    int64_t size = -1;
    // An output's writing (QUOR_OUTPUT_UNDER_WAY ..), as of its last opening; with its default, an
    // entry made without it (an entry that stands for a file in a message) needs no value for it.
    int32_t writing = QUOR_OUTPUT_UNDER_WAY;
} QUORSessionFile_t;

// A file that a writer holds open, as the record tells it: its device and inode, and its handle
// and times taken from the descriptor (handle size 0 and birthTold 0 where the file system tells
// none), so that a writing noted after its close is of that file, also where another file took its
// device and inode since.
typedef struct {
    struct stat status;
    QUORFileHandle_t handle;
    QUORFileTimes_t times;
} QUORWrittenFile_t;

// Told of each output that the record notes (an opening of it, also of one noted already), with
// the role and the path of that opening. Null at load; it must not throw.
typedef void (*QUORSessionOutputHook_t)(int32_t role, const char* path);
extern QUORSessionOutputHook_t QUORSessionOutputHook;

// Keeps the record from now on: a session is open.
void QUORSessionFilesOpen(void);
// Notes the file (device and inode in *file, its handle and times taken from the open descriptor)
// as a file of the session in the role, opened by path. A file noted already keeps its entry, but
// for an output that becomes the runtime error file; an input read by another name gets an entry
// of that name too. Nothing is noted outside a session, nor anything but a regular file. Answers 0
// when memory ran out for the entry (nothing is noted then), else 1.
int32_t QUORNoteSessionFile(int descriptor, const struct stat* file, const char* path, int32_t role);
// Notes the file that path leads to, as QUORNoteSessionFile does, for a file that the session does
// not hold open: its handle is taken between two looks at the path, and where they see different
// files, only its device and inode are kept. Nothing is noted where path leads to no file. Answers
// 0 when memory ran out, else 1.
int32_t QUORNoteSessionPath(const char* path, int32_t role);
// The input of the session that the file is (device and inode in *file, its handle and times taken
// from the open descriptor where an entry has the same device and inode; -1 where no descriptor is
// at hand: device and inode alone decide); null when it is none. Where the descriptor tells no
// handle, or the input's entry has none, the answer is an entry that stands for the input with the
// role QUOR_SESSION_INPUT_UNTOLD_BY_INODE, or, for a file that is no file of the session but has
// the size and modification time that an input noted without a handle and with a second link had
// when it was read, QUOR_SESSION_INPUT_UNTOLD_BY_SIZE_AND_TIME: such an entry holds until the next
// look of the record.
// Allocates nothing.
const QUORSessionFile_t* QUORFindSessionInput(const struct stat* file, int descriptor);
// The input of the session that the file that path leads to now is, told as QUORNoteSessionPath
// tells it and answered as by QUORFindSessionInput; null when it is none or path leads to no file.
// Allocates nothing.
const QUORSessionFile_t* QUORFindSessionInputAt(const char* path);
// The input of the session that was read by the name (a path as the system resolves it, its
// folders and links followed); null when none was. Allocates nothing.
const QUORSessionFile_t* QUORFindSessionInputNamed(const char* name);
// The output of the session, its runtime error file among them, that the file is (as for
// QUORFindSessionInput); null when it is none. Allocates nothing.
const QUORSessionFile_t* QUORFindSessionOutput(const struct stat* file, int descriptor);
// The output of the session that the file that path leads to now is, as for
// QUORFindSessionInputAt.
const QUORSessionFile_t* QUORFindSessionOutputAt(const char* path);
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
// (<path>)", "it cannot be told from an input of the session (<path>): same device and inode, and
// the file system tells no file handle" (or "same size and modification time as that input had when
// it was read, and ..."), "it is the runtime error file of the session", "it is an output of the
// session (<path>)" or "another process holds it".
std::string QUORSessionFileConflict(const QUORSessionFile_t* file);
// The file that the open descriptor writes: written, filled in, or null when its status cannot be
// taken. Taken while the file is open, it is the file written whatever the name leads to later,
// also after the close. Allocates nothing; errno stays as it was where the status is taken.
const QUORWrittenFile_t* QUORWrittenFile(int descriptor, QUORWrittenFile_t* written);
// The device and inode of the file written, or null for none (QUORWrittenFile's answer).
inline const struct stat* QUORWrittenStatus(const QUORWrittenFile_t* written)
{
    return written != nullptr ? &written->status : nullptr;
}
// Notes the writing of the output that the file written is (QUORWrittenFile): QUOR_OUTPUT_WHOLE at
// its close with every write done (an output told not whole stays so until it is opened again),
// QUOR_OUTPUT_NOT_WHOLE once it is told cut short, QUOR_OUTPUT_UNDER_WAY when it is written again
// after a close. Nothing where the file is no output of the session, as a file that took the
// device and inode of an output removed since, which the handle or the times tell apart.
// Allocates nothing.
void QUORNoteWrittenOutput(const QUORWrittenFile_t* written, int32_t writing);
// The same for the file that path leads to, which has the device and inode in *file: told by the
// handle and times taken from the path while it leads to a file of that device and inode, else as
// by QUORNoteSessionOutputWriting.
void QUORNoteSessionOutputWritingAt(const char* path, const struct stat* file, int32_t writing);
// The same for a writer that knows of its file only the device and inode in *file (a C++ stream
// tells no descriptor): of outputs that had the device and inode in turn (one made where another
// was removed), the last one noted.
void QUORNoteSessionOutputWriting(const struct stat* file, int32_t writing);
// The entries of the record in the order noted: the entry at the index, null past the last (and
// outside a session). For the session's own thread.
const QUORSessionFile_t* QUORSessionFileEntry(int32_t index);
// Hands each entry of the record to visit in the order noted (none outside a session), with the
// record kept from changing meanwhile: safe from any thread, also while the host holds a lock of
// its own (the library calls its host under no lock of the record). A fork of the host on another
// thread does not wait for the walk: the library takes no lock around a fork. visit may throw, but
// must neither wait for the session's thread nor call the library.
void QUORVisitSessionFiles(void (*visit)(const QUORSessionFile_t* file, void* context), void* context);
// Forgets every file and keeps no record until a session opens again (the state at load).
void QUORSessionFilesCleanup(void);

#endif
