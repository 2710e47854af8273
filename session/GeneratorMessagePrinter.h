#ifndef GENERATOR_MESSAGE_PRINTER_H
#define GENERATOR_MESSAGE_PRINTER_H

#include <ostream>

namespace orvo {
class VELD;
}

// Prints an attitude generator's buffered messages, one line each, in the layout of the
// session log's lines: the bracketed severity padded to 9 characters, "<AGE>", the
// reference time when above 0, the message's time, file and line when it carries them, and
// the text. Every buffered message is printed, in buffer order, when there is one and the
// message status exceeds `quietStatus`; nothing is printed otherwise. A null stream prints
// nothing. `lineLabel` goes before a line number (" LINE: " or " "). Answers the status.
int printGeneratorMessages(const orvo::VELD& generator, double referenceTime, std::ostream* out, int quietStatus,
                           const char* lineLabel);

#endif
