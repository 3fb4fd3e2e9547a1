#pragma once
/* One recorded call of the simulation's transcendental functions: which function, its arguments
   and its results as bits (a float's in the low 32 bits), little-endian, 33 bytes a record. */

enum
{
    CALL_SINF,
    CALL_COSF,
    CALL_SINCOSF,
    CALL_TANF,
    CALL_ASINF,
    CALL_ACOSF,
    CALL_ATANF,
    CALL_ATAN2F,
    CALL_EXPF,
    CALL_LOGF,
    CALL_POWF,
    CALL_HYPOTF,
    CALL_SIN,
    CALL_COS,
    CALL_SINCOS,
    CALL_TAN,
    CALL_ASIN,
    CALL_ACOS,
    CALL_ATAN,
    CALL_ATAN2,
    CALL_EXP,
    CALL_LOG,
    CALL_POW,
    CALL_HYPOT,
    CALL_KINDS
};

#define CALL_RECORD_BYTES 33
