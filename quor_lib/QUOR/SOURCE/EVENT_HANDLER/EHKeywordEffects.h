// The effects of the keywords of an engine event file whose items fit the keyword: the header
// keywords that set a file's reference date and window, and the include lines.
#ifndef EH_KEYWORD_EFFECTS_H
#define EH_KEYWORD_EFFECTS_H

#include "EHFileLevel.h"
#include "EHSyntaxAnalyser.h"

void EHProcessRefDate(EHFileLevel_t *level, const EHLineItem_t *item);
void EHProcessStartTime(EHFileLevel_t *level, const EHLineItem_t *item);
void EHProcessEndTime(EHFileLevel_t *level, const EHLineItem_t *item);
// Reads the file that an include line names, shifted as its items say.
void EHProcessInclude(const EHKeywordLine_t *line);

// The value of a time item that the item checks accepted, with whether it is a relative time.
double EHGetTimeValue(const EHLineItem_t *item, int *isRelative);
// The check of a time item against the read context (a relative time or a date-time); answers
// 1 with the time relative to the context's reference date.
int EHCheckFileTime(const EHFileLevel_t *level, const EHLineItem_t *item, double *value);

#endif
