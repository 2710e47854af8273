/*
 * Vector routines of the slew maths: 3-vectors of doubles, with and without time
 * derivatives. Element-wise routines may write over an input; cross products need an
 * output that does not overlap their inputs. Nothing here allocates or keeps state.
 */
#ifndef SLEW_VECTORS_H
#define SLEW_VECTORS_H

#ifdef __cplusplus
extern "C" {
#endif

void Slew_AddVec(const double a[3], const double b[3], double out[3]);
void Slew_SubVec(const double a[3], const double b[3], double out[3]);
/* out = scale * v */
void Slew_CntVec(const double v[3], double out[3], double scale);
/* *out = a . b, summed x, y, z in that order */
void Slew_EScPr(const double a[3], const double b[3], double *out);
/* out = a x b (the two names are one operation) */
void Slew_DOutPr(const double a[3], const double b[3], double out[3]);
void Slew_VecPr(const double a[3], const double b[3], double out[3]);
/* *out = |v|, also returned */
double Slew_VeNo(const double v[3], double *out);
/* out = v / |v|; a zero vector gives non-finite components */
void Slew_Normed(const double v[3], double out[3]);
void Slew_vcopy(const double src[3], double dst[3]);
void Slew_vneg(const double src[3], double dst[3]);
/* Angle between a and b in [0, pi]; 0 when either has no positive length. */
double Slew_rvsep(const double a[3], const double b[3]);

/* Values with their time derivatives: each takes the operands and their rates and gives the
 * result and its rate. */
void Slew_AddVecD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                  double out[3], double outDot[3]);
void Slew_SubVecD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                  double out[3], double outDot[3]);
/* scale * v and scaleDot * v + scale * vDot */
void Slew_CntVecD(const double v[3], const double vDot[3], double out[3], double outDot[3], double scale,
                  double scaleDot);
void Slew_EScPrD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                 double *out, double *outDot);
void Slew_VecPrD(const double a[3], const double aDot[3], const double b[3], const double bDot[3],
                 double out[3], double outDot[3]);
void Slew_VeNoD(const double v[3], const double vDot[3], double *norm, double *normDot);
void Slew_NormedD(const double v[3], const double vDot[3], double unit[3], double unitDot[3]);

/* The plain helpers of the ground-track and co-rotating frame maths. */
double dotProduct(const double a[3], const double b[3]);
double normVector(const double a[3]);
void crossProd(const double a[3], const double b[3], double out[3]);
/* unit = v / |v| and its rate; a zero vector gives non-finite components */
void normVerDer(const double v[3], const double vDot[3], double unit[3], double unitDot[3]);

#ifdef __cplusplus
}
#endif

#endif
