/*
 * Carries catapult stones from the shot to the landing as plain records in one list. Fire turns a
 * shooter and a target into a record with a random miss offset, a fixed damage and a flight time.
 * StepMissileFlights advances the arrows and then lets Update age the stones; a stone near the end
 * of its arc leaves the list and goes to Land, which deals the damage and then asks for the
 * physics bodies. The end point is worked out anew from the record whenever it is needed, so a
 * stone follows a form that walks. Serialize writes and reads the same list.
 */
#include "system/forces/combat/StoneShotManager.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/combat/Arrow.h"
#include "system/forces/combat/CombatShared.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"

#include <cmath>
#include <cstdint>

namespace
{
void LogError(const char* pszText)
{
    if (CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr)
        pLogger->Log(0, 0, "%s", pszText);
}

CForm* FormOf(const SFormPlayerIndex& index)
{
    return gpCore ? gpCore->FindFormByIndex(index) : nullptr;
}

// Height is left out, so the radius tests in Land work as upright cylinders: a soldier on a slope
// is judged by his ground distance alone.
float Distance2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Where the stone comes down now: the target form's centre (it may have moved) or the object,
// moved by the miss offset, at ground height.
VECTOR EndPoint(const CStoneShotManager::SStoneShotDesc& stone)
{
    VECTOR vEnd = stone.vTargetPosition;
    // A form index of zero or more marks a form as the target; otherwise the position stored at
    // the shot is used. A form that is no longer found gives a default VECTOR.
    if (stone.targetForm.m_nForm >= 0)
    {
        CForm* pForm = FormOf(stone.targetForm);
        vEnd = pForm ? pForm->GetCentre() : VECTOR();
    }
    vEnd += stone.vOffset;
    // The ground height replaces z, so with a battle net the vertical part of the miss offset has
    // no effect on the landing point.
    if (C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr)
        vEnd.z = pNet->GetHeightClamped(vEnd.x, vEnd.y);
    return vEnd;
}
VECTOR Scaled(VECTOR v, float f)
{
    v *= f;
    return v;
}

// The flight's time fraction bent a little, as the flight is drawn.
float FlightParameter(DWORD nElapsed, DWORD nDuration)
{
    // The duration must not be zero. Fire keeps it at 1 or more, and TransferStone refuses a
    // loaded zero.
    const float u = static_cast<float>(nElapsed) / static_cast<float>(nDuration);
    // The sine is zero at the start, the middle and the end, so those stay put: a quarter of the
    // time gives about 0.283 and three quarters about 0.717. The bend is small enough that the
    // result keeps rising with time.
    return u + SimMath::sin(TWO_PI * u) * 0.033333335f;
}

// The arc from the start to the end: it leaves rising and comes down as steeply.
VECTOR FlightPosition(const VECTOR& vStart, const VECTOR& vEnd, float s)
{
    const VECTOR d = vEnd - vStart;
    const float fLength = d.Length();
    VECTOR h(d.x, d.y, 0.0f);
    h.Normalize();
    // The tangents of a cubic Hermite curve: the full length along the ground and half of it up at
    // the start, down at the end.
    const VECTOR vOut(h.x * fLength, h.y * fLength, fLength / 2.0f);
    const VECTOR vIn(h.x * fLength, h.y * fLength, -fLength / 2.0f);
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0 the weights leave just the start, at s = 1 just the end. At s = 0.5 they are 0.5,
    // 0.125, 0.5 and -0.125: over a level 800 units the tangents' heights of 400 and -400 add 50
    // each, so the stone is 100 above the middle.
    return Scaled(vStart, 2.0f * s3 - 3.0f * s2 + 1.0f) + Scaled(vOut, s3 - 2.0f * s2 + s) +
           Scaled(vEnd, -2.0f * s3 + 3.0f * s2) + Scaled(vIn, s3 - s2);
}
} // namespace

CStoneShotManager* GetStoneShotManager()
{
    static CStoneShotManager manager;
    return &manager;
}

