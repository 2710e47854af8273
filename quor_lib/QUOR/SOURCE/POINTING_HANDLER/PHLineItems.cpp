/*
 * Tests the shape of split line items and turns their text into times, event counts and quaternion
 * components. The functions answer 1 or 0 and report no message themselves, so the wording of an
 * error is left to the caller. Both public time readers go through one helper, which accepts a
 * text only when the type found is the wanted one.
 */
#include "PHLineItems.h"

#include <cstring>

#include "IRDataHandler.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

int32_t PHIsPlainItem(const IRLineItem_t* item)
{
    return item->isLabel && IRCheckIfValueList(item, 0);
}

int32_t PHIsValueItem(const IRLineItem_t* item)
{
    return item->isLabel && item->hasValue && !item->hasUnit && item->rawEng == 0 && !item->fixed &&
           item->nrOfParameters == 0;
}

namespace {

int32_t PHReadTime(const char* text, QUORTimeType_t wanted, double* value)
{
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    double read = 0.0;
    if (!QUORCheckIfDateTime(text, &type, &format, &read) || type != wanted) {
        return 0;
    }
    *value = read;
    return 1;
}

}  // namespace

int32_t PHIsRelativeTime(const char* text, double* time)
{
    return PHReadTime(text, QUOR_RELATIVE_TIME, time);
}

int32_t PHIsAbsoluteDate(const char* text, double* date)
{
    return PHReadTime(text, QUOR_ABSOLUTE_TIME, date);
}

// The outputs are written only after every check has passed. "ABC_12" gives "ABC" and 12, and "_5"
// an empty label and 5, while "A_B_3" and "ABC_0" return 0.
int32_t PHSplitEventCount(const char* text, char label[IR_LABEL_LENGTH], int32_t* count)
{
    const char* underscore = strchr(text, '_');
    if (underscore == nullptr || strchr(underscore + 1, '_') != nullptr) {
        return 0;
    }
    const size_t labelLength = static_cast<size_t>(underscore - text);
    if (labelLength >= IR_LABEL_LENGTH) {
        return 0;
    }
    int32_t value = 0;
    if (!QUORCheckIfInt(underscore + 1, &value) || value < 1) {
        return 0;
    }
    memcpy(label, text, labelLength);
    label[labelLength] = '\0';
    *count = value;
    return 1;
}

int32_t PHReadQuaternionComponent(const char* text, double* value)
{
    return QUORCheckIfReal(text, value) && *value >= -1.0 && *value <= 1.0;
}
