/* Built with musl-gcc as a static program: the same table, the same source of the functions,
   another C library. Exits 0 when the results' hash is the one every build must give.
   With --libc it prints instead the C library's own float functions on the table, one result a
   line, so that two C libraries can be compared. */

#include "../TranscendentalTable.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

static void PrintLibraryResults(void)
{
    int i;
    for (i = 0; i < TableUnaryFloatCount(); ++i)
    {
        float x = TableUnaryFloat(i);
        printf("sinf %a\ncosf %a\ntanf %a\nasinf %a\nacosf %a\natanf %a\nexpf %a\nlogf %a\n", (double)sinf(x),
               (double)cosf(x), (double)tanf(x), (double)asinf(x), (double)acosf(x), (double)atanf(x),
               (double)expf(x), (double)logf(x));
    }
    for (i = 0; i < TablePairCount(); ++i)
    {
        double a, b;
        float fa, fb;
        TablePair(i, &a, &b);
        fa = (float)a;
        fb = (float)b;
        printf("atan2f %a\npowf %a\nhypotf %a\n", (double)atan2f(fa, fb), (double)powf(fa, fb),
               (double)hypotf(fa, fb));
    }
}

int main(int argc, char** argv)
{
    unsigned long long hash;
    if (argc > 1 && strcmp(argv[1], "--libc") == 0)
    {
        PrintLibraryResults();
        return 0;
    }
    hash = (unsigned long long)TableResultHash();
    printf("transcendental table hash %016llx (expected %016llx)\n", hash,
           (unsigned long long)TABLE_EXPECTED_HASH);
    return hash == TABLE_EXPECTED_HASH ? 0 : 1;
}
