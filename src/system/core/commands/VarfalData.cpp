/*
 * Saves and loads castle wall records, singly or as a whole map. Points travel as raw blocks of
 * three floats and the form as two index numbers, never as a pointer. A short stream makes loading
 * throw, and the map then holds just the records completed before that.
 */
#include "system/core/commands/VarfalData.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"

namespace
{
[[noreturn]] void Fail() { throw CString("Unexpected exception in SVarfalData::Serialize"); }

bool PutVectorBlock(CSLBuffer& buffer, const VECTOR& v)
{
    const float af[3] = {v.x, v.y, v.z};
    return buffer.PutBlock(af, sizeof(af));
}

bool GetVectorBlock(CSLBuffer& buffer, VECTOR& v)
{
    float af[3] = {};
    if (!buffer.GetBlock(af, sizeof(af)))
        return false;
    v = VECTOR(af[0], af[1], af[2]);
    return true;
}
} // namespace

void SVarfalData::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        // Taken from pForm at each store, so the saved index follows the present form; storing
        // therefore changes the record.
        formIndex = MakeFormPlayerIndex(pForm);
        for (const VECTOR& v : avPoints)
            PutVectorBlock(buffer, v);
        buffer.PutInt(nValue1);
        buffer.PutInt(nValue2);
        buffer.PutInt(formIndex.m_nForm);
        buffer.PutInt(formIndex.m_nPlayer);
        return;
    }
    bool bRead = true;
    // After a failed block the && skips the remaining reads, and that point keeps its old value.
    for (VECTOR& v : avPoints)
        bRead = bRead && GetVectorBlock(buffer, v);
    bRead = bRead && buffer.GetInt(nValue1) && buffer.GetInt(nValue2) && buffer.GetInt(formIndex.m_nForm) &&
            buffer.GetInt(formIndex.m_nPlayer);
    if (!bRead)
        Fail();
}

void SerializeVarfalMap(CSLBuffer& buffer, AMap<int, SVarfalData>& map)
{
    if (buffer.IsStoring())
    {
        buffer.PutUInt(static_cast<UINT>(map.GetCount()));
        for (auto& [nWall, record] : map)
        {
            int nNumber = nWall;
            buffer.PutBlock(&nNumber, sizeof(nNumber));
            record.Serialize(buffer);
        }
        return;
    }
    map.RemoveAll();
    UINT nCount = 0;
    // Each record takes more than one bit, so this bounds the loop before a false count can drive
    // it.
    if (!buffer.GetUInt(nCount) || nCount > buffer.GetRemainingBits())
        Fail();
    for (UINT i = 0; i < nCount; ++i)
    {
        int nNumber = 0;
        if (!buffer.GetBlock(&nNumber, sizeof(nNumber)))
            Fail();
        SVarfalData record;
        record.Serialize(buffer);
        // Added only once read whole; a wall number that occurs twice keeps the later record.
        map[nNumber] = record;
    }
}
