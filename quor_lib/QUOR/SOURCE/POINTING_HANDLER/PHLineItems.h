// Item shapes shared by the readers of pointing block and attitude file lines.
#ifndef PH_LINE_ITEMS_H
#define PH_LINE_ITEMS_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// A label item without value, unit, RAW/ENG, FIXED or parameters.
int32_t PHIsPlainItem(const IRLineItem_t* item);

// A label item with a value, without unit, RAW/ENG, FIXED or parameters.
int32_t PHIsValueItem(const IRLineItem_t* item);

// Whether text reads as a relative time (seconds into *time) or as an absolute date.
int32_t PHIsRelativeTime(const char* text, double* time);
int32_t PHIsAbsoluteDate(const char* text, double* date);

// Reads "LABEL_COUNT": a label (possibly empty, copied to label) and a count above 0 joined by
// the text's only underscore; 1 when valid.
int32_t PHSplitEventCount(const char* text, char label[IR_LABEL_LENGTH], int32_t* count);

// A quaternion component: a real from -1 to 1.
int32_t PHReadQuaternionComponent(const char* text, double* value);

#endif
