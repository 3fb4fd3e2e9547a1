// A library of one marked and one unmarked class, built twice, to show what the export check
// sees: with hidden visibility only the marked class is exported, with the default everything.
#include "system/foundation/LibraryExport.h"

class VARANDELS_API CPublicFunctionality
{
public:
    virtual ~CPublicFunctionality();
    int Run(int nFrames);
};

class CInternalStep
{
public:
    int Step(int nFrames);
};

CPublicFunctionality::~CPublicFunctionality() = default;

int CPublicFunctionality::Run(int nFrames)
{
    return CInternalStep().Step(nFrames);
}

int CInternalStep::Step(int nFrames)
{
    return nFrames + 1;
}
