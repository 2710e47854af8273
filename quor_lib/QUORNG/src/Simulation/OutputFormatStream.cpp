/*
 * Sets a stream's number layout, width, fill and precision from a configured printing rule. A
 * format type outside the listed ones keeps the layout that the stream had.
 */
#include "OutputFormatStream.h"

namespace quorng {

namespace {

void setLayout(std::ostream& stream, std::ios_base::fmtflags layout, bool capitals)
{
    // The mask clears the old layout bits first, so empty flags bring back the general layout.
    stream.setf(layout, std::ios_base::floatfield);
    if (capitals) {
        stream.setf(std::ios_base::uppercase);
    } else {
        stream.unsetf(std::ios_base::uppercase);
    }
}

}  // namespace

void formatStream(std::ostream& stream, const CROutputFormat_t* format)
{
    if (format == nullptr) {
        return;
    }
    switch (format->formatType) {
    case CR_FORMAT_FP:
        setLayout(stream, std::ios_base::fixed, false);
        break;
    case CR_FORMAT_EXP:
        setLayout(stream, std::ios_base::scientific, false);
        break;
    case CR_FORMAT_EXP_CAP:
        setLayout(stream, std::ios_base::scientific, true);
        break;
    case CR_FORMAT_AUTO:
        setLayout(stream, std::ios_base::fmtflags(), false);
        break;
    case CR_FORMAT_AUTO_CAP:
        setLayout(stream, std::ios_base::fmtflags(), true);
        break;
    }
    // Under a fixed rule with width 8 and accuracy 2, 3.5 comes out as 00003.50.
    stream.width(format->fieldWidth);
    stream.fill('0');
    stream.precision(format->accuracy);
}

}  // namespace quorng
