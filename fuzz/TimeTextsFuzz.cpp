// Time texts, one per input line, through every reader of them: the toolkit's utc2et_c (with a
// leapseconds kernel loaded), the engine core's date and time parsers in every layout, the
// attitude time utilities and the top layer's absolute time. A text that is read is written
// back through the matching formatter. The first byte of the input picks the millisecond and
// month-name switches of the engine core.
#include "AbsTime.h"
#include "FuzzSupport.h"
#include "KernelLoader.h"
#include "QUORTimeUtils.h"
#include "SpiceUsr.h"
#include "TimeUtils.h"

namespace {

// Bounds the cost of an input, as each line is tried in every layout and in eight flag
// combinations.
constexpr size_t kLinesRead = 16;

// DELTA_AT lists pairs of an offset in seconds and the date it starts to hold; the last pair, 37
// from 2017-JAN-1, holds for all later dates. The line ends matter, since the toolkit reads a text
// kernel line by line.
const char *const kLeapseconds = "KPL/LSK\n"
                                 "\\begindata\n"
                                 "DELTET/DELTA_T_A = 32.184\n"
                                 "DELTET/K = 1.657D-3\n"
                                 "DELTET/EB = 1.671D-2\n"
                                 "DELTET/M = ( 6.239996D0 1.99096871D-7 )\n"
                                 "DELTET/DELTA_AT = ( 10, @1972-JAN-1 11, @1972-JUL-1 12, @1973-JAN-1\n"
                                 "  13, @1974-JAN-1 14, @1975-JAN-1 15, @1976-JAN-1 16, @1977-JAN-1\n"
                                 "  17, @1978-JAN-1 18, @1979-JAN-1 19, @1980-JAN-1 20, @1981-JUL-1\n"
                                 "  21, @1982-JUL-1 22, @1983-JUL-1 23, @1985-JUL-1 24, @1988-JAN-1\n"
                                 "  25, @1990-JAN-1 26, @1991-JAN-1 27, @1992-JUL-1 28, @1993-JUL-1\n"
                                 "  29, @1994-JUL-1 30, @1996-JAN-1 31, @1997-JUL-1 32, @1999-JAN-1\n"
                                 "  33, @2006-JAN-1 34, @2009-JAN-1 35, @2012-JUL-1 36, @2015-JUL-1\n"
                                 "  37, @2017-JAN-1 )\n"
                                 "\\begintext\n";

const QUORTimeFormat_t kFormats[] = {QUOR_POR_FORMAT, QUOR_POR_YEAR4_FORMAT, QUOR_ITL_FORMAT, QUOR_MDB_FORMAT,
                                     QUOR_PTR_FORMAT};

void readWithToolkit(const std::string &text)
{
    // et starts at zero so that deltet_c gets a defined value when the text is refused. There is
    // no reset between the two calls, so an error of the first is still set at the second.
    double et = 0.0, delta = 0.0;
    reset_c();
    utc2et_c(text.c_str(), &et);
    deltet_c(et, "ET", &delta);
}

void readWithEngineCore(const std::string &text)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value = 0.0;
    // The type and layout it detects are not used: the loop below tries every layout anyway and
    // overwrites value.
    QUORCheckIfDateTime(text.c_str(), &type, &format, &value);
    char buffer[QUOR_TIME_TEXT_SIZE];
    for (QUORTimeFormat_t layout : kFormats) {
        // A text may be accepted by several layouts, and as absolute as well as relative time;
        // each success is formatted in the layout that read it, with the two switches set in turn.
        if (QUORConvertDateTime(text.c_str(), QUOR_ABSOLUTE_TIME, layout, &value)) {
            QUORFormatDateValue(layout, 1, 0, buffer, value);
            QUORFormatDateValue(layout, 0, 1, buffer, value);
            QUORDateTimeTDBToUTC(value);
        }
        if (QUORConvertDateTime(text.c_str(), QUOR_RELATIVE_TIME, layout, &value)) {
            QUORFormatTimeValue(layout, 1, 0, buffer, value);
            QUORFormatTimeValue(layout, 0, 1, buffer, value);
        }
    }
}

void readWithAttitudeUtilities(const std::string &text)
{
    using orvo::TimeUtils;
    std::string written;
    // Each of the three bits is one switch, so 0 to 7 covers all combinations. For example 5
    // (binary 101) parses milliseconds, does not use them and uses Zulu.
    for (int flags = 0; flags < 8; flags++) {
        const auto parseMsecs = flags & 1 ? TimeUtils::PARSE_MSECS : TimeUtils::NO_PARSE_MSECS;
        const auto useMsecs = flags & 2 ? TimeUtils::USE_MSECS : TimeUtils::NO_USE_MSECS;
        const auto useZulu = flags & 4 ? TimeUtils::USE_ZULU : TimeUtils::NO_USE_ZULU;
        double value = 0.0;
        if (TimeUtils::parseAbsoluteTime(text, value, parseMsecs, useMsecs, useZulu)) {
            TimeUtils::formatAbsoluteTime(value, written, useMsecs, useZulu);
        }
        // Takes no Zulu switch, so flags 4 to 7 repeat the relative reads of 0 to 3.
        if (TimeUtils::parseRelativeTime(text, value, parseMsecs, useMsecs)) {
            TimeUtils::formatRelativeTime(value, written, useMsecs, TimeUtils::USE_SIGN, TimeUtils::USE_DOY);
        }
    }
    AbsTime time;
    if (time.setFromText(text)) {
        time.toDisplayText();
        // Clears an error left by the toolkit calls before, so that the round trip through
        // ephemeris time starts without one.
        reset_c();
        time.fromTimeStampET(time.et());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    spice::resetToolkitQuietly();
    // Loaded once for the whole process. The inputs rely on it staying loaded, which is why they
    // clear only the error state with reset_c and never reset the toolkit.
    furnsh_c(quorfuzz::writeScratchText("leapseconds.tls", kLeapseconds).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The byte is not taken off the input, it is also the first character of the first line. A
    // text starting with "2" (0x32) thus sets only the second resolution switch, one starting with
    // "1" (0x31) only the first.
    const int switches = size > 0 ? data[0] : 0;
    quorfuzz::runInput([&] {
        QUORSetTimeResolution((switches & 1) != 0, (switches & 2) != 0);
        QUORSetOutputFullJulian((switches & 4) != 0);
        for (const std::string &line : quorfuzz::inputLines(data, size, kLinesRead)) {
            readWithToolkit(line);
            readWithEngineCore(line);
            readWithAttitudeUtilities(line);
        }
    });
    // Stands outside runInput so that the switches go back to off even when the engine core aborts
    // the input halfway; otherwise they would carry over to the next one.
    QUORSetTimeResolution(0, 0);
    QUORSetOutputFullJulian(0);
    reset_c();
    return 0;
}
