// Any bytes as the save-stream form of the clock, the random generator, the unit-type record,
// the index records, the constant table's packet, an attackable map object and the stones in
// flight, raw and packed:
// every load either takes a whole record or throws its failure text, never reads outside the
// stream, never spins.
#include "platform/mfc/String.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/Egysegtulajdonsag.h"

#include <cstdint>

namespace
{
template <typename Load> void FromBytes(const uint8_t* pData, size_t nSize, bool bPacked, Load&& load)
{
    CSLMemBuffer buffer(false, bPacked);
    buffer.SetData(pData, static_cast<ULONG>(nSize));
    try
    {
        load(buffer);
    }
    catch (const CString&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CConstArray* pTable = new CConstArray();
    for (bool bPacked : {false, true})
    {
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { CTimeLog().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { CRandomGenerator::GetInstance().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { CEgysegtulajdonsag().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { AArray<SFormPlayerIndex>().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { AArray<SArmyPlayerIndex>().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { AArray<SUnitFormPlayerIndex>().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { AArray<SSeregOwnerIndex>().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { pTable->Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { CEnemyObject().Serialize(b); });
        FromBytes(pData, nSize, bPacked, [](CSLBuffer& b) { CStoneShotManager().Serialize(b); });
    }
    return 0;
}
