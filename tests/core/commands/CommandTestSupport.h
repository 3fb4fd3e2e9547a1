#pragma once
// Shared checks of the command tests: member-by-member comparison of two command items, a
// fully filled item over the test world, and loads of stored or damaged streams.

#include "system/core/commands/CommandItem.h"

#include "tests/core/commands/CommandWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

inline void ExpectSameItem(const CCommandItem& a, const CCommandItem& b)
{
    EXPECT_EQ(a.pPlayer, b.pPlayer);
    EXPECT_EQ(a.cmdType, b.cmdType);
    EXPECT_EQ(a.pSourceArmy, b.pSourceArmy);
    EXPECT_EQ(a.pTargetArmy, b.pTargetArmy);
    EXPECT_EQ(a.pSourceForm, b.pSourceForm);
    EXPECT_TRUE(a.aTargetForms == b.aTargetForms);
    EXPECT_TRUE(a.aTargetObjects == b.aTargetObjects);
    EXPECT_TRUE(a.aTargetPlaces == b.aTargetPlaces);
    EXPECT_EQ(a.nPatrolPlaceIndex, b.nPatrolPlaceIndex);
    EXPECT_EQ(a.nSeconds, b.nSeconds);
    EXPECT_EQ(a.nVarfal, b.nVarfal);
    EXPECT_EQ(a.fRunning, b.fRunning);
    EXPECT_EQ(a.flSpeed, b.flSpeed);
    EXPECT_EQ(a.fImmediateExecution, b.fImmediateExecution);
    EXPECT_EQ(a.nMagicID, b.nMagicID);
    EXPECT_EQ(a.nDeactivateMagicID, b.nDeactivateMagicID);
    EXPECT_EQ(a.nFormFlag, b.nFormFlag);
    EXPECT_EQ(a.fTurnOn, b.fTurnOn);
    EXPECT_EQ(a.nFormType, b.nFormType);
    EXPECT_EQ(a.nSeregType, b.nSeregType);
    EXPECT_EQ(a.nSpecialArrangement, b.nSpecialArrangement);
    EXPECT_TRUE(a.posOrient == b.posOrient);
    EXPECT_TRUE(a.vDirection == b.vDirection);
    EXPECT_EQ(a.sName, b.sName);
    EXPECT_EQ(a.fSendFormsToPlaceWhenArmyCreated, b.fSendFormsToPlaceWhenArmyCreated);
    EXPECT_EQ(a.fAutomatic, b.fAutomatic);
    EXPECT_EQ(a.fPersistentFlag, b.fPersistentFlag);
}

// An item with every member away from its default and references of both players.
inline CCommandItem MakeFullItem(CCommandWorld& world)
{
    CCommandItem item;
    item.pPlayer = world.Player(1);
    item.cmdType = CT_FORMPATROL;
    item.pSourceArmy = world.Army(1, 1);
    item.pTargetArmy = world.Army(0, 0);
    item.pSourceForm = world.Form(1, 3);
    item.aTargetForms.Add(world.Form(0, 2));
    item.aTargetForms.Add(world.Form(1, 0));
    item.aTargetObjects.Add(world.Object("Tower-0"));
    item.aTargetObjects.Add(world.Object("Gate-3"));
    item.aTargetPlaces.Add(world.Cell(2, 3));
    item.aTargetPlaces.Add(world.Cell(9, 9));
    item.aTargetPlaces.Add(world.Cell(0, 0));
    item.nPatrolPlaceIndex = 2;
    item.nSeconds = 45;
    item.nVarfal = 3;
    item.fRunning = true;
    item.flSpeed = 2.75f;
    item.fImmediateExecution = true;
    item.nMagicID = 0;
    item.nDeactivateMagicID = 77;
    item.nFormFlag = 15;
    item.fTurnOn = true;
    item.nFormType = 4;
    item.nSeregType = 2;
    item.nSpecialArrangement = 6;
    item.posOrient = SPositionDir(10.5f, -20.25f, 3.0f, 0.0f, -1.0f, 0.5f);
    item.vDirection = VECTOR(0.25f, 0.75f, -1.0f);
    item.sName = "Northern guard";
    item.fSendFormsToPlaceWhenArmyCreated = false;
    item.fAutomatic = false; // not in the stream form
    item.fPersistentFlag = false;
    return item;
}

// The two runs of the stream layout that items and index forms share, written by hand so that
// the layout tests do not lean on the code they check: the marker, the version and the order's
// type with its timing and motion ...
template <typename T> void WriteOpeningByHand(CSLBuffer& b, const T& order, ULONG nVersion)
{
    WriteSerializeMarker(b);
    b.PutULong(nVersion);
    b.PutULong(order.cmdType);
    b.PutInt(order.nPatrolPlaceIndex);
    b.PutInt(order.nSeconds);
    b.PutInt(order.nVarfal);
    b.PutBool(order.fRunning);
    b.PutFloat(order.flSpeed);
    b.PutBool(order.fImmediateExecution);
}

// ... and its formation and place.
template <typename T> void WriteFormationAndPlaceByHand(CSLBuffer& b, const T& order)
{
    b.PutULong(order.nFormType);
    b.PutULong(order.nSeregType);
    b.PutULong(order.nSpecialArrangement);
    const float afPos[6] = {order.posOrient.m_vPosition.x,  order.posOrient.m_vPosition.y,
                            order.posOrient.m_vPosition.z,  order.posOrient.m_vDirection.x,
                            order.posOrient.m_vDirection.y, order.posOrient.m_vDirection.z};
    b.PutBlock(afPos, 24);
    const float afDir[3] = {order.vDirection.x, order.vDirection.y, order.vDirection.z};
    b.PutBlock(afDir, 12);
    b.PutString(order.sName);
}

// A loading stream over what a storing stream holds.
inline std::unique_ptr<CSLMemBuffer> Loader(CSLMemBuffer& store)
{
    store.Flush();
    auto pLoad = std::make_unique<CSLMemBuffer>(false, store.IsPacked());
    pLoad->SetData(store.GetData(), store.GetLength());
    return pLoad;
}

// The text a failed load throws, or "no failure".
template <typename T> CString LoadFailure(CSLBuffer& buffer, T& object)
{
    try
    {
        object.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return "no failure";
}

// One damage done to a stored stream and the failure text its load must give.
struct SStreamDamage
{
    const char* pszWhat;
    std::function<void(std::vector<BYTE>&)> corrupt;
    const char* pszText;
};

// Stores the object in a plain stream, then loads every damaged copy of the bytes into a fresh
// T; check looks at what each failed load left.
template <typename T>
void ExpectDamagedStreamsFail(T& object, const std::vector<SStreamDamage>& aDamages,
                              const std::function<void(const T&)>& check = {})
{
    CSLMemBuffer store(true, false);
    object.Serialize(store);
    store.Flush();
    const std::vector<BYTE> aGood(store.GetData(), store.GetData() + store.GetLength());
    for (const SStreamDamage& d : aDamages)
    {
        std::vector<BYTE> aBytes = aGood;
        d.corrupt(aBytes);
        CSLMemBuffer load(false, false);
        load.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        T loaded;
        EXPECT_EQ(LoadFailure(load, loaded), d.pszText) << d.pszWhat;
        if (check)
            check(loaded);
    }
}
