/*
 * Writes a CSV file with a header row on construction and then one row of spacecraft and wheel
 * state for each later time. The order of the column names and the order of the writes must stay
 * in step.
 */
#include "WmmCsvWriter.h"

#include "MomMgtEngine.h"
#include "TimeUtils.h"

namespace orvo {

namespace {

void writeValues(csvfile& csv, const double* values, int count)
{
    for (int i = 0; i < count; i++) {
        csv << values[i];
    }
}

} // namespace

WmmCsvWriter::WmmCsvWriter(const std::string& fileName, int precision, const std::string& separator)
    : csv(fileName, precision, separator), lastTime(0.0)
{
    initHeader();
}

// There are 29 names, matching 2 time values, 6 position, 4 quaternion, 9 torque, rate and
// momentum, and 8 wheel values. The quaternion's scalar part comes first.
std::vector<std::string> WmmCsvWriter::getColumnNames()
{
    return {"string_time", "time",        "scPos_I_x",   "scPos_I_y",     "scPos_I_z",     "posMoon_I_x",
            "posMoon_I_y", "posMoon_I_z", "qB_scalar",   "qB_vector_1",   "qB_vector_2",   "qB_vector_3",
            "GGTq_moon_x", "GGTq_moon_y", "GGTq_moon_z", "SCangRate_B_x", "SCangRate_B_y", "SCangRate_B_z",
            "hRW_B_x",     "hRW_B_y",     "hRW_B_z",     "hRW_W1",        "hRW_W2",        "hRW_W3",
            "hRW_W4",      "TqRW_W1",     "TqRW_W2",     "TqRW_W3",       "TqRW_W4"};
}

void WmmCsvWriter::initHeader()
{
    columnNames = getColumnNames();
    for (const std::string& name : columnNames) {
        csv << name;
    }
    csv.endrow();
}

void WmmCsvWriter::writeCurrentState(double time, const double scPos[3], const double targetPos[3],
                                     const double quaternion[4], const MomMgtEngine* engine)
{
    // Drops repeated or earlier times: 10, 10, 12 gives rows for 10 and 12. Since lastTime starts
    // at 0.0, zero and negative times write nothing, and the negated test also rejects NaN.
    if (!(time > lastTime)) {
        return;
    }
    lastTime = time;
    double torque[3];
    double rate[3];
    double momentum[3];
    double wheelMomentum[4];
    double wheelTorque[4];
    engine->getGravityGradientTorque(torque);
    engine->getBodyRatesValue(rate);
    engine->getAssemblyMomentum(momentum);
    engine->getWheelAccMom(wheelMomentum);
    engine->getWheelTorque(wheelTorque);

    csv << TimeUtils::absoluteTimeToStr(time) << time;
    writeValues(csv, scPos, 3);
    writeValues(csv, targetPos, 3);
    writeValues(csv, quaternion, 4);
    writeValues(csv, torque, 3);
    writeValues(csv, rate, 3);
    writeValues(csv, momentum, 3);
    writeValues(csv, wheelMomentum, 4);
    writeValues(csv, wheelTorque, 4);
    csv.endrow();
}

} // namespace orvo
