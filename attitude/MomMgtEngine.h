#ifndef MOM_MGT_ENGINE_H
#define MOM_MGT_ENGINE_H

#include <vector>

// The wheel momentum management model. Fed one sample at a time (a time, the attitude and
// the inertial vector between the spacecraft and a gravitating target), it keeps for the
// latest sample the body rate and angular acceleration derived from successive attitudes,
// the target's gravity-gradient torque, the reaction wheel assembly momentum integrated with
// the rigid-body equation, that momentum split over the wheels and the wheel torques. It
// also holds the wheel limits and the reset-on-error choice that its users check against; it
// checks nothing itself, reports nothing and throws nothing.
//
// SI units throughout (seconds, radians, N*m*s, N*m, m^3/s^2, kg*m^2); vectors are in the
// spacecraft body frame but for the position handed to update, which is inertial.
// Quaternions have the scalar first: (q0, q1, q2, q3). Matrices are row-major.
//
// The limit arrays are indexed by wheel number (index 0 is wheel 1); the wheel momenta and
// torques by position in the list of configured wheels, whose wheel numbers
// getRwWheelNumber gives.
class MomMgtEngine {
public:
    static constexpr int NR_OF_WHEELS = 4;
    // Time steps shorter than this give zero rates, accelerations and torques.
    static constexpr double MIN_TIME_STEP = 1e-15;

    // One configured wheel.
    struct rwConf_s {
        // The wheel's row of the spacecraft-to-wheel matrix: its spin axis in body axes.
        double axis[3];
        // 1 to 4.
        int wheelNumber;
    };

    // The engine state at one sample.
    struct stateVect_s {
        bool attitudeSet;
        double quaternion[4];
        double assemblyMomentum[3];
        bool bodyRateSet;
        double bodyRate[3];
        bool bodyAccSet;
        double bodyAcc[3];
        double gravityGradientTorque[3];
        double wheelAccMom[NR_OF_WHEELS];
        double wheelTorque[NR_OF_WHEELS];
    };

    MomMgtEngine();

    // Configuration.
    // Limits, restart of the sample sequence (resetAccMomentum), wheels, inertia and the
    // reset choice; the previous state, the last time and the gravity constant stay.
    void initFullConfiguration(const double minRwMomentum[4], const double maxRwMomentum[4], double maxAssemblyMomentum,
                               const double minRwTorque[4], const double maxRwTorque[4], const double rwEnabled[4],
                               const double wheelRows[4][3], const double inertia[3][3], bool resetOnError);
    void setMinMaxRwMomentum(const double min[4], const double max[4]);
    void setMaxAssemblyMomentum(double value);
    // A wheel whose min is not below its max gets 0 and 0: no torque range.
    void setMinMaxRwTorque(const double min[4], const double max[4]);
    void setSpacecraftInertiaMatrix(const double inertia[3][3]);
    void setResetOnError(bool resetOnError);
    void setTargetObjectGravityConstant(double gravityConstant);
    void resetRWConf();
    // Appends, in wheel order, every wheel that is enabled (> 0) and has a momentum range.
    void addReactionWheels(const double rwEnabled[4], const double wheelRows[4][3]);
    void addRW(const double axis[3], int wheelNumber);

    // One sample; position in metres (inertial), quaternion scalar first.
    void update(double time, const double position[3], const double quaternion[4]);
    // One sample of the attitude generator: the spacecraft and target positions (metres,
    // inertial, from one origin) and the timeline quaternion (x, y, z, s) of the
    // inertial-to-spacecraft transformation. The engine takes the vector from the
    // spacecraft to the target and the quaternion (s, -x, -y, -z), which it hands back.
    void updateFromTimeline(double time, const double spacecraftPosition[3], const double targetPosition[3],
                            const double timelineQuaternion[4], double engineQuaternion[4]);

    // Resets.
    // Both states back to the reset state; the last time and the configuration stay.
    void reset();
    // Restarts the sample sequence of the current state; its rate, acceleration and the
    // previous state stay.
    void resetAccMomentum();
    // Replaces the assembly momentum components (x, y, z; set[3] ignored) or the wheel momenta
    // that are set and, when one was, restarts the sample sequence from them.
    void setResetValues(const bool set[4], const double values[4], bool isAssembly);

