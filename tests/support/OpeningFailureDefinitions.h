// The replacements of open, openat and fopen (and their 64-bit names) that count the openings of
// the process and fail one on request, of fstat, ftruncate and read (and their 64-bit names)
// that do so for the calls on the descriptors of one file, of fdopen, whose streams of that file
// may read through the shim, of close, which runs an action after the closes of one file's
// descriptors, and of name_to_handle_at and statx, which tell less than the file system on request
// (OpeningFailures.h); each passes the call on to the C
// library's own function. They take the place of the sanitizers' own
// replacements, whose names are weak. Include in exactly one source file of an executable (one
// thread).
#ifndef OPENING_FAILURE_DEFINITIONS_H
#define OPENING_FAILURE_DEFINITIONS_H

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "OpeningFailures.h"

namespace {

bool countingOpenings = false;
long openingsToFailure = 0;
int openingError = 0;
int descriptorLimit = 0;
// The only path whose openings are counted; empty: every path.
std::string countedPath;
std::vector<CountedOpening> openings;
void (*openingAction)(const char* path) = nullptr;

bool countingDescriptorCalls = false;
DescriptorCall countedCall = DescriptorCall::read;
// The file whose descriptors' calls are counted, as /proc/self/fd names it.
std::string countedFile;
long descriptorCallsToFailure = 0;
int descriptorCallError = 0;
long descriptorCalls = 0;
void (*statusAction)(struct stat* status) = nullptr;

// The file after whose descriptors' closes the action runs, as /proc/self/fd names it.
std::string closedFile;
void (*closeAction)(void) = nullptr;

// Read by every thread that asks about a file.
std::atomic<FileIdentity> toldIdentity{FileIdentity::asTold};

// Whether every descriptor below the limit is in use.
bool descriptorsExhausted(void)
{
    for (int descriptor = 0; descriptor < descriptorLimit; descriptor++) {
        if (fcntl(descriptor, F_GETFD) == -1) {
            return false;
        }
    }
    return descriptorLimit > 0;
}

// Counts the opening; true when it is the one to fail, with errno set.
bool openingFails(const char* path, bool forReading)
{
    if (!countingOpenings || (!countedPath.empty() && (path == nullptr || countedPath != path))) {
        return false;
    }
    openings.push_back({path != nullptr ? path : "", forReading});
    if (openingAction != nullptr) {
        openingAction(path);
    }
    if (descriptorsExhausted()) {
        errno = EMFILE;
        return true;
    }
    if (--openingsToFailure != 0) {
        return false;
    }
    errno = openingError;
    return true;
}

bool flagsReadOnly(int flags)
{
    return (flags & O_ACCMODE) == O_RDONLY;
}

bool modeReadsOnly(const char* mode)
{
    return mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
}

// The mode argument of an opening that may create a file.
mode_t creationMode(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

// Whether the descriptor is one of the file (as /proc/self/fd names it), also after the file was
// removed. Allocates nothing and leaves errno as it was.
bool descriptorOfFile(int descriptor, const std::string& file)
{
    static const char kRemoved[] = " (deleted)";
    const int savedError = errno;
    char link[64];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", descriptor);
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof(target) - 1);
    errno = savedError;
    if (length < 0) {
        return false;
    }
    target[length] = '\0';
    const size_t size = file.size();
    return std::strncmp(target, file.c_str(), size) == 0 &&
           (target[size] == '\0' || std::strcmp(target + size, kRemoved) == 0);
}

// Counts the call when it is of the counted kind on a descriptor of the counted file; true when
// it is the one to fail, with errno set.
bool descriptorCallFails(DescriptorCall call, int descriptor)
{
    if (!countingDescriptorCalls || call != countedCall || !descriptorOfFile(descriptor, countedFile)) {
        return false;
    }
    descriptorCalls++;
    if (--descriptorCallsToFailure != 0) {
        return false;
    }
    errno = descriptorCallError;
    return true;
}

template <typename Function>
Function nextFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int openNext(const char* name, const char* path, int flags, mode_t mode)
{
    static const auto next = nextFunction<int (*)(const char*, int, ...)>(name);
    return openingFails(path, flagsReadOnly(flags)) ? -1 : next(path, flags, mode);
}

int openatNext(const char* name, int folder, const char* path, int flags, mode_t mode)
{
    static const auto next = nextFunction<int (*)(int, const char*, int, ...)>(name);
    return openingFails(path, flagsReadOnly(flags)) ? -1 : next(folder, path, flags, mode);
}

FILE* fopenNext(const char* name, const char* path, const char* mode)
{
    static const auto next = nextFunction<FILE* (*)(const char*, const char*)>(name);
    return openingFails(path, modeReadsOnly(mode)) ? nullptr : next(path, mode);
}

template <typename Status>
int fstatNext(const char* name, int descriptor, Status* status)
{
    static const auto next = nextFunction<int (*)(int, Status*)>(name);
    if (descriptorCallFails(DescriptorCall::fstat, descriptor)) {
        return -1;
    }
    const int result = next(descriptor, status);
    if (result == 0 && statusAction != nullptr && countingDescriptorCalls && countedCall == DescriptorCall::fstat &&
        descriptorOfFile(descriptor, countedFile)) {
        statusAction(reinterpret_cast<struct stat*>(status));
    }
    return result;
}

// The functions of a stream whose readings are counted (DescriptorCall::streamRead); the cookie
// is the stream's descriptor.
int cookieDescriptor(void* cookie)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(cookie));
}

