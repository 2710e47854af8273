// The replacements of link and renameat2 that refuse them on request (KernelNamingRefusals.h);
// otherwise each passes the call on to the C library's own function. Both are declared by the C
// library (<unistd.h>, <stdio.h>) as throwing nothing, and defined so.
#include "KernelNamingRefusals.h"

#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace {

int refusedLinkError = 0;
int refusedRenameError = 0;
int refusedNamings = 0;

// True, with errno set, when the call is to be refused with the error number.
bool namingRefused(int error)
{
    if (error == 0) {
        return false;
    }
    refusedNamings++;
    errno = error;
    return true;
}

}  // namespace

void refuseKernelNaming(int linkError, int renameError)
{
    refusedLinkError = linkError;
    refusedRenameError = renameError;
    refusedNamings = 0;
}

int refusedKernelNamings()
{
    return refusedNamings;
}

extern "C" {

int link(const char* from, const char* to) noexcept
{
    static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "link"));
    return namingRefused(refusedLinkError) ? -1 : next(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static const auto next =
        reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned int)>(dlsym(RTLD_NEXT, "renameat2"));
    return namingRefused(refusedRenameError) ? -1 : next(fromFolder, from, toFolder, to, flags);
}
}
