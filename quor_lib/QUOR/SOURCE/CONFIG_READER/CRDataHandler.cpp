#include "CRDataHandler.h"

// Not complete yet: no configuration is held, so the caller's record (its default) stays.
void CRGetSetting(int32_t, CRSettingValue_t*)
{
}

// Not complete yet: nothing is held, so there is nothing to reset.
void CRInitialiseSyntaxData(void)
{
}