    // Read access.
    void getBodyRatesValue(double out[3]) const;
    void getBodyAccValue(double out[3]) const;
    void getGravityGradientTorque(double out[3]) const;
    void getAssemblyMomentum(double out[3]) const;
    void getWheelAccMom(double out[4]) const;
    void getWheelTorque(double out[4]) const;
    void getWheelMinMomentum(double out[4]) const;
    void getWheelMaxMomentum(double out[4]) const;
    double getMinRwMomentum(int index) const;
    double getMaxRwMomentum(int index) const;
    double getMinRwTorque(int index) const;
    double getMaxRwTorque(int index) const;
    double getMaxAssemblyMomentum() const;
    int getNumOfRW() const;
    // The wheel number (1 to 4) of a position of the configured wheel list.
    int getRwWheelNumber(int position) const;
    bool getContraintsDefined() const;
    bool getTorqueContraintsDefined() const;
    bool getResetOnError() const;
    bool isRWTorqueEnabled(int index) const;
    // Whether exactly three wheels are configured and their axes are linearly dependent, so
    // that the assembly momentum cannot be split over them.
    bool hasDependentWheelAxes() const;

    // The steps of update.
    void updateAttitude(const double quaternion[4]);
    void updateBodyRate(double dt);
    void updateAngAcc(double dt);
    void updateGravityGradientTorque(const double position[3]);
    void updateAssemblyMomentum(double dt);
    void updateWheelsAccMomentum();
    void updateWheelsTorque(double dt);
    static void resetStateVector(stateVect_s& state);

    // The formulas.
    // The body rate from the earlier attitude qa to the later qb over dt.
    static void calcBodyRate(double dt, const double qa[4], const double qb[4], double rate[3]);
    static void calcAngAcc(double dt, const double previousRate[3], const double rate[3], double acc[3]);
    // Zero at zero distance.
    static void calcGravityGradientTorque(double gravityConstant, const double inertia[3][3],
                                          const double quaternion[4], const double position[3], double torque[3]);
    // The inertial vector in body axes.
    static void rotationToBodyFrame(const double quaternion[4], const double vector[3], double out[3]);
    // One explicit Euler step of the assembly momentum h.
    static void calcAssemblyMomentum(double dt, const double torque[3], const double inertia[3][3],
                                     const double rate[3], const double acc[3], const double previousMomentum[3],
                                     double momentum[3]);
    // The assembly momentum of the wheel momenta (3 or 4 wheels; else unchanged).
    static void calcAssemblyMomentum(const std::vector<rwConf_s>& wheels, const double wheelMomentum[4],
                                     double momentum[3]);
    // The wheel momenta of the assembly momentum (3 or 4 wheels; else unchanged).
    static void calcWheelsAccMomentum(const std::vector<rwConf_s>& wheels, const double momentum[3],
                                      double wheelMomentum[4]);
    static double calcWheelAssemblyMomentum(const double momentum[3]);
    static double calcWheelTorque(double dt, double previousMomentum, double momentum);

    // Small helpers.
    static void quatToMat(const double q[4], double m[3][3]);
    // False, out untouched, for a singular matrix.
    static bool mat33inv(const double m[3][3], double out[3][3]);
    static void copyVect3(const double source[3], double destination[3]);
    static void copyVect4(const double source[4], double destination[4]);
    static void copyMat3x3(const double source[3][3], double destination[3][3]);

private:
    // The 3 x 3 matrix whose rows are the axes of the first three configured wheels.
    static void wheelAxesMatrix(const std::vector<rwConf_s>& wheels, double m[3][3]);

    stateVect_s previous;
    stateVect_s current;
    bool contraintsDefined;
    bool torqueContraintsDefined;
    bool resetOnError;
    double targetObjectGravityConstant;
    double spacecraftInertiaMatrix[3][3];
    std::vector<rwConf_s> rwConf;
    double minRwMomentum[NR_OF_WHEELS];
    double maxRwMomentum[NR_OF_WHEELS];
    double maxAssemblyMomentum;
    double minRwTorque[NR_OF_WHEELS];
    double maxRwTorque[NR_OF_WHEELS];
    double lastTime;
};

#endif
