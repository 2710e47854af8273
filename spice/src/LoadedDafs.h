// The DAF files among the loaded kernels, opened once and kept while they stay loaded, and
// the toolkit's segment search over them: the last loaded file first, and within a file the
// last array first. Used by the ephemeris reader and by the attitude and orientation readers.
#ifndef LOADED_DAFS_H
#define LOADED_DAFS_H

#include "DafFile.h"

#include <functional>

namespace spice {

enum class DafKind { Spk, Ck, Pck };

// True when a loaded file holds arrays of that kind: by its id word ("DAF/SPK", "DAF/CK",
// "DAF/PCK"), or, for the older "NAIF/DAF" word, by its summary sizes (ND = 2 with NI = 6 for
// SPK, NI = 5 for PCK).
bool dafHoldsKind(const DafFile &file, DafKind kind);

using DafSegmentTest = std::function<bool(const DafFile &, const DafSegment &)>;

// The first array, in search order, of the loaded files of that kind that passes the test
// (*found false when none does). A loaded file that cannot be opened signals its error; the
// search then answers false.
bool findLoadedSegment(DafKind kind, const DafSegmentTest &accept, const DafFile **file,
                       const DafSegment **segment, bool *found);

// Opens a DAF that is being loaded, so that furnsh_c reports a file that cannot be read
// instead of a later search; the opened file serves the searches. False after signalling.
bool openDafForLoading(const std::string &path);

// Forgets every opened file (the state at load); files are opened again when next searched.
void forgetLoadedDafs();

} // namespace spice

#endif