bool CStoneShotManager::Fire(CUnit* pShooter, CFormEnemy* pTarget, int nSpreadA, float fSpreadB, bool)
{
    if (!pShooter || !pTarget || !pShooter->GetForm() || !pShooter->GetForm()->GetPlayer())
    {
        LogError("Nincs katapult, vagy nincs célpontja!");
        return false;
    }
    // The miss offset decides where the stone lands, so it is drawn on the simulation channel.
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // The three draws come before the target is examined, so a shot refused below has used them up
    // too. Their number and order are part of the simulation: a change here shifts what later
    // draws on this channel return.
    const float r1 = random.RandFloatRange(RANDOM_SIMULATION, -1.0f, 1.0f, __FILE__, __LINE__);
    const float r2 = random.RandFloatRange(RANDOM_SIMULATION, -1.0f, 1.0f, __FILE__, __LINE__);
    const float r3 = random.RandFloatRange(RANDOM_SIMULATION, -1.0f, 1.0f, __FILE__, __LINE__);
    SStoneShotDesc stone;
    stone.vOffset = VECTOR(r3, r2, r1);
    stone.vOffset.Normalize();
    // Normalised first, so the spread alone sets the length: 50 and 20 give 10 units, measured in
    // three dimensions.
    stone.vOffset *= static_cast<float>(nSpreadA) * fSpreadB * 0.01f;
    if (pTarget->GetKind() == CFormEnemy::KIND_FORM)
    {
        CForm* pForm = pTarget->GetForm();
        if (!pForm || !pForm->GetPlayer())
        {
            LogError("Nincs célform, pedig formra lövünk!");
            return false;
        }
        // No position is stored for a form; EndPoint asks for its centre each time.
        stone.targetForm = MakeFormPlayerIndex(pForm);
    }
    else if (pTarget->GetKind() == CFormEnemy::KIND_OBJECT)
    {
        CEnemyObject* pObject = pTarget->GetObject();
        if (!pObject)
        {
            LogError("Nincs objektum, pedig objektumra lövünk!");
            return false;
        }
        // The name finds the object again when the stone lands; the position copied here is what
        // the stone flies to.
        stone.sTargetObject = pObject->GetName();
        stone.vTargetPosition = pObject->GetPosition();
    }
    else
        return false;
    stone.shooter = MakeUnitFormPlayerIndex(pShooter);
    const SWeaponDesc* pWeapon = pShooter->GetCurrentWeapon();
    // The damage is fixed at the shot, so a later change of weapon does not alter it. A shooter
    // without a current weapon throws a stone of no damage.
    stone.nDamage = pWeapon ? WeaponAttack(*pWeapon) : 0;
    stone.vStart = pShooter->GetPosition();
    // One unit of distance per millisecond.
    const VECTOR vPath = EndPoint(stone) - stone.vStart;
    // Measured once, to where the target stands now; if the target moves, the path changes but the
    // time does not. The fraction is cut off, so 1234.5 units take 1234 ms, and the floor of 1
    // keeps the division in FlightParameter valid.
    stone.nDuration = static_cast<DWORD>(std::max(1.0f, vPath.Length()));
    m_aStones.Add(stone);
    return true;
}

void CStoneShotManager::Update(DWORD nFrameMs)
{
    // The index moves on only past a stone that stays, since RemoveAt puts the next one in the
    // same place.
    for (int i = 0; i < m_aStones.GetCount();)
    {
        SStoneShotDesc& stone = m_aStones[i];
        // Tested before the frame's time is added, so a stone that crosses the limit lands in the
        // following update. The bent parameter reaches 0.9 at eleven twelfths of the time: about
        // 1100 ms into a flight of 1200.
        if (FlightParameter(stone.nElapsed, stone.nDuration) <= 0.9f)
        {
            stone.nElapsed += nFrameMs;
            ++i;
            continue;
        }
        // Copied because the reference points into the list and does not survive RemoveAt.
        const SStoneShotDesc landed = stone;
        m_aStones.RemoveAt(i);
        Land(landed, nFrameMs);
    }
}

void CStoneShotManager::Land(const SStoneShotDesc& stone, DWORD nFrameMs)
{
    if (!gpCore)
        return;
    const VECTOR vEnd = EndPoint(stone);
    // Where the stone was last seen: its flight parameter one frame back.
    const DWORD nLastElapsed = stone.nElapsed >= nFrameMs ? stone.nElapsed - nFrameMs : 0;
    const VECTOR vLast = FlightPosition(stone.vStart, vEnd, FlightParameter(nLastElapsed, stone.nDuration));
    CUnit* pShooter = UnitOf(stone.shooter);
    if (!stone.sTargetObject.IsEmpty())
    {
        CEnemyObject* pObject = gpCore->FindEnemyObjectByName(stone.sTargetObject);
        // The object is hurt only if the stone, miss offset included, comes down close enough: an
        // object of size 100 is hit up to 160 units from its position.
        if (pObject && Distance2D(vEnd, pObject->GetPosition()) <= pObject->GetSize() + IMPACT_RADIUS)
            pObject->TakeDamage(stone.nDamage);
    }
    // The walk covers every player's forms without asking for sides, so the shooter's own soldiers
    // are wounded as well. Damage does not fall off with distance.
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            for (int u = 0; pForm && u < pForm->GetUnitCount(); ++u)
            {
                CUnit* pUnit = pForm->GetUnit(u);
                if (pUnit && pUnit->IsAlive() && Distance2D(pUnit->GetPosition(), vEnd) <= IMPACT_RADIUS)
                    pUnit->Sebez(stone.nDamage, SEBZES_PHYSICS, pShooter, false);
            }
        }
    }
    // The last leg of the flight gives the direction. The bodies start at its beginning, not at
    // the ground point, and the damage above does not depend on whether they can be made.
    VECTOR vImpact = vEnd - vLast;
    vImpact.Normalize();
    SpawnImpact(vLast, Scaled(vImpact, IMPACT_SPEED));
}

