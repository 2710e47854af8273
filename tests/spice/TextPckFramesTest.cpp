// Body-fixed IAU frames from text PCK rotation models, checked against a direct construction
// of the body axes from the pole direction and the prime meridian angle.
#include "FrameTestSupport.h"

#include <cmath>
#include <vector>

namespace {

std::vector<double> poolValues(const std::string &name)
{
    double values[400];
    SpiceInt count = 0;
    SpiceBoolean found = SPICEFALSE;
    gdpool_c(name.c_str(), 0, 400, &count, values, &found);
    return found ? std::vector<double>(values, values + count) : std::vector<double>();
}

double polynomial(const std::vector<double> &c, double x)
{
    double value = 0;
    double power = 1;
    for (double coefficient : c) {
        value += coefficient * power;
        power *= x;
    }
    return value;
}

// J2000 -> body rotation built from the IAU formulas: the pole (RA, DEC) is the body's z
// axis, the prime meridian lies at angle W from the node of the body equator on the J2000
// equator.
void iauRotation(int body, int barycenter, double et, double rotation[3][3])
{
    const double centuries = et / 86400 / 36525;
    const double days = et / 86400;
    double ra = polynomial(poolValues("BODY" + std::to_string(body) + "_POLE_RA"), centuries);
    double dec = polynomial(poolValues("BODY" + std::to_string(body) + "_POLE_DEC"), centuries);
    double w = polynomial(poolValues("BODY" + std::to_string(body) + "_PM"), days);

    const std::vector<double> phases = poolValues("BODY" + std::to_string(barycenter) + "_NUT_PREC_ANGLES");
    const std::vector<double> degreeValue = poolValues("BODY" + std::to_string(barycenter) + "_MAX_PHASE_DEGREE");
    const std::size_t perAngle = degreeValue.empty() ? 2 : static_cast<std::size_t>(degreeValue[0]) + 1;
    const auto term = [&](const char *item, bool cosine) {
        const std::vector<double> amplitudes = poolValues("BODY" + std::to_string(body) + "_" + item);
        double sum = 0;
        for (std::size_t i = 0; i < amplitudes.size(); ++i) {
            const std::vector<double> c(phases.begin() + i * perAngle, phases.begin() + (i + 1) * perAngle);
            const double theta = polynomial(c, centuries) * kDegree;
            sum += amplitudes[i] * (cosine ? std::cos(theta) : std::sin(theta));
        }
        return sum;
    };
    ra += term("NUT_PREC_RA", false);
    dec += term("NUT_PREC_DEC", true);
    w += term("NUT_PREC_PM", false);
    ra *= kDegree;
    dec *= kDegree;
    w *= kDegree;

    const double z[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
    const double node[3] = {-std::sin(ra), std::cos(ra), 0};
    const double across[3] = {z[1] * node[2] - z[2] * node[1], z[2] * node[0] - z[0] * node[2],
                              z[0] * node[1] - z[1] * node[0]};
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        x[k] = std::cos(w) * node[k] + std::sin(w) * across[k];
    }
    y[0] = z[1] * x[2] - z[2] * x[1];
    y[1] = z[2] * x[0] - z[0] * x[2];
    y[2] = z[0] * x[1] - z[1] * x[0];
    for (int k = 0; k < 3; ++k) {
        rotation[0][k] = x[k];
        rotation[1][k] = y[k];
        rotation[2][k] = z[k];
    }
}

struct BodyFrame {
    const char *frame;
    int body;
    int barycenter;
};

const BodyFrame kFrames[] = {{"IAU_JUPITER", 599, 5}, {"IAU_EUROPA", 502, 5},  {"IAU_GANYMEDE", 503, 5},
                             {"IAU_CALLISTO", 504, 5}, {"IAU_IO", 501, 5},      {"IAU_MARS", 499, 4},
                             {"IAU_EARTH", 399, 3},    {"IAU_MOON", 301, 3},    {"IAU_SUN", 10, 10}};

// Epochs from 1990 to 2040 (ET seconds past J2000).
const double kEpochs[] = {-3.0e8, 0.0, 6.6e8, 1.2e9};

class TextPckFrames : public FrameTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(TextPckFrames, IauFramesMatchPoleAndMeridianConstruction)
{
    SKIP_WITHOUT_KERNELS(GetParam());
    for (const BodyFrame &body : kFrames) {
        for (double et : kEpochs) {
            double actual[3][3], expected[3][3];
            pxform_c("J2000", body.frame, et, actual);
            ASSERT_FALSE(failed_c()) << body.frame << ": " << longMessage();
            iauRotation(body.body, body.barycenter, et, expected);
            SCOPED_TRACE(std::string(body.frame) + " at " + std::to_string(et));
            // Fast rotators reach millions of degrees of prime meridian angle, whose last bits
            // are about 1e-11 rad: the two constructions agree to that.
            expectMatrixNear(actual, expected, 5e-11);
            expectRotation(actual);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, TextPckFrames, ::testing::Values("pck00010.tpc", "pck00011.tpc"));

}
