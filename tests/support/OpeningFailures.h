// The openings of files by the whole process (open, openat and fopen in every form, by the test,
// the library or the C++ runtime), counted on request, and one of them failing on request with a
// chosen error number: as when the process has no descriptor left (EMFILE) or may not read the
// file (EACCES, which a test running as root meets nowhere else). Likewise the calls on the open
// descriptors of one file (fstat, ftruncate, read), as when the disk fails (EIO), and an action
// after each close of one, as when another process makes a file at once. And what the file system
// tells of a file beyond its device and inode (name_to_handle_at, statx). Defined by
// OpeningFailureDefinitions.h, which one source file of the executable includes.
#ifndef OPENING_FAILURES_H
#define OPENING_FAILURES_H

#include <sys/stat.h>

#include <string>
#include <vector>

struct CountedOpening {
    std::string path;
    bool forReading;
};

// From now on the openings are counted and kept, and the failing-th of them (from 1) fails with
// the error number, once; failing 0 fails none.
void countOpenings(long failing, int error);
// As countOpenings, for the openings of the path alone (the text as the opener passes it): every
// other opening passes untouched, whatever thread makes it.
void countOpeningsOf(const char* path, long failing, int error);
// From now on the action runs at each opening counted, in the thread that opens, before the
// opening passes or fails; given the path as the opener passes it.
void runAtCountedOpenings(void (*action)(const char* path));
// From now on (until stopCountingOpenings) an opening also fails with EMFILE when every
// descriptor below count is in use, as under RLIMIT_NOFILE count; the sanitizers' own
// descriptors, which they make without these functions, are not limited.
void limitDescriptors(int count);
// Stops counting; the openings counted so far stay.
void stopCountingOpenings(void);
// The openings counted since the last countOpenings, the failed one among them.
const std::vector<CountedOpening>& countedOpenings(void);

// The calls on an open descriptor that are counted and failed on request. streamRead: the readings
// of a C stream that fdopen makes on a descriptor of the file while these are counted (as the
// engine core's readers read their files), which the C library makes through an internal call
// that no replacement reaches: such a stream reads through the shim instead, and has no
// descriptor of its own to hand out (fileno answers -1).
enum class DescriptorCall { fstat, ftruncate, read, streamRead };

// From now on the calls of the kind on the descriptors of the file at path (its absolute path with
// no link in it, as /proc/self/fd tells the file of a descriptor) are counted, whatever opened the
// descriptor, and the failing-th of them (from 1) fails with the error number, once; failing 0
// fails none. A file removed since its opening still counts. Calls on other files pass untouched.
void countDescriptorCallsOf(DescriptorCall call, const char* path, long failing, int error);
// From now on the status that each counted fstat answers is handed to the action first, which may
// change it (another identity, as when the file took the inode of one removed); null: none.
void runAtCountedStatus(void (*action)(struct stat* status));
// From now on the action runs after each close of a descriptor of the file at path (named as for
// countDescriptorCallsOf), once the close returned, in the thread that closes; null: none.
void runAfterClosesOf(const char* path, void (*action)(void));
// Stops counting them; the count so far stays.
void stopCountingDescriptorCalls(void);
// The calls counted since the last countDescriptorCallsOf, the failed one among them.
long countedDescriptorCalls(void);

// What the file system tells of every file beyond its device and inode: what it tells (ext4 and
// tmpfs tell a handle and a birth time), no handle (name_to_handle_at fails with EOPNOTSUPP, as on
// an overlay mount), or neither a handle nor a birth time (statx leaves STATX_BTIME out, as on
// ramfs).
enum class FileIdentity { asTold, noHandle, neitherHandleNorBirthTime };

// From now on the file system tells what the setting says, whatever thread asks.
void tellFileIdentity(FileIdentity told);

#endif
