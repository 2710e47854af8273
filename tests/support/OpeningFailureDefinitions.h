// The replacements of open, openat and fopen (and their 64-bit names) that count the openings of
// the process and fail one on request (OpeningFailures.h); each passes the call on to the C
// library's own function. Include in exactly one source file of an executable (one thread).
#ifndef OPENING_FAILURE_DEFINITIONS_H
#define OPENING_FAILURE_DEFINITIONS_H

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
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
}

#endif
