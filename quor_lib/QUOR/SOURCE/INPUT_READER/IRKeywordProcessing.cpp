/*
 * Routes a keyword line to the group that performs it: header values, initial states or the
 * remaining file keywords. Before that, the kind of the current file decides whether the keyword
 * is allowed at all. The grouping rests on ranges of keyword numbers, so renumbering the table
 * changes it. The helpers below serve the groups.
 */
#include "IRKeywordProcessing.h"

#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRKeywordTable.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

int32_t IRIsHeaderKeyword(int32_t keyword)
{
    // Numbers 0 to 8 without the attitude files 1 and 2, plus 22, which lies apart from the range.
    const int32_t attitudeFile = keyword == IR_KEYWORD_CUSTOM_FILE || keyword == IR_KEYWORD_GSEP_FILE;
    return (keyword <= IR_KEYWORD_COOLING_END_TIME && !attitudeFile) || keyword == IR_KEYWORD_PTR_MTL_COMMANDS;
}

int32_t IRIsInitialState(int32_t keyword)
{
    return keyword >= IR_KEYWORD_INIT_MODE && keyword <= IR_KEYWORD_INIT_PID_ROUTING;
}

// Attitude files take no keyword; a pointing file no version and none of the first initial
// states.
int32_t IRIsAllowedInFile(IRFileLevel_t* level, int32_t keyword, const char* name)
{
    if (level->isCustomFile) {
        return IRRefuseString("Keyword %s not allowed in custom file", name);
    }
    if (level->isGSEPFile) {
        return IRRefuseString("Keyword %s not allowed in GSEP file", name);
    }
    // Refuses Version and numbers 9 to 16; Init_exp_pid (17) and later pass. Here the whole file
    // stops, not just the line.
    const int32_t refusedInPointing =
        keyword == IR_KEYWORD_VERSION || (keyword >= IR_KEYWORD_INIT_MODE && keyword <= IR_KEYWORD_INIT_FTS_DATAVOLUME);
    if (level->fileType == IR_FILE_PTR && refusedInPointing) {
        IRStopFile(level, "Keyword %s not allowed in PTR file", name);
        return 0;
    }
    return 1;
}

}  // namespace

void IRProcessKeywordItems(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items)
{
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    if (level == nullptr || keyword < 0 || keyword >= IR_NR_OF_KEYWORDS ||
        !IRIsAllowedInFile(level, keyword, IRDataKeyword[keyword].name)) {
        return;
    }
    if (IRIsHeaderKeyword(keyword)) {
        IRProcessHeaderKeyword(level, keyword, nrOfItems, items);
    } else if (IRIsInitialState(keyword)) {
        IRProcessInitialState(keyword, nrOfItems, items);
    } else {
        IRProcessFileKeyword(level, keyword, nrOfItems, items);
    }
}

double IRItemNumber(IRLineItem_t** items, int32_t index, int32_t type, const char* unit)
{
    // Report is 0, so reading an item again adds no second message; one that does not fit yields
    // 0.0.
    IRItemCheck_t check = {type, "", 0};
    QUORStringCopy(check.unit, sizeof(check.unit), unit);
    double number = 0.0;
    IRCheckItem(index, items, &check, &number);
    return number;
}

int32_t IRIsAbsoluteTimeText(const char* text)
{
    QUORTimeType_t type = QUOR_RELATIVE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    double value = 0.0;
    // A text that is no date-time at all also answers 0.
    return QUORCheckIfDateTime(text, &type, &format, &value) && type == QUOR_ABSOLUTE_TIME;
}

void IRStopFile(IRFileLevel_t* level, const char* format, const char* text)
{
    IRRefuseString(format, text);
    level->inError = 1;
}
