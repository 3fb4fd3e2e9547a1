// Exercises what the library does today end to end: a logged save written through the
// file stream in both modes and read back.

#include "system/foundation/IndexRecords.h"
#include "system/foundation/Logger.h"
#include "system/foundation/SaveLoadBuffer.h"

#include <cstdio>

namespace
{
bool RoundTrip(const char* pszPath, bool bPacked)
{
    AArray<SFormPlayerIndex> aForms;
    for (int i = 0; i < 100; ++i)
        aForms.Add(SFormPlayerIndex(i, i % 2));
    {
        CSLBuffer out(pszPath, true, bPacked);
        WriteSerializeMarker(out);
        out.PutString("smoke");
        aForms.Serialize(out);
        WriteSerializeMarker(out);
        out.Flush();
        if (!out.Succeeded())
            return false;
    }
    CSLBuffer in(pszPath, false, bPacked);
    AArray<SFormPlayerIndex> aRead;
    CString sName;
    const bool bOk = CheckSerializeMarker(in) && in.GetString(sName) && sName == "smoke";
    aRead.Serialize(in);
    return bOk && CheckSerializeMarker(in) && aRead == aForms;
}
} // namespace

int main()
{
    CLogger logger("Main");
    bool bAll = true;
    for (bool bPacked : {false, true})
    {
        const bool bOk = RoundTrip("smoke.sav", bPacked);
        logger.Log(LOG_COMMAND, 0, "smoke: %s round trip %s", bPacked ? "packed" : "unpacked", bOk ? "ok" : "FAILED");
        std::printf("%s round trip: %s\n", bPacked ? "packed" : "unpacked", bOk ? "ok" : "FAILED");
        bAll = bAll && bOk;
    }
    std::remove("smoke.sav");
    return bAll ? 0 : 1;
}
