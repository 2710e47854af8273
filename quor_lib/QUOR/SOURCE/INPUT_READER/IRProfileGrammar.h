// The resource profiles written among the parameters of timeline action calls and observations:
// pairs of a delta time and a value (with an optional unit), in time order. Observation profiles
// may switch with the tag END to points relative to the observation end, which are stored with 1
// subtracted from their delta, and data-volume profiles may carry the tag AVERAGE.
#ifndef IR_PROFILE_GRAMMAR_H
#define IR_PROFILE_GRAMMAR_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// Two points closer than this (seconds) are at one time.
#define IR_PROFILE_TIME_TOLERANCE 0.001

// The kind of a profile: its name in messages ("power", "data rate" or "data volume") and the
// unit that its values are converted to.
typedef struct IRProfileKind_t {
    const char* name;
    const char* unit;
} IRProfileKind_t;

extern const IRProfileKind_t IRPowerProfile;
extern const IRProfileKind_t IRDataRateProfile;
extern const IRProfileKind_t IRDataVolumeProfile;

// One profile to read from the parameter items of an owner.
typedef struct IRProfileRead_t {
    const IRProfileKind_t* kind;
    IRLineItem_t** items;
    int32_t position;  // the next item to read; on return the first item after the profile
    int32_t end;       // the index after the owner's last parameter
    // The first time as written in the parameter's value (the item that holds it), or null when
    // the profile begins at position.
    const IRLineItem_t* firstTimeItem;
    const char* firstTime;
    int32_t allowEarlyStart;    // the first time may lie before the start
    int32_t allowNegative;      // values may be negative
    int32_t endTags;            // END switches to end-relative points
    int32_t averageTag;         // AVERAGE may appear once, where a time is due
    int32_t averageRefused;     // AVERAGE is refused because a data-rate profile has points
    int32_t averageSeen;        // out: AVERAGE was read
} IRProfileRead_t;

// Reads the profile, appending its points to the list; answers 1 when accepted, 0 after the
// Error (the points read so far stay in the list).
int32_t IRReadProfile(IRProfileRead_t* read, DRProfileValue_t*** values, int32_t* count);

// Reads text (a parameter value written at the item) as a relative time; answers 0 after
// "Invalid time value %s" or "Invalid relative time %s".
int32_t IRReadRelativeTimeValue(const IRLineItem_t* item, const char* text, double* time);

// 1 for a label item without value, unit, RAW/ENG, FIXED or parameters whose text is label
// (letter case ignored).
int32_t IRIsPlainLabel(const IRLineItem_t* item, const char* label);

#endif
