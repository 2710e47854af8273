#ifndef QUORNG_OUTPUT_FORMAT_STREAM_H
#define QUORNG_OUTPUT_FORMAT_STREAM_H

#include <ostream>

#include "ConfigReader.h"

namespace quorng {

// Prepares the stream for the next number of an output file by the printing rule: its number
// layout (fixed, scientific or general, in capitals where the rule says), its field width
// (for the next output only), a fill of '0' and its precision. A null rule changes nothing.
void formatStream(std::ostream& stream, const CROutputFormat_t* format);

}  // namespace quorng

#endif