namespace
{
// Both directions of one stone; a short read throws the line.
void TransferStone(CSLBuffer& buffer, CStoneShotManager::SStoneShotDesc& stone)
{
    // One function serves both directions, so the order of the calls below is the save's layout;
    // moving one makes existing saves unreadable.
    const bool bStoring = buffer.IsStoring();
    auto Int = [&](int& n, int nLine) { Check(bStoring ? buffer.PutInt(n) : buffer.GetInt(n), nLine); };
    auto Float = [&](float& f, int nLine) {
        Check(bStoring ? buffer.PutFloat(f) : buffer.GetFloat(f), nLine);
    };
    auto Vector = [&](VECTOR& v, int nLine) {
        Float(v.x, nLine);
        Float(v.y, nLine);
        Float(v.z, nLine);
    };
    auto UInt = [&](DWORD& n, int nLine) {
        // Goes through a UINT because the buffer takes that type by reference; when storing, the
        // field gets its own value back.
        UINT nValue = static_cast<UINT>(n);
        Check(bStoring ? buffer.PutUInt(nValue) : buffer.GetUInt(nValue), nLine);
        n = nValue;
    };
    Int(stone.shooter.m_nUnit, __LINE__);
    Int(stone.shooter.m_nForm, __LINE__);
    Int(stone.shooter.m_nPlayer, __LINE__);
    Int(stone.targetForm.m_nForm, __LINE__);
    Int(stone.targetForm.m_nPlayer, __LINE__);
    Check(bStoring ? buffer.PutString(stone.sTargetObject) : buffer.GetString(stone.sTargetObject), __LINE__);
    Vector(stone.vTargetPosition, __LINE__);
    Vector(stone.vOffset, __LINE__);
    Vector(stone.vStart, __LINE__);
    Int(stone.nDamage, __LINE__);
    UInt(stone.nElapsed, __LINE__);
    UInt(stone.nDuration, __LINE__);
    // A flight of no length would divide by zero while it flies.
    Check(stone.nDuration > 0, __LINE__);
}
} // namespace

void CStoneShotManager::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("StoneShotManager", "CStoneShotManager::Serialize", [&] {
        if (buffer.IsStoring())
        {
            Check(WriteSerializeMarker(buffer), __LINE__);
            Check(buffer.PutInt(m_aStones.GetCount()), __LINE__);
            for (SStoneShotDesc& stone : m_aStones)
                TransferStone(buffer, stone);
            Check(WriteSerializeMarker(buffer), __LINE__);
            return;
        }
        CHECK_SERIALIZE_MARKER(buffer);
        int nCount = 0;
        Check(buffer.GetInt(nCount), __LINE__);
        // Every stone takes far more than a byte: a count beyond the bytes left is no save.
        Check(nCount >= 0 && static_cast<std::uint64_t>(nCount) <= buffer.GetRemainingBits() / 8, __LINE__);
        AArray<SStoneShotDesc> aStones;
        for (int i = 0; i < nCount; ++i)
        {
            SStoneShotDesc stone;
            TransferStone(buffer, stone);
            aStones.Add(stone);
        }
        CHECK_SERIALIZE_MARKER(buffer);
        m_aStones.RemoveAll();
        for (const SStoneShotDesc& stone : aStones)
            m_aStones.Add(stone);
    });
}

void StepMissileFlights(DWORD nFrameMs)
{
    // Without a core neither arrows nor stones advance.
    if (!gpCore)
        return;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
            if (CForm* pForm = pPlayer->GetForm(f); pForm && pForm->m_pArrow)
                pForm->m_pArrow->Update(static_cast<float>(nFrameMs), true);
    }
    GetStoneShotManager()->Update(nFrameMs);
}