ssize_t readCountedStream(void* cookie, char* buffer, size_t size)
{
    static const auto next = nextFunction<ssize_t (*)(int, void*, size_t)>("read");
    const int descriptor = cookieDescriptor(cookie);
    return descriptorCallFails(DescriptorCall::streamRead, descriptor) ? -1 : next(descriptor, buffer, size);
}

int seekCountedStream(void* cookie, off64_t* offset, int whence)
{
    const off64_t position = lseek64(cookieDescriptor(cookie), *offset, whence);
    if (position < 0) {
        return -1;
    }
    *offset = position;
    return 0;
}

int closeCountedStream(void* cookie)
{
    return close(cookieDescriptor(cookie));
}

template <typename Offset>
int ftruncateNext(const char* name, int descriptor, Offset length)
{
    static const auto next = nextFunction<int (*)(int, Offset)>(name);
    return descriptorCallFails(DescriptorCall::ftruncate, descriptor) ? -1 : next(descriptor, length);
}

}  // namespace

void countOpenings(long failing, int error)
{
    countedPath.clear();
    openings.clear();
    openingsToFailure = failing;
    openingError = error;
    countingOpenings = true;
}

void countOpeningsOf(const char* path, long failing, int error)
{
    countOpenings(failing, error);
    countedPath = path;
}

void runAtCountedOpenings(void (*action)(const char* path))
{
    openingAction = action;
}

void limitDescriptors(int count)
{
    descriptorLimit = count;
}

void stopCountingOpenings(void)
{
    countingOpenings = false;
    descriptorLimit = 0;
}

const std::vector<CountedOpening>& countedOpenings(void)
{
    return openings;
}

void countDescriptorCallsOf(DescriptorCall call, const char* path, long failing, int error)
{
    countedCall = call;
    countedFile = path;
    descriptorCallsToFailure = failing;
    descriptorCallError = error;
    descriptorCalls = 0;
    countingDescriptorCalls = true;
}

void runAtCountedStatus(void (*action)(struct stat* status))
{
    statusAction = action;
}

void runAfterClosesOf(const char* path, void (*action)(void))
{
    closedFile = path;
    closeAction = action;
}

void stopCountingDescriptorCalls(void)
{
    countingDescriptorCalls = false;
}

long countedDescriptorCalls(void)
{
    return descriptorCalls;
}

void tellFileIdentity(FileIdentity told)
{
    toldIdentity = told;
}

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = creationMode(flags, arguments);
    va_end(arguments);
    return openNext("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = creationMode(flags, arguments);
    va_end(arguments);
    return openNext("open64", path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = creationMode(flags, arguments);
    va_end(arguments);
    return openatNext("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = creationMode(flags, arguments);
    va_end(arguments);
    return openatNext("openat64", folder, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode)
{
    return fopenNext("fopen", path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    return fopenNext("fopen64", path, mode);
}

FILE* fdopen(int descriptor, const char* mode) noexcept
{
    static const auto next = nextFunction<FILE* (*)(int, const char*)>("fdopen");
    if (countingDescriptorCalls && countedCall == DescriptorCall::streamRead && modeReadsOnly(mode) &&
        descriptorOfFile(descriptor, countedFile)) {
        const cookie_io_functions_t functions = {readCountedStream, nullptr, seekCountedStream, closeCountedStream};
        return fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(descriptor)), mode, functions);
    }
    return next(descriptor, mode);
}

int fstat(int descriptor, struct stat* status) noexcept
{
    return fstatNext("fstat", descriptor, status);
}

int fstat64(int descriptor, struct stat64* status) noexcept
{
    return fstatNext("fstat64", descriptor, status);
}

int ftruncate(int descriptor, off_t length) noexcept
{
    return ftruncateNext("ftruncate", descriptor, length);
}

int ftruncate64(int descriptor, off64_t length) noexcept
{
    return ftruncateNext("ftruncate64", descriptor, length);
}

int close(int descriptor)
{
    static const auto next = nextFunction<int (*)(int)>("close");
    void (*const action)(void) = closeAction;
    const bool closesFile = action != nullptr && descriptorOfFile(descriptor, closedFile);
    const int result = next(descriptor);
    if (closesFile) {
        const int error = errno;
        action();
        errno = error;
    }
    return result;
}

int name_to_handle_at(int folder, const char* path, struct file_handle* handle, int* mount, int flags) noexcept
{
    static const auto next =
        nextFunction<int (*)(int, const char*, struct file_handle*, int*, int)>("name_to_handle_at");
    if (toldIdentity != FileIdentity::asTold) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next(folder, path, handle, mount, flags);
}

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) noexcept
{
    static const auto next = nextFunction<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    const int result = next(folder, path, flags, mask, status);
    if (result == 0 && toldIdentity == FileIdentity::neitherHandleNorBirthTime) {
        status->stx_mask &= ~STATX_BTIME;
    }
    return result;
}

ssize_t read(int descriptor, void* buffer, size_t size)
{
    static const auto next = nextFunction<ssize_t (*)(int, void*, size_t)>("read");
    return descriptorCallFails(DescriptorCall::read, descriptor) ? -1 : next(descriptor, buffer, size);
}
}

#endif
