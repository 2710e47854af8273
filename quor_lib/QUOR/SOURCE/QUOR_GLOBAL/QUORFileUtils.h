// Opening files in a ";"-separated list of base directories, path normalisation, directory
// creation and the sniffers that tell payload operation request, event and XML files apart.
// Nothing here reports a message: callers report failures in their own words, but for the abort
// of a call that meets an input it cannot open or a file of the session opened the other way
// (QUORFileOpen, QUORFileOpenInput, QUORFileOpenPath).
#ifndef QUOR_FILE_UTILS_H
#define QUOR_FILE_UTILS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

#include "QUORGlobal.h"
#include "QUOROwned.h"
#include "QUORSessionFiles.h"

#define QUOR_FILE_READ 0
#define QUOR_FILE_WRITE 1

// Opens fileName in the first base directory where it can be read (mode 0), or for writing in
// the first non-empty one (mode 1). An absolute name ignores the directories. Only a regular
// file (or a link to one) is opened: a folder, a named pipe or a device of the name counts as
// missing, and reading goes on with the next directory. The opening never waits. A stream that
// cannot be made for want of memory throws std::bad_alloc, which aborts the call; so does, as a
// QUORAbortedCall "Cannot read file <path>: <reason>", an input that exists but cannot be opened
// (anything but a missing file: no descriptor left, no permission, an input/output error), and
// an input that is an output of the open session (QUORSessionFiles), with the reason "it is the
// runtime error file of the session" or "it is an output of the session (<path>)". An output
// whose name leads to an input of the session aborts the call with "Cannot create report file
// <path>: it is an input of the session (<path>)", and one whose name leads to the session's
// runtime error file with "...: it is the runtime error file of the session": the engine core
// writes only report files. Each file opened is noted as an input or output of the session. A
// stream for writing keeps the reason of a write that failed (QUORWriteStreamOpen): fileno() tells
// no descriptor of it, QUORStreamDescriptor does.
FILE* QUORFileOpen(const char* baseDirs, const char* fileName, int32_t mode);
// Opens the file at path for reading as QUORFileOpen opens each name it tries, the path taken as
// it is (no list of directories, no backslash turned), for a reader that forms its paths itself.
// Null when the name reaches no file or is something else than a file.
FILE* QUORFileOpenPath(const char* path);
// The one opening of every input of the library, for a reader that reports its failures itself:
// the regular file at path, the path taken as it is, noted as an input of the open session, and
// its descriptor in blocking mode and closed on exec. Nothing aborts the call. Answers -1 when
// the file is not opened, errno telling why (ENOMEM also when memory ran out for the note), or
// being 0 when the name is refused: *refusedType then holds the file type bits (S_IFMT) of a name
// that is something else than a file, or *output the output of the session that the file is
// (else null; QUORSessionFileConflict and QUORInputFailure tell it).
int QUOROpenInput(const char* path, mode_t* refusedType, const QUORSessionFile_t** output);
// Opens fileName for reading as QUORFileOpen does, for a reader that takes a name held by
// something else than a file (a folder, a named pipe, a device) for a file that is there but
// cannot be read, not a missing one: where no regular file of the name is found, the first such
// name of the directories in their order aborts the call with the QUORAbortedCall "Cannot read
// file <path>: a folder, not a file" (or what else the name is). A name that reaches nothing
// answers null.
FILE* QUORFileOpenInput(const char* baseDirs, const char* fileName);
int32_t QUORFileClose(FILE* stream);
// Closes a stream that was written: 0 when everything written to it reached the file, else the
// error number of the flush or the close that failed: for a stream of QUORFileOpen, whose writes
// keep their reason (QUORWriteStream), also that of an earlier write that failed; for any other
// stream EIO then, as it no longer tells why.
int32_t QUORFileFinish(FILE* stream);
// Writes source with "/" for every backslash not followed by a blank into destination,
// cut to destinationSize - 1 characters.
void QUORFixPath(const char* source, char* destination, size_t destinationSize);
// The first directory of baseDirs holding a regular fileName, in a static buffer; empty for an
// absolute name or one found nowhere.
const char* QUORGetFileDir(const char* baseDirs, const char* fileName);
// The path under which QUORFileOpen (and QUORFileOpenInput) reads fileName, normalised as the
// opening normalises it: the name itself when it is absolute, else the first directory holding a
// regular file of the name joined with it, or, where none does, the first name that the opening
// tries (the first non-empty directory joined with it); cut to pathSize - 1 characters. Empty
// where the opening tries no name (a null argument, an empty name, a list without a directory).
void QUORGetFilePath(const char* baseDirs, const char* fileName, char* path, size_t pathSize);
// The path under which QUORFileOpen creates fileName for writing, both normalised as the opening
// normalises them: the first non-empty directory of baseDirs joined with the name, or the name
// itself when it is absolute; cut to pathSize - 1 characters. Empty where QUORFileOpen opens
// nothing (a null argument, an empty name, a list without a directory).
void QUORGetOutputFilePath(const char* baseDirs, const char* fileName, char* path, size_t pathSize);
// The directory into which QUORFileOpen creates a file that is not absolute: the first non-empty
// directory of baseDirs, normalised as the opening normalises it, cut to directorySize - 1
// characters: "." for an empty list, and empty where the list names no directory (";"), where
// QUORFileOpen writes nothing.
void QUORGetOutputDirectory(const char* baseDirs, char* directory, size_t directorySize);
int32_t QUORCheckIfAbsPath(const char* name);
int32_t QUORCreateDirectory(const char* path);
// A folder just made (by the library or its host): its owner may read, write and search it whatever
// the umask left, as the run writes its files there. Where the mode cannot be changed, the folder
// stays as it was made. errno stays as it was.
void QUORLetOwnerUseFolder(const char* path);

// Each rewinds the stream and reads until its first meaningful line decides.
int32_t QUORCheckIfPOR(FILE* stream);
int32_t QUORCheckIfEVF(FILE* stream);
int32_t QUORCheckIfXMLFile(FILE* stream);
// Answers of QUORReadWholeFile.
#define QUOR_WHOLE_FILE_READ 0
#define QUOR_WHOLE_FILE_NO_ACCESS 1  // the stream cannot be positioned at its end
#define QUOR_WHOLE_FILE_NO_SIZE 2    // its size cannot be told, or is 2 GiB or more
#define QUOR_WHOLE_FILE_EMPTY 3
#define QUOR_WHOLE_FILE_NOT_READ 4
// Reads a whole stream into a text ended by a NUL, allocated with allocate; *text is set (and
// the caller releases it) only when QUOR_WHOLE_FILE_READ is answered.
int32_t QUORReadWholeFile(FILE* stream, void* (*allocate)(int32_t size, const char* file, int32_t line),
                          void (*release)(void* block), char** text);
// Line filter of the sniffers: removes a comment and trailing white space in place and
// answers 1 when content remains. line: a buffer of QUOR_MAX_LINE_LENGTH bytes.
int32_t QUORCheckLine(char* line);

#endif
