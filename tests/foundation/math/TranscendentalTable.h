#pragma once
/* The inputs on which the simulation's own transcendental functions are compared across
   compilers and C libraries, and the hash of every result's bits on them. Plain C as much as
   C++, so that a static C program built against another C library uses the same table. */

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* Arguments of the one-argument functions: the sweep, the hard cases and the special values. */
    int TableUnaryCount(void);
    double TableUnary(int i);
    int TableUnaryFloatCount(void);
    float TableUnaryFloat(int i);
    /* Argument pairs of atan2, pow and hypot (x first for pow and hypot, y first for atan2); the
       float forms take each pair converted to float. */
    int TablePairCount(void);
    void TablePair(int i, double* pA, double* pB);

    /* FNV-1a over the bits of every function's result on every input, double and float forms. */
    uint64_t TableResultHash(void);

/* What every build must give: g++, clang and the static program against another C library. */
#define TABLE_EXPECTED_HASH 0xb1043be92cb10841ULL

#ifdef __cplusplus
}
#endif
