// Text kernel loading through furnsh_c, then the queries that follow what the kernel defined:
// every pool variable through the pool routines, the frames it names through pxform_c, body
// constants through bodvrd_c, body names through bodn2c_c, spacecraft clocks through
// sce2t_c and sct2e_c, and UTC conversions through the leapseconds it may hold.
#include "FuzzSupport.h"
#include "KernelLoader.h"
#include "KernelPool.h"
#include "SpiceUsr.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Caps the body names looked up per input and, times 4, the variables followed, so that a kernel
// that defines very many of them still ends in reasonable time.
constexpr std::size_t kQueriesPerKind = 16;
const double kEpochs[] = {0.0, 3.0e8};

// The integer between prefix and the next "_" (or the end) of name, when it fits an int.
bool idInName(const std::string &name, const std::string &prefix, int *id)
{
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    // For "FRAME_1234_NAME" and "FRAME_" the search from position 6 finds "_" at 10, which leaves
    // "1234". Without a further "_" the length becomes huge and substr stops at the end of the
    // name.
    const std::string digits = name.substr(prefix.size(), name.find('_', prefix.size()) - prefix.size());
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    // strtol leaves end on the terminator for empty text as well, hence the separate test for it.
    // A sign is accepted, so "BODY-82_X" gives -82; errno catches what overflows a long, the
    // limits what overflows an int.
    if (digits.empty() || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    *id = static_cast<int>(value);
    return true;
}

bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void readThroughPoolRoutines(const std::string &name)
{
    SpiceBoolean found = SPICEFALSE;
    SpiceInt n = 0;
    SpiceChar type[1];
    double numbers[4];
    SpiceInt integers[4];
    char strings[4][32];
    // An error signalled by one toolkit call stays set until reset_c, and later calls may then
    // return at once; resetting before each query keeps one failure from hiding the next.
    reset_c();
    dtpool_c(name.c_str(), &found, &n, type);
    reset_c();
    // The room of 4 matches the arrays. The integer query starts at index 1, so a variable with a
    // single value is also asked beyond its end.
    gdpool_c(name.c_str(), 0, 4, &n, numbers, &found);
    reset_c();
    gipool_c(name.c_str(), 1, 4, &n, integers, &found);
    reset_c();
    gcpool_c(name.c_str(), 0, 4, sizeof strings[0], &n, strings, &found);
}

void transformFrame(const std::string &frame)
{
    double rotation[3][3];
    for (double et : kEpochs) {
        reset_c();
        pxform_c("J2000", frame.c_str(), et, rotation);
        reset_c();
        pxform_c(frame.c_str(), "ECLIPJ2000", et, rotation);
    }
}

void readBodyConstant(int body, const std::string &item)
{
    SpiceInt dim = 0;
    double values[16];
    reset_c();
    bodvrd_c(std::to_string(body).c_str(), item.c_str(), 16, &dim, values);
}

void convertClock(int clock)
{
    for (double et : kEpochs) {
        // Starts at zero so that the conversion back has a defined input even when the first one
        // fails.
        double ticks = 0.0;
        reset_c();
        sce2t_c(-clock, et, &ticks);
        double back = 0.0;
        reset_c();
        sct2e_c(-clock, ticks, &back);
    }
}

void followVariable(const std::string &name)
{
    const std::vector<std::string> *strings = spice::poolStrings(name);
    int id = 0;
    // The number is only a test here, the frame's name comes from the variable's value.
    // "FRAME_MYFRAME" has no number and falls through to the other branches.
    if (idInName(name, "FRAME_", &id) && endsWith(name, "_NAME") && strings != nullptr && !strings->empty()) {
        transformFrame(strings->front());
    } else if (idInName(name, "BODY", &id)) {
        // "BODY499_RADII" asks body 499 for "RADII". Without a "_" find gives npos, npos + 1 wraps
        // to 0 and the whole name becomes the item.
        readBodyConstant(id, name.substr(name.find('_') + 1));
    } else if (idInName(name, "SCLK_DATA_TYPE_", &id)) {
        convertClock(id);
    } else if (name == "NAIF_BODY_NAME" && strings != nullptr) {
        for (std::size_t i = 0; i < strings->size() && i < kQueriesPerKind; ++i) {
            SpiceInt code = 0;
            SpiceBoolean found = SPICEFALSE;
            reset_c();
            bodn2c_c((*strings)[i].c_str(), &code, &found);
        }
    }
}

void convertUtc()
{
    // The first instant after a leap second, a time inside one, and a later date in calendar form.
    for (const char *utc : {"1972-07-01T00:00:00", "2016-12-31T23:59:60.5", "2030 JAN 1 12:00"}) {
        double et = 0.0;
        reset_c();
        utc2et_c(utc, &et);
        double delta = 0.0;
        reset_c();
        deltet_c(et, "ET", &delta);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    spice::resetToolkitQuietly();
    furnsh_c(quorfuzz::writeScratchFile("kernel.tk", data, size).c_str());
    std::size_t followed = 0;
    for (const std::string &name : spice::poolNames()) {
        readThroughPoolRoutines(name);
        // Every variable goes through the pool routines, but only the first 64 are followed by the
        // costlier queries.
        if (followed++ < 4 * kQueriesPerKind) {
            followVariable(name);
        }
    }
    // The toolkit knows these frame names itself, so a kernel reaches their code by giving
    // orientation data alone, without defining a frame.
    for (const char *frame : {"IAU_EARTH", "IAU_MOON", "IAU_MARS", "ITRF93"}) {
        transformFrame(frame);
    }
    convertUtc();
    // Keeps the input's kernel from staying loaded after the input ends.
    spice::resetToolkitQuietly();
    return 0;
}
