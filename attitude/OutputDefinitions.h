#ifndef ORVO_OUTPUT_DEFINITIONS_H
#define ORVO_OUTPUT_DEFINITIONS_H

#include <cstdint>
#include <ostream>
#include <string>

namespace orvo {

// The layout settings of the XML that the attitude generator writes, and the process-wide
// choice of how its written lines end.
namespace OutputDefinitions {

// How written lines end. Any other value, 0 included, is the platform's newline followed by a
// flush of the stream.
enum EOLType_e : int32_t {
    EOL_PLATFORM = 0,
    EOL_CRLF = 1,
    EOL_LF = 2,
    EOL_CR = 3,
};

// The layout of written XML; the handlers that write keep one each, set once at construction.
struct OutputDefs_s {
    // Significant digits of written real numbers.
    int32_t precision = 9;
    // One level of indentation.
    std::string indentation = "   ";
    // Written on both sides of an element's value.
    std::string valueSeparator = " ";
    bool writeHeader = true;
    bool writeStatistics = true;
    // An empty line before comment blocks and top-level elements.
    bool writeBlankLines = true;
    // A comment line before each block of a timeline.
    bool writeBlockComments = true;
    // The block writers also write optional elements that the input did not give.
    bool writeAllParams = false;
};

// How every line of every XML writer of the process ends from now on. Each top-level writer
// sets it from its own setting before it writes; EOL_PLATFORM when the library is loaded.
extern EOLType_e currentEOLType;

} // namespace OutputDefinitions

// Ends one line by OutputDefinitions::currentEOLType.
std::ostream& endls(std::ostream& os);

} // namespace orvo

#endif
