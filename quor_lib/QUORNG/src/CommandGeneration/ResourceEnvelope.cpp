#include "ResourceEnvelope.h"

#include <iomanip>
#include <iostream>

#include "QUORTimeUtils.h"

namespace quorng {

ResourceEnvelope::ResourceEnvelope(int dataFlowIndex) : dataFlowIndex(dataFlowIndex) {}

void ResourceEnvelope::addPoint(double time, double value)
{
    times.push_back(time);
    values.push_back(value);
    count++;
}

int ResourceEnvelope::getCount() const
{
    return count;
}

int ResourceEnvelope::getDataFlowIndex() const
{
    return dataFlowIndex;
}

double ResourceEnvelope::getTime(int index) const
{
    return times[index];
}

double ResourceEnvelope::getValue(int index) const
{
    return values[index];
}

double ResourceEnvelope::getValueAt(double elapsed) const
{
    int later = 0;
    while (later < count && times[later] <= elapsed) {
        later++;
    }
    return later == 0 ? 0.0 : values[later - 1];
}

bool ResourceEnvelope::getPointsReached(double elapsed, double stepLength, double* sum) const
{
    bool reached = false;
    double total = 0.0;
    for (int i = 0; i < count; i++) {
        const bool inStep = stepLength > 0.0 ? times[i] > elapsed - stepLength && times[i] <= elapsed
                                              : times[i] == elapsed;
        if (inStep) {
            reached = true;
            total += values[i];
        }
    }
    if (reached) {
        *sum = total;
    }
    return reached;
}

int ResourceEnvelope::writeToFile(std::iostream& text) const
{
    char timeText[QUOR_TIME_TEXT_SIZE];
    text << std::fixed << std::setprecision(10);
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            text << " \\\n";
        }
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 1, 1, timeText, times[i]);
        text << timeText << ' ' << values[i];
    }
    return count;
}

}  // namespace quorng
