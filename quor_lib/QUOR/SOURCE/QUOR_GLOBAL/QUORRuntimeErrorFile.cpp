/*
 * Keeps one fstat result and a flag that says whether it counts, for later comparison with other
 * files.
 */
#include "QUORRuntimeErrorFile.h"

static int32_t QUORRuntimeErrorFileHeld = 0;
static struct stat QUORRuntimeErrorFileStatus;

void QUORSetRuntimeErrorFile(int descriptor)
{
    // A failed fstat ends the test before st_mode is read.
    QUORRuntimeErrorFileHeld =
        fstat(descriptor, &QUORRuntimeErrorFileStatus) == 0 && S_ISREG(QUORRuntimeErrorFileStatus.st_mode);
}

void QUORClearRuntimeErrorFile(void)
{
    QUORRuntimeErrorFileHeld = 0;
}

int32_t QUORIsRuntimeErrorFile(const struct stat* file)
{
    // The flag goes first: clearing leaves the old status in place.
    return QUORRuntimeErrorFileHeld && file->st_dev == QUORRuntimeErrorFileStatus.st_dev &&
           file->st_ino == QUORRuntimeErrorFileStatus.st_ino;
}
