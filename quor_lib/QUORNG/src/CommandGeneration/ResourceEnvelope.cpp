#include "ResourceEnvelope.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

#include "QUORTimeUtils.h"

namespace quorng {

ResourceEnvelope::ResourceEnvelope(int dataFlowIndex) : dataFlowIndex(dataFlowIndex) {}

void ResourceEnvelope::addPoint(double time, double value)
{
    inTimeOrder = inTimeOrder && (count == 0 || time >= times.back());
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
    const int later = firstPointAfter(elapsed);
    return later == 0 ? 0.0 : values[later - 1];
}

bool ResourceEnvelope::getPointsReached(double elapsed, double stepLength, double* sum) const
{
    const bool positiveStep = stepLength > 0.0;
    const double stepStart = elapsed - stepLength;
    // With the points in time order only one run of them can lie in the step; the test below
    // still decides, so the same points are summed in the same order.
    int first = 0;
    int last = count;
    if (inTimeOrder) {
        first = firstPointFrom(positiveStep ? stepStart : elapsed);
        last = firstPointAfter(elapsed);
    }
    bool reached = false;
    double total = 0.0;
    for (int i = first; i < last; i++) {
        const bool inStep = positiveStep ? times[i] > stepStart && times[i] <= elapsed : times[i] == elapsed;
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

// Points in time order are searched by halves; points read out of order keep the walk from the
// first point, so that the point found is still the first one later than elapsed.
int ResourceEnvelope::firstPointAfter(double elapsed) const
{
    const auto notAfter = [elapsed](double time) { return time <= elapsed; };
    const auto later = inTimeOrder ? std::partition_point(times.begin(), times.end(), notAfter)
                                   : std::find_if_not(times.begin(), times.end(), notAfter);
    return static_cast<int>(later - times.begin());
}

// Only for points in time order.
int ResourceEnvelope::firstPointFrom(double time) const
{
    return static_cast<int>(std::lower_bound(times.begin(), times.end(), time) - times.begin());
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
