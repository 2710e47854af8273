#include "ConfigReader.h"

// Not complete yet: no "Exclude_actions" line is stored, so no experiment has excluded actions.
const CRExcludeActionDef_t *CRGetExcludeAction(const char *experiment)
{
    (void)experiment;
    return nullptr;
}

// Not complete yet: no experiment selection is read, so every experiment is included.
int CRCheckIfIncluded(const char *experiment)
{
    (void)experiment;
    return 1;
}
