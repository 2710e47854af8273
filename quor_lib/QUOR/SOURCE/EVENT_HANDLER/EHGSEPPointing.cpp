// The GSEP attitude files: their blocks validated (with record times made relative to the
// pointing reference date first), and every pointing request that names a GSEP version checked
// against the file of its flags and version.
#include <cstdio>

#include "EHAttitudeBlocks.h"
#include "EHErrorHandler.h"
#include "EHEventResolver.h"
#include "EHResolverSupport.h"
#include "IRCustomAttitude.h"

namespace {

// The request flag values of TRUE and of HGA2.
constexpr int32_t EH_FLAG_TRUE = 2;
constexpr int32_t EH_HGA2 = 2;

// Flags and version must all be equal, and the first such file in the list is taken. Null means
// that no file fits.
const IRGSEPFile_t *EHFindGSEPFile(const IRPTRRequest_t *request)
{
    for (int32_t i = 0; i < IRNrOfGSEPFiles; i++) {
        const IRGSEPFile_t *file = IRGSEPFile[i];
        if (file->eclipticFlag == request->ecliptic && file->northFlag == request->north &&
            file->hgaFlag == request->hga && file->version == request->gsepVersion) {
            return file;
        }
    }
    return nullptr;
}

void EHReportNoMatchingFile(const IRPTRRequest_t *request)
{
    char flags[16];
    char version[16];
    // Ecliptic TRUE, north defined but not TRUE, HGA2 and version 12 give "DAP1N0H2" and "00012".
    snprintf(flags, sizeof(flags), "DAP%cN%cH%c", request->ecliptic == EH_FLAG_TRUE ? '1' : '0',
             request->north == EH_FLAG_TRUE ? '1' : '0', request->hga == EH_HGA2 ? '2' : '1');
    snprintf(version, sizeof(version), "%05d", request->gsepVersion);
    EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "No matching GSEP pointing file found");
    EHReportErrorString2(0, QUOR_INFO, QUOR_TRACE_NONE, "With flags %s and version %s", flags, version);
}

// 0 after an Error about the request (its span still to be reported).
int EHCheckGSEPRequest(const IRPTRRequest_t *request, double start, double end)
{
    // A flag value of 0 means undefined. The flags are tested in the order ecliptic, north, HGA,
    // and only the first undefined one is reported. This must precede the file search, which would
    // otherwise blame a missing file for an incomplete request.
    const char *undefined = request->ecliptic == 0 ? "Ecliptic flag undefined for GSEP request"
                            : request->north == 0  ? "North flag undefined for GSEP request"
                            : request->hga == 0    ? "HGA selected flag undefined for GSEP request"
                                                   : nullptr;
    if (undefined != nullptr) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, undefined);
        return 0;
    }
    const IRGSEPFile_t *file = EHFindGSEPFile(request);
    if (file == nullptr) {
        EHReportNoMatchingFile(request);
        return 0;
    }
    // The request's whole span, from start to end, is passed against the blocks of the one file
    // that matched. The file name follows as an Info, since the Error does not hold it.
    if (!EHIsCoveredByBlock(file->block, file->nrOfBlocks, start, end)) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "GSEP pointing request not covered in file");
        EHReportErrorString(0, QUOR_INFO, QUOR_TRACE_NONE, "In GSEP pointing file %s", file->fileName);
        return 0;
    }
    return 1;
}

void EHCheckGSEPRequests(void)
{
    int32_t index = 0;
    double start = 0.0;
    // The index and start are handed back to each call, which carries the walk from one request to
    // the next. Both must therefore live outside the loop.
    for (IRPointingDef_t *pointing = EHNextTimedStartRequest(&index, &start); pointing != nullptr;
         pointing = EHNextTimedStartRequest(&index, &start)) {
        const IRPTRRequest_t *request = &pointing->body.ptrRequest;
        const double end = start + pointing->duration;
        // Requests without a GSEP version are passed over. The span is reported after the Error it
        // belongs to, and the walk goes on, so one bad request does not hide later ones.
        if (request->gsepVersionDefined && !EHCheckGSEPRequest(request, start, end)) {
            EHReportRequestSpan(start, end);
        }
    }
}

}  // namespace

void EHValidateGSEPPointing(void)
{
    // Has to run first, because the block checks and the coverage test below work on the converted
    // record times.
    IRConvertGSEPRecords();
    for (int32_t i = 0; i < IRNrOfGSEPFiles; i++) {
        const IRGSEPFile_t *file = IRGSEPFile[i];
        // A file without blocks gets its Error here and skips the loop below, while the remaining
        // files are still validated.
        if (file->nrOfBlocks == 0) {
            EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "No blocks in GSEP pointing file %s", file->fileName);
        }
        for (int32_t j = 0; j < file->nrOfBlocks; j++) {
            EHValidateAttitudeBlock(file->block, j, file->fileName);
        }
    }
    if (EHBelowExecutionLevel()) {
        EHCheckGSEPRequests();
    }
}
