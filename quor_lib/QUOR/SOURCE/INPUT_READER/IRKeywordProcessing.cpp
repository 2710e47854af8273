#include "IRKeywordProcessing.h"

// Not complete yet: keyword lines are checked but have no effect.
void IRProcessKeywordItems(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items)
{
    (void)keyword;
    (void)nrOfItems;
    (void)items;
}
