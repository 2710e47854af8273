// The two calls that give a written kernel its name without replacing an entry of that name,
// link and renameat2, refused for the whole process on request with a chosen error number, as on
// a file system that has no hard links (vfat, exFAT, some network shares: EPERM, EOPNOTSUPP) or
// cannot rename without replacing (EINVAL, or ENOSYS from an older kernel). Defined by
// KernelNamingRefusals.cpp; set it in a child process only.
#ifndef KERNEL_NAMING_REFUSALS_H
#define KERNEL_NAMING_REFUSALS_H

// From now on every link fails with linkError and every renameat2 with renameError; an error
// number 0 passes that call on to the C library.
void refuseKernelNaming(int linkError, int renameError);
// How many calls were refused since the last refuseKernelNaming.
int refusedKernelNamings();

#endif
