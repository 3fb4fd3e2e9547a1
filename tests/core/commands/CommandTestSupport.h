#pragma once
// Shared checks of the command tests: member-by-member comparison of two command items, and a
// fully filled item over the test world.

#include "system/core/commands/CommandItem.h"

#include "tests/core/commands/CommandWorld.h"

#include <gtest/gtest.h>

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
