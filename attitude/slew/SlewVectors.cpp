// Vector routines of the slew maths.
#include "SlewVectors.h"

#include <cmath>

extern "C" {

void Slew_AddVec(const double a[3], const double b[3], double out[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + b[i];
    }
}

void Slew_SubVec(const double a[3], const double b[3], double out[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] - b[i];
    }
}

void Slew_CntVec(const double v[3], double out[3], double scale)
{
    for (int i = 0; i < 3; ++i) {
        out[i] = scale * v[i];
    }
}

void Slew_EScPr(const double a[3], const double b[3], double *out)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        sum += a[i] * b[i];
    }
    *out = sum;
}

// The subscripts run cyclically, so x cross y gives +z: (1, 0, 0) and (0, 1, 0) yield (0, 0, 1).
void Slew_DOutPr(const double a[3], const double b[3], double out[3])
{
    // Computed into locals first, so that an output over an input still gives a x b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void Slew_VecPr(const double a[3], const double b[3], double out[3])
{
    Slew_DOutPr(a, b, out);
}

// The squares are summed without scaling, so components beyond about 1e154 overflow to infinity
// although their length would still fit a double.
double Slew_VeNo(const double v[3], double *out)
{
    double squared = 0.0;
    Slew_EScPr(v, v, &squared);
    *out = std::sqrt(squared);
    return *out;
}

void Slew_Normed(const double v[3], double out[3])
{
    double norm = 0.0;
    Slew_VeNo(v, &norm);
    // The norm is complete before out is written, so out may be v itself.
    Slew_CntVec(v, out, 1.0 / norm);
}

void Slew_vcopy(const double src[3], double dst[3])
{
    for (int i = 0; i < 3; ++i) {
        dst[i] = src[i];
    }
}

void Slew_vneg(const double src[3], double dst[3])
{
    for (int i = 0; i < 3; ++i) {
        dst[i] = -src[i];
    }
}

// Uses atan2 of the sine and cosine rather than acos of the cosine, which loses precision near 0
// and pi. For (1, 0, 0) and (1, 1, 0) both arguments are equal and the angle is pi / 4.
double Slew_rvsep(const double a[3], const double b[3])
{
    double normA = 0.0, normB = 0.0;
    Slew_VeNo(a, &normA);
    Slew_VeNo(b, &normB);
    // Written as negated comparisons so that a NaN length also returns 0.
    if (!(normA > 0.0) || !(normB > 0.0)) {
        return 0.0;
    }
    double cross[3], crossNorm = 0.0, dot = 0.0;
    Slew_VecPr(a, b, cross);
    Slew_VeNo(cross, &crossNorm);
    Slew_EScPr(a, b, &dot);
    const double lengths = normA * normB;
    return std::atan2(crossNorm / lengths, dot / lengths);
}

void Slew_AddVecD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                  double out[3], double outDot[3])
{
    // The values are written before the rates are read, so out must not overlap aDot or bDot.
    Slew_AddVec(a, b, out);
    Slew_AddVec(aDot, bDot, outDot);
}

void Slew_SubVecD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                  double out[3], double outDot[3])
{
    Slew_SubVec(a, b, out);
    Slew_SubVec(aDot, bDot, outDot);
}

void Slew_CntVecD(const double v[3], const double vDot[3], double out[3], double outDot[3], double scale,
                  double scaleDot)
{
    for (int i = 0; i < 3; ++i) {
        // Both inputs of an element are read before its outputs are stored, so out may be v and
        // outDot may be vDot.
        const double value = v[i];
        outDot[i] = scaleDot * value + scale * vDot[i];
        out[i] = scale * value;
    }
}

void Slew_EScPrD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                 double *out, double *outDot)
{
    double value = 0.0, rate = 0.0;
    for (int i = 0; i < 3; ++i) {
        value += a[i] * b[i];
        // Product rule per element, accumulated in a local; the outputs are stored only after the
        // loop has read all inputs.
        rate += a[i] * bDot[i] + aDot[i] * b[i];
    }
    *out = value;
    *outDot = rate;
}

void Slew_VecPrD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                 double out[3], double outDot[3])
{
    double first[3], second[3], value[3];
    // Factor order must stay as in a x b for both terms, since swapping the factors of a cross
    // product changes its sign.
    Slew_VecPr(aDot, b, first);
    Slew_VecPr(a, bDot, second);
    Slew_VecPr(a, b, value);
    Slew_AddVec(first, second, outDot);
    Slew_vcopy(value, out);
}

// Differentiates sqrt(v . v). For v = (3, 4, 0) and vDot = (1, 0, 0) the squared length changes at
// 6, so the norm is 5 and its rate 6 / 10 = 0.6. A zero vector gives norm 0 and a NaN rate.
void Slew_VeNoD(const double v[3], const double vDot[3], double *norm, double *normDot)
{
    double squared = 0.0, squaredDot = 0.0;
    Slew_EScPrD(v, vDot, v, vDot, &squared, &squaredDot);
    const double length = std::sqrt(squared);
    *norm = length;
    *normDot = squaredDot / (2.0 * length);
}

void Slew_NormedD(const double v[3], const double vDot[3], double unit[3], double unitDot[3])
{
    double norm = 0.0, normDot = 0.0;
    Slew_VeNoD(v, vDot, &norm, &normDot);
    // The unit vector is v scaled by 1 / norm, whose derivative is -normDot / norm^2. With norm 5
    // and normDot 0.6 the scale is 0.2 and its rate -0.024, so v = (3, 4, 0) moving at (1, 0, 0)
    // gives unitDot (0.128, -0.096, 0), perpendicular to the unit vector.
    Slew_CntVecD(v, vDot, unit, unitDot, 1.0 / norm, -normDot / (norm * norm));
}

double dotProduct(const double a[3], const double b[3])
{
    double dot = 0.0;
    Slew_EScPr(a, b, &dot);
    return dot;
}

double normVector(const double a[3])
{
    // The local only satisfies the output parameter of Slew_VeNo; the returned copy is what the
    // caller gets.
    double norm = 0.0;
    return Slew_VeNo(a, &norm);
}

void crossProd(const double a[3], const double b[3], double out[3])
{
    Slew_VecPr(a, b, out);
}

void normVerDer(const double v[3], const double vDot[3], double unit[3], double unitDot[3])
{
    Slew_NormedD(v, vDot, unit, unitDot);
}

} // extern "C"
