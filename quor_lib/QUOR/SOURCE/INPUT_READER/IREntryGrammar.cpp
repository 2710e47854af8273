#include "IREntryGrammar.h"

// Not complete yet: entry lines produce nothing.
int32_t IRProcessTimelineEntry(IRKeywordLine_t* line)
{
    (void)line;
    return 0;
}
