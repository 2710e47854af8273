#ifndef ENV_SIM_ENGINE_H
#define ENV_SIM_ENGINE_H

#include "AbsTime.h"
#include "ReportHelper.h"

// The Sun geometry of the session's power estimates, read from the loaded SPICE kernels:
// the Sun's state and distance seen from the spacecraft, the solar flux there, the Sun
// direction in the spacecraft body frame, and the solar-array rotation that best faces the
// Sun. The toolkit's error action is set to RETURN; a failing query is logged (once for a
// run of failing queries) and answers zeros. A query that answers a code and runs out of
// memory logs the ERROR "Out of memory" and answers -1.
class EnvSimEngine : public ReportHelper {
public:
    explicit EnvSimEngine(ReportHandler* handler);

    // The Sun's position (km) and velocity (km/s) relative to the spacecraft in J2000;
    // 0, or -1 with zeros when the toolkit failed.
    int getSunPosition(const AbsTime& time, double state[6]);
    // The Sun's distance from the spacecraft in km; 0 when the toolkit failed.
    double getSunDistance(const AbsTime& time);
    // The solar flux at the spacecraft in W/m2; 0 when the distance is not known.
    double getSolarFluxAtSpc(const AbsTime& time);
    // The unit vector towards the Sun in the spacecraft body frame; 0, or -1 with zeros
    // when the toolkit failed.
    int getSunPosSpcFrame(const AbsTime& time, double direction[3]);

    // The solar-array rotation about its drive axis (radians, vectors in the spacecraft
    // frame): the optimal angle for the Sun direction, limited to [minRotation,
    // maxRotation] (isOptValid false when it had to be), the applied angle (the fixed one
    // when useFixedRotation) and the Sun elevation over the array at both. With the Sun
    // along the drive axis the optimal angle is 0. The sixth argument is not read.
    bool calcSolarAraysRotAngle(const double sunDirection[3], const double zeroRotationNormal[3],
                                const double driveAxis[3], double maxRotation, double minRotation, double,
                                double fixedRotation, bool useFixedRotation, double& rotAngle, double& optRotAngle,
                                double& sunOptAngle, double& sunAngle, bool& isOptValid);

    // The engine keeps no time.
    void setTime(const AbsTime&) {}
    // Answers 0.
    double getObjectDistance(int, int) const { return 0.0; }

private:
    // True when the toolkit holds no error; otherwise logs the error unless the previous
    // query failed too, and clears it.
    bool spiceSucceeded(const AbsTime& time);
    // The Sun's state relative to the spacecraft; zeros and false when the toolkit failed.
    bool readSunState(const AbsTime& time, double state[6]);

    // Kept at their initial values; no operation reads them.
    [[maybe_unused]] double m_reserved[3];
    // The last query failed, so a further failure is not logged again.
    bool m_inFailure = false;
};

#endif
