/*
 * Writes an army's base record field by field in the layout of a chosen save version, and loads
 * such bytes into an army. ArmyRecord runs PutArmyRecord over a memory buffer and hands back the
 * bytes. LoadArmyRecord lets the army's Serialize read them and turns a thrown text or line number
 * into the returned string. The bytes carry no version, so the reading side can take it only from
 * the core.
 */
#include "tests/support/AISeregRecord.h"

#include "system/ai/armies/AISeregBase.h"
#include "system/core/Core.h"
#include "system/foundation/stream/IndexRecords.h"

void PutArmyRecord(CSLBuffer& b, int nVersion, bool bRetreating)
{
    WriteSerializeMarker(b);
    b.PutInt(61);
    b.PutUInt(700);
    const VECTOR vPosition(1000.0f, 2000.0f, 0.0f);
    b.PutBlock(&vPosition, sizeof(VECTOR));
    b.PutBool(true); // reserved
    if (nVersion < 9)
        b.PutFloat(1.5f);
    b.PutInt(8);
    b.PutBool(false);
    b.PutBool(bRetreating);
    b.PutBool(true);  // idle
    b.PutBool(false); // brave
    b.PutBool(false); // marked
    // Below version 2 one bool stands here; from 2 on a marker does, with a UInt before it in
    // versions 2 to 4.
    if (nVersion < 2)
        b.PutBool(true);
    else
    {
        if (nVersion < 5)
            b.PutUInt(99);
        WriteSerializeMarker(b);
    }
    b.PutInt(3);
    for (UINT nKind : {6u, 0u, 2u})
        b.PutUInt(nKind);
    b.PutFloat(250.0f);
    b.PutString("hill");
    b.PutUInt(2);
    b.PutBool(true);
    b.PutBool(true);
    const VECTOR vCell(1500.0f, 2500.0f, 0.0f);
    b.PutBlock(&vCell, sizeof(VECTOR));
    if (nVersion >= 3)
    {
        b.PutBool(true);
        WriteSerializeMarker(b);
    }
    if (nVersion >= 6)
        b.PutInt(225);
    AArray<SFormPlayerIndex> aForms;
    aForms.Add(SFormPlayerIndex(0, 1));
    aForms.Serialize(b);
    if (nVersion >= 171)
    {
        b.PutInt(2);
        b.PutInt(1);
    }
    else
    {
        AArray<SArmyPlayerIndex> aArmies;
        aArmies.Add(SArmyPlayerIndex(3, 1));
        aArmies.Add(SArmyPlayerIndex(4, 1));
        aArmies.Serialize(b);
    }
    b.PutInt(-1);
    b.PutFloat(12.5f);
    if (nVersion >= 8)
    {
        b.PutInt(2);
        b.PutInt(222);
        b.PutInt(230);
    }
    if (nVersion >= 124)
        b.PutBool(true);
    WriteSerializeMarker(b);
}

std::vector<BYTE> ArmyRecord(int nVersion, bool bRetreating)
{
    CSLMemBuffer b(true, false);
    PutArmyRecord(b, nVersion, bRetreating);
    b.Flush();
    // Copied out because the buffer's memory goes with this function.
    return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
}

CString LoadArmyRecord(CAISeregBase& army, const std::vector<BYTE>& aBytes, int nVersion)
{
    gpCore->SetSaveVersion(nVersion);
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    CString sFailure("no failure");
    try
    {
        army.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        sFailure = sText;
    }
    catch (int nLine)
    {
        sFailure.Format("line %d", nLine);
    }
    // Reached after a normal load and after both catches, so what runs next finds the current
    // version set again.
    gpCore->SetSaveVersion(CCore::SAVE_VERSION);
    return sFailure;
}
