#pragma once
// CUnitPoolData: one unit waiting in the campaign's unit pool: its set-up record and the
// weaponry and armour levels (0 to 4) it carries into a form.

#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/FormMapData.h"

class CUnitPoolData : public ISerializable
{
public:
    static constexpr BYTE MAX_LEVEL = 4;

    CUnitPoolData() = default;

    SFormMapData& GetFormMapData() { return m_FormMapData; }
    const SFormMapData& GetFormMapData() const { return m_FormMapData; }

    BYTE GetWeaponryLevel() const { return m_nWeaponryLevel; }
    BYTE GetArmourLevel() const { return m_nArmourLevel; }
    // A level above 4 is ignored.
    void SetWeaponryLevel(BYTE nLevel);
    void SetArmourLevel(BYTE nLevel);

    // The set-up record, then the armour level, then the weaponry level.
    void Serialize(CSLBuffer& buffer) override;

private:
    SFormMapData m_FormMapData;
    BYTE m_nWeaponryLevel = 0;
    BYTE m_nArmourLevel = 0;
};
