// dafcls_c: closing a DAF open for writing whatever it holds, as a writer does with a file whose
// writing it gives up.
#include "DafWriteHandles.h"
#include "ErrorSubsystem.h"

#include "SpiceUsr.h"

extern "C" void dafcls_c(SpiceInt handle)
{
    if (return_c()) {
        return;
    }
    spice::CheckIn trace("dafcls_c");
    // A handle of no open file is passed over, as the toolkit does.
    if (spice::dafWriterIsOpen(handle)) {
        spice::closeDafWriter(handle);
    }
}
