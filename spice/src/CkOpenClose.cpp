// ckopn_c and ckcls_c: creating a CK file for writing, and closing it once it holds segments.
#include "DafLayout.h"
#include "DafWriteHandles.h"
#include "DafWriter.h"
#include "ErrorSubsystem.h"

#include "SpiceUsr.h"

namespace {

constexpr int kCkDoubles = 2;
constexpr int kCkIntegers = 6;

} // namespace

extern "C" void ckopn_c(ConstSpiceChar *fname, ConstSpiceChar *ifname, SpiceInt ncomch, SpiceInt *handle)
{
    if (return_c()) {
        return;
    }
    spice::CheckIn trace("ckopn_c");
    if (spice::badInputString(fname, "fname") || spice::badInputString(ifname, "ifname")) {
        return;
    }
    *handle = 0;
    const int reserved = ncomch > 0 ? (ncomch - 1) / spice::kDafCharactersPerRecord + 1 : 0;
    std::unique_ptr<spice::DafWriter> writer =
        spice::DafWriter::create(fname, "CK", kCkDoubles, kCkIntegers, ifname, reserved);
    if (writer != nullptr) {
        *handle = spice::registerDafWriter(std::move(writer));
    }
}

extern "C" void ckcls_c(SpiceInt handle)
{
    if (return_c()) {
        return;
    }
    spice::CheckIn trace("ckcls_c");
    spice::DafWriter *writer = spice::dafWriterForHandle(handle);
    if (writer == nullptr) {
        return;
    }
    if (writer->arrayCount() == 0) {
        // The file stays open so that a segment can still be added.
        spice::signalError("SPICE(NOSEGMENTSFOUND)",
                           "No segments were found in the CK file '" + writer->path() +
                               "'. There must be at least one segment in the file when it is closed.");
        return;
    }
    spice::closeDafWriter(handle);
}
