// The time model of the leapseconds kernel: ET - UTC from the leap-second table and the
// periodic TDB - TDT term, and the conversions between TDT and TDB (= ET).
#ifndef SPICE_LEAP_SECONDS_H
#define SPICE_LEAP_SECONDS_H

#include <string>
#include <vector>

namespace spice {

struct LeapSecondsModel {
    double deltaTA = 0.0; // TDT - TAI
    double k = 0.0;       // amplitude of TDB - TDT
    double eb = 0.0;      // eccentricity of the Earth-Moon barycentre orbit
    double m0 = 0.0;      // mean anomaly at J2000 and its rate
    double m1 = 0.0;
    std::vector<double> counts; // TAI - UTC from the matching date on
    std::vector<double> dates;  // UTC seconds past J2000 on 86400-second days
};

// The model from the LSK variables in the pool, or nullptr when they are absent or malformed;
// missing then names the absent variables (empty when they are present but malformed, in
// which case SPICE(BADVARIABLESIZE) has been signalled). The pointer is valid until the pool
// changes.
const LeapSecondsModel *leapSecondsModel(std::string &missing);

// ET - UTC at an epoch in UTC seconds past J2000 (epochIsEt false) or in ET (epochIsEt true).
double deltaEtUtc(const LeapSecondsModel &model, double epoch, bool epochIsEt);

// TAI - UTC in force at a UTC epoch (seconds past J2000 on 86400-second days).
double taiMinusUtc(const LeapSecondsModel &model, double utc);

// True when a leap second ends the UTC day that starts at dayStart.
bool leapSecondEndsDay(const LeapSecondsModel &model, double dayStart);

double tdtToTdb(const LeapSecondsModel &model, double tdt);
double tdbToTdt(const LeapSecondsModel &model, double tdb);

} // namespace spice

#endif
