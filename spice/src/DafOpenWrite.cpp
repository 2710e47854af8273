// dafopw_c: opening an existing DAF to append arrays to it.
#include "DafWriteHandles.h"
#include "DafWriter.h"
#include "ErrorSubsystem.h"

#include "SpiceUsr.h"

// Opens an existing DAF for appending and hands back a handle, which stays 0 when the file cannot
// be opened or already has a writer.
extern "C" void dafopw_c(ConstSpiceChar *fname, SpiceInt *handle)
{
    if (return_c()) {
        return;
    }
    spice::CheckIn trace("dafopw_c");
    if (spice::badInputString(fname, "fname")) {
        return;
    }
    *handle = 0;
    // A second writer would append from its own copy of the free address and overwrite the first
    // one's arrays.
    if (spice::openForWriting(fname)) {
        spice::signalError("SPICE(FILEALREADYOPEN)",
                           "The DAF '" + std::string(fname) + "' is already open for writing.");
        return;
    }
    std::unique_ptr<spice::DafWriter> writer = spice::DafWriter::openExisting(fname);
    if (writer != nullptr) {
        *handle = spice::registerDafWriter(std::move(writer));
    }
}
