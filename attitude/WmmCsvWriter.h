#ifndef ORVO_WMM_CSV_WRITER_H
#define ORVO_WMM_CSV_WRITER_H

#include <string>
#include <vector>

#include "csvfile.h"

class MomMgtEngine;

namespace orvo {

// Traces the state of a wheel momentum engine to a CSV file, one row per sample time, for
// analysis outside the generator. The header is written at construction; each row is
// flushed when complete, so the file holds every row written so far at any time. Rows end
// with "\n" whatever the generator's line-end setting.
class WmmCsvWriter {
public:
    // Opens (truncates) the file and writes the header; raises the stream's
    // std::ios_base::failure when the file cannot be opened.
    WmmCsvWriter(const std::string& fileName, int precision, const std::string& separator);

    // One row, only when the time is strictly later than that of the last row: the time as
    // text and in seconds, the spacecraft and target positions (metres, inertial), the
    // engine's quaternion (scalar first) and the engine's state after its sample step.
    // A failed write raises the stream's exception.
    void writeCurrentState(double time, const double scPos[3], const double targetPos[3], const double quaternion[4],
                           const MomMgtEngine* engine);

    // The 29 column names.
    static std::vector<std::string> getColumnNames();

private:
    void initHeader();

    std::vector<std::string> columnNames;
    csvfile csv;
    double lastTime;
};

} // namespace orvo

#endif
