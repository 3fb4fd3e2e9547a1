#pragma once
// Takes one more side objective on for a test battle: a new objective of the kind, offered by
// its fraction for the current mission and taken on beside those the mission has.

#include "system/campaign/MissionManager.h"
#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"

inline CObjective* TakeOnObjective(CMissionManager& manager, int nKind)
{
    std::unique_ptr<CObjective> pObjective = CreateObjective(nKind);
    if (!pObjective)
        return nullptr;
    const EFractionType eFraction = GetOfferingFraction(nKind);
    pObjective->SetOffer(eFraction, manager.GetMissionIndex());
    CObjective* pTaken = pObjective.get();
    manager.AddFractionMission(eFraction, std::move(pObjective));
    manager.TakeOnMission(pTaken);
    return pTaken;
}
