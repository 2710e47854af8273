// One resource envelope of an observation: a step function of the time elapsed since the
// observation's start, given as points (time, value). Power, data-rate and data-volume
// envelopes alike; the data-flow index is -1 for the whole experiment, else one of its flows.
#ifndef QUORNG_RESOURCE_ENVELOPE_H
#define QUORNG_RESOURCE_ENVELOPE_H

#include <iosfwd>
#include <vector>

namespace quorng {

class ResourceEnvelope {
public:
    explicit ResourceEnvelope(int dataFlowIndex = -1);

    void addPoint(double time, double value);
    int getCount() const;
    int getDataFlowIndex() const;
    double getTime(int index) const;
    double getValue(int index) const;

    // The value in force at elapsed: that of the last point before the first point later than
    // elapsed (of the last point when none is later); 0 before the first point or without points.
    double getValueAt(double elapsed) const;
    // The sum of the values of the points whose time lies in (elapsed - stepLength, elapsed], or
    // equals elapsed for a step length that is not positive; false when there is none.
    bool getPointsReached(double elapsed, double stepLength, double* sum) const;

    // Appends the points, each as an ITL relative time, a blank and the value with 10 decimals
    // (the stream is left in that notation), joined by " \" and a line end; answers the number
    // of points.
    int writeToFile(std::iostream& text) const;

private:
    // The index of the first point later than elapsed (count when none is).
    int firstPointAfter(double elapsed) const;
    // The index of the first point not earlier than time (count when none is).
    int firstPointFrom(double time) const;

    std::vector<double> times;
    std::vector<double> values;
    int count = 0;
    int dataFlowIndex;
    // Whether every point was added at or after the time of the one before it.
    bool inTimeOrder = true;
};

}  // namespace quorng

#endif
