// The three ways in which the timeline file reader turns the physical lines of a file into
// logical lines:
// - free mode (timeline files, pointing files, resource-baseline files read without their hook):
//   "#" outside double quotes starts a comment and a trailing backslash continues the line; the
//   logical lines go to the line syntax;
// - payload operation request mode: nothing is a comment, a line ending in backslash and "n"
//   continues on the next one, joined by a line feed; the logical lines go to the request
//   analyser, and a line led by "C" takes part in the revision rule;
// - strict flight-dynamics mode (pointing files while CRPTRStricktZEMBLAInput is set): column
//   rules decide the comment lines, and a line led by "CE" carries a timeline line from its
//   fourth character on.
#ifndef IR_LINE_MODES_H
#define IR_LINE_MODES_H

#include <cstdint>
#include <cstdio>

#include "QUORKeywordFileReader.h"

// The rules of the payload operation request mode.
extern const QUORLineRules_t IRPORLineRules;

// Reads an opened file of the given kind line by line in the mode of that kind.
void IRReadLines(const QUORKeywordFileReader_t* reader, FILE* stream, int32_t kind);

#endif
