/*
 * The SPICE toolkit routines that the library calls, with the toolkit's own names, types
 * and C signatures. The project implements them under spice/src; a build with
 * QUOR_USE_CSPICE takes the toolkit's own header and library instead.
 */
#ifndef SPICE_USR_H
#define SPICE_USR_H

#ifdef __cplusplus
extern "C" {
#endif

/* Declares a C interface in which failures travel through a shared error state, not through return
   values: a routine signals an error, and routines that test return_c then leave at once. Results
   come back through pointers, with a found flag where absence is a normal answer. For attitude
   files, ckopn_c or dafopw_c yields the handle that ckw05_c writes to and ckcls_c or dafcls_c
   closes. */
typedef double SpiceDouble;
typedef const double ConstSpiceDouble;
typedef int SpiceInt;
typedef const int ConstSpiceInt;
typedef int SpiceBoolean;
typedef const int ConstSpiceBoolean;
typedef char SpiceChar;
typedef const char ConstSpiceChar;

#define SPICETRUE 1
#define SPICEFALSE 0

/* The numbers matter: the interpolation code treats 0 and 2 as Hermite, 1 and 3 as Lagrange, with
   packets of 8, 4, 14 and 7 doubles. */
typedef enum { C05TP0 = 0, C05TP1 = 1, C05TP2 = 2, C05TP3 = 3 } SpiceCK05Subtype;

/* Kernels */
void furnsh_c(ConstSpiceChar *file);
void unload_c(ConstSpiceChar *file);
SpiceBoolean exists_c(ConstSpiceChar *fname);

/* Kernel pool */
void gdpool_c(ConstSpiceChar *name, SpiceInt start, SpiceInt room, SpiceInt *n,
              SpiceDouble *values, SpiceBoolean *found);
void gipool_c(ConstSpiceChar *name, SpiceInt start, SpiceInt room, SpiceInt *n,
              SpiceInt *ivals, SpiceBoolean *found);
/* cvals is a block of room strings of lenout characters each, and lenout counts the terminating
   null. */
void gcpool_c(ConstSpiceChar *name, SpiceInt start, SpiceInt room, SpiceInt lenout,
              SpiceInt *n, void *cvals, SpiceBoolean *found);
/* type receives one character without a terminator, so it cannot be used as a C string. */
void dtpool_c(ConstSpiceChar *name, SpiceBoolean *found, SpiceInt *n, SpiceChar type[1]);

/* Bodies */
void bodn2c_c(ConstSpiceChar *name, SpiceInt *code, SpiceBoolean *found);
void bodvrd_c(ConstSpiceChar *bodynm, ConstSpiceChar *item, SpiceInt maxn, SpiceInt *dim,
              SpiceDouble *values);

/* Ephemerides and frames */
void spkezr_c(ConstSpiceChar *targ, SpiceDouble et, ConstSpiceChar *ref, ConstSpiceChar *abcorr,
              ConstSpiceChar *obs, SpiceDouble starg[6], SpiceDouble *lt);
/* rotate takes vectors from the first frame to the second when applied with mxv_c. */
void pxform_c(ConstSpiceChar *from, ConstSpiceChar *to, SpiceDouble et, SpiceDouble rotate[3][3]);

/* Time */
void deltet_c(SpiceDouble epoch, ConstSpiceChar *eptype, SpiceDouble *delta);
void utc2et_c(ConstSpiceChar *utcstr, SpiceDouble *et);
/* The result is rounded to a whole tick, so sct2e_c need not give back the same et. */
void sce2t_c(SpiceInt sc, SpiceDouble et, SpiceDouble *sclkdp);
void sct2e_c(SpiceInt sc, SpiceDouble sclkdp, SpiceDouble *et);

/* Attitude kernel writing */
void ckopn_c(ConstSpiceChar *fname, ConstSpiceChar *ifname, SpiceInt ncomch, SpiceInt *handle);
void dafopw_c(ConstSpiceChar *fname, SpiceInt *handle);
/* The layout of packts depends on subtyp; rate is in seconds per tick. */
void ckw05_c(SpiceInt handle, SpiceCK05Subtype subtyp, SpiceInt degree, SpiceDouble begtim,
             SpiceDouble endtim, SpiceInt inst, ConstSpiceChar *ref, SpiceBoolean avflag,
             ConstSpiceChar *segid, SpiceInt n, ConstSpiceDouble sclkdp[], const void *packts,
             SpiceDouble rate, SpiceInt nints, ConstSpiceDouble starts[]);
void ckcls_c(SpiceInt handle);
void dafcls_c(SpiceInt handle);

/* Error handling */
void erract_c(ConstSpiceChar *op, SpiceInt lenout, SpiceChar *action);
void errprt_c(ConstSpiceChar *op, SpiceInt lenout, SpiceChar *list);
void errdev_c(ConstSpiceChar *op, SpiceInt lenout, SpiceChar *device);
SpiceBoolean failed_c(void);
/* Read the message before reset_c, which clears it. */
void getmsg_c(ConstSpiceChar *option, SpiceInt lenout, SpiceChar *msg);
void reset_c(void);
SpiceBoolean return_c(void);
void chkin_c(ConstSpiceChar *module);
void chkout_c(ConstSpiceChar *module);
/* Set the message first, then fill its markers, and call sigerr_c last. */
void setmsg_c(ConstSpiceChar *message);
void errch_c(ConstSpiceChar *marker, ConstSpiceChar *string);
void errdp_c(ConstSpiceChar *marker, SpiceDouble number);
void errint_c(ConstSpiceChar *marker, SpiceInt number);
void sigerr_c(ConstSpiceChar *message);

/* Vectors */
void mxv_c(ConstSpiceDouble m[3][3], ConstSpiceDouble vin[3], SpiceDouble vout[3]);
/* A zero vector gives a zero vout and a vmag of 0. */
void unorm_c(ConstSpiceDouble v1[3], SpiceDouble vout[3], SpiceDouble *vmag);

#ifdef __cplusplus
}
#endif

#endif
