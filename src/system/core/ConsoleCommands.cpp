// The core's developer commands: camera and game settings, saving and loading a battle, moving
// a form, points, experience, gold, faith and influence, forcing the battle AI, winning or
// wiping out a player, and sending the camera to the peer; and the options file whose lines
// are such commands. The texts are the console's own and are shown as they stand.

#include "system/core/Console.h"

#include "platform/win32/PathResolver.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTexts.h"
#include "system/gamedata/UnitTypes.h"
#include "system/foundation/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Typed lines and options-file lines both end in the handlers below, which share one signature:
// check the argument count, convert the text arguments, look up the target, act through a global
// such as gpCore, gpCoreFrameServices or gpMissionManager, and report through the result text and
// the return value. RegisterConsoleHandlers hands the table of names and handlers to a console,
// and LoadOptions later feeds a file to that console line by line. No handler keeps state of its
// own. The globals may be null at the time of a call, so handlers test them, directly or through a
// helper, before use.
IConsole* gpConsole = nullptr;

namespace
{
constexpr int KILLALL_DAMAGE = 6666;
const char* const INVALID_PLAYER = "Ervenytelen jatekossorszam!";
const char* const NO_CAMPAIGN = "Management fazisban probald!";
const char* const USAGE_FORCEAI = "Hasznalat: ForceAI <AIShutdown|TrapEnable|TrapDisable|SpellsEnable|SpellsDisable|Retreat|"
                                  "NeedSupport|AttackVL|AttackTP|BeBrave> <...> <...> ";

// The constant false lets a handler set its text and leave in one return statement, and gives the
// conditional expressions in ForceAI a bool on both sides.
bool Fail(CString& sResult, const char* pszText)
{
    sResult = pszText;
    return false;
}

// Text that does not start with a number gives 0 and trailing text is dropped, so "12abc" gives 12
// and "abc" names index 0. Callers get no sign of a failed conversion and check only the range of
// the result.
int Number(const CString& sText)
{
    return static_cast<int>(std::atol(sText.GetString()));
}

// True also proves that gpCoreFrameServices is not null. SaveGame and LoadGame rely on this when
// they call through it without a test of their own.
bool IsBattleCore()
{
    return gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE;
}

// Null covers both a missing core and an index outside the player list, so callers need one test
// and can pass an unchecked number. A player returned here also means that gpCore exists.
CPlayer* PlayerAt(int nIndex)
{
    return gpCore ? gpCore->GetPlayer(nIndex) : nullptr;
}

// A name from the console or an options file is neither absolute nor climbs out of the data
// folder, alone or under the save folder.
bool IsSafeSaveName(const CString& sName)
{
    std::string sResolved;
    // Both forms are tested because both are used: the first argument of SaveGame and LoadGame is
    // opened below the save folder, while the map name is handed on alone. The resolved path
    // itself is not needed, only the verdict.
    return ResolvePath(sName.GetString(), EPathOrigin::Data, sResolved) == EPathVerdict::Ok &&
           ResolvePath((CString("Save\\") + sName).GetString(), EPathOrigin::Data, sResolved) == EPathVerdict::Ok;
}

bool IsAdventureCameraMode(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 0)
        return Fail(sResult, "Hasznalat: IsAdventureCameraMode");
    // The answer is in the text; the return value only says that the question was well formed.
    // Without frame services the answer is "no".
    sResult = gpCoreFrameServices && gpCoreFrameServices->IsAdventureCameraMode() ? "yes" : "no";
    return true;
}

bool SetAdventureCameraMode(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1)
        return Fail(sResult, "Hasznalat: SetAdventureCameraMode <0|1>");
    // Any number other than 0 switches the mode on, and text that is no number counts as 0.
    // Without frame services nothing happens, yet the command succeeds.
    if (gpCoreFrameServices)
        gpCoreFrameServices->SetAdventureCameraMode(Number(aArgs[0]) != 0);
    return true;
}

bool SwapPlayer(const SConsoleCommand&, const AArray<CString>&, CString&)
{
    // Without players there is no next one.
    if (!gpCore || gpCore->GetPlayerCount() == 0)
        return false;
    // Steps round the player list: with two players index 1 gives (1 + 1) % 2 = 0. From -1, the
    // value before a map is loaded, it gives 0. The count test above also keeps the modulus from
    // being 0.
    gpCore->SetLocalPlayerIndex((gpCore->GetLocalPlayerIndex() + 1) % gpCore->GetPlayerCount());
    return true;
}

// Arguments are checked from left to right, with the kind last, so an unknown kind is reported
// only once the player and the form are found valid.
bool GivePoints(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    const char* const pszUsage = "Hasznalat: GivePoints <player> <form> <hp|moral|mana> <points>";
    if (aArgs.GetCount() != 4)
        return Fail(sResult, pszUsage);
    CPlayer* pPlayer = PlayerAt(Number(aArgs[0]));
    if (!pPlayer)
        return Fail(sResult, INVALID_PLAYER);
    const int nForm = Number(aArgs[1]);
    if (nForm < 0 || nForm >= pPlayer->GetFormCount())
        return Fail(sResult, "Ervenytelen csapatsorszam!");
    CForm* pForm = pPlayer->GetForm(nForm);
    // GetForm was given a checked index. Dead and routed forms are refused here for all three
    // kinds, before anything is changed.
    if (pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED)
        return Fail(sResult, "Ez a csapat meghalt vagy elmenekult!");
    const int nPoints = Number(aArgs[3]);
    const CString& sKind = aArgs[2];
    if (sKind.CompareNoCase("hp") == 0)
    {
        // Points are handed over as negative damage: 50 points reach Sebez as -50, the opposite
        // sign to KillAll. The living test keeps fallen soldiers of a living form out of it.
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            if (CUnit* pUnit = pForm->GetUnit(i); pUnit->IsAlive())
                pUnit->Sebez(-nPoints, SEBZES_MELEE, nullptr, false);
        return true;
    }
    if (sKind.CompareNoCase("moral") == 0)
    {
        pForm->AddMorale(nPoints, true);
        return true;
    }
    if (sKind.CompareNoCase("mana") == 0)
    {
        // Only a form led by a hero can take mana. The points are added to the hero's field
        // directly, with no limit applied here, and a negative number takes mana away.
        CHero* pHero = pForm->GetHero();
        if (!pHero)
            return Fail(sResult, "Ennek a csapatnak nincs is hose!");
        pHero->m_Properties.m_nMana += nPoints;
        return true;
    }
    return Fail(sResult, pszUsage);
}

bool SaveGame(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1 && aArgs.GetCount() != 2)
        return Fail(sResult, "Hasznalat: SaveGame <fajlnev_jatek> vagy SaveGame <fajlnev_jatek> <fajlnev_terep>");
    if (!IsBattleCore() || !gpCore)
        return Fail(sResult, "Csak csata fazisban lehet jatekallast menteni!");
    const CString sPath = CString("Save\\") + aArgs[0];
    // Both names are checked before the selection is cleared or a file is written, so a refused
    // name changes nothing.
    if (!IsSafeSaveName(aArgs[0]) || (aArgs.GetCount() == 2 && !IsSafeSaveName(aArgs[1])))
        return Fail(sResult, "A jatekallas lementese nem sikerult!");
    // Serialisation reports stream errors by throwing, for instance a CString from
    // SerializeRandomGenerator. Catching everything turns that into a failed command instead of
    // letting it leave the handler.
    try
    {
        gpCoreFrameServices->ClearSelection();
        // The map file and the battle both have to be written for the save to count.
        const bool bMap = aArgs.GetCount() < 2 || gpCoreFrameServices->SaveMap(aArgs[1]);
        // The order of the operands matters: the battle is written even when the map file failed,
        // because SaveToFile is evaluated first. With bMap tested first, a failed map would skip
        // the battle save.
        if (!gpCore->SaveToFile(sPath) || !bMap)
            return Fail(sResult, "A jatekallas lementese nem sikerult!");
    }
    catch (...)
    {
        return Fail(sResult, "A jatekallas lementese nem sikerult (Exception)!");
    }
    sResult.Format("A jatekallas lementese sikerult: %s.", aArgs[0].GetString());
    return true;
}

bool LoadGame(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1 && aArgs.GetCount() != 2)
        return Fail(sResult, "Hasznalat: LoadGame <fajlnev_jatek> vagy LoadGame <fajlnev_jatek> <fajlnev_terep>");
    if (!IsBattleCore() || !gpCore)
        return Fail(sResult, "Csak csata fazisban lehet jatekallast tolteni!");
    const char* const pszFailed = "A jatekallas betoltese nem sikerult! Bovebben ld. system.log!";
    const CString sPath = CString("Save\\") + aArgs[0];
    // A refused name loads nothing, so the running battle goes on.
    if (!IsSafeSaveName(aArgs[0]) || (aArgs.GetCount() == 2 && !IsSafeSaveName(aArgs[1])))
        return Fail(sResult, pszFailed);
    // The map goes in before the battle is read, since a battle save is loaded over a level that
    // is already set up. With one argument the current map stays.
    if (aArgs.GetCount() == 2)
        gpCoreFrameServices->ReplaceMap(aArgs[1]);
    // On failure the state is written directly because SetGameState ignores changes during a
    // network handshake, and the core has to quit in any case.
    if (!gpCore->LoadFromFile(sPath))
    {
        // Whatever was read is no battle to go on with.
        gpCore->SetGameStateDirect(CCore::GS_QUIT);
        return Fail(sResult, pszFailed);
    }
    sResult.Format("A jatekallas betoltese sikerult: %s.", aArgs[0].GetString());
    return true;
}

bool MoveForm(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 4 && aArgs.GetCount() != 6)
        return Fail(sResult, "Hasznalat: MoveForm playernum formnum x y <dirx diry>");
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    // Coordinates pass through Number, so fractions are cut off: "12.7" looks up 12. A cell found
    // here also proves that gpCore is not null, which the AddCommand call below depends on.
    MovementVertex* pCell = pNet ? pNet->GetCellAt(static_cast<float>(Number(aArgs[2])),
                                                   static_cast<float>(Number(aArgs[3])))
                                 : nullptr;
    if (!pCell)
        return Fail(sResult, "Ervenytelen pozicio!");
    // With four arguments the direction keeps its default-constructed value; only the six-argument
    // form sets it, always with a z of 0.
    VECTOR vDirection;
    if (aArgs.GetCount() == 6)
        vDirection = VECTOR(static_cast<float>(Number(aArgs[4])), static_cast<float>(Number(aArgs[5])), 0.0f);
    CPlayer* pPlayer = PlayerAt(Number(aArgs[0]));
    if (!pPlayer)
        return Fail(sResult, "Ervenytelen jatekosazonosito!");
    const int nForm = Number(aArgs[1]);
    if (nForm < 0 || nForm >= pPlayer->GetFormCount())
        return Fail(sResult, "Ervenytelen formazonosito!");
    // The move goes through the command queue like any other order instead of touching the form.
    // In a network game AddCommand also sends a local order to the peer, so that both sides run it
    // in the same frame.
    CCommandItem item = CCommandItem::Make(CT_FORMMOVE, pPlayer, pPlayer->GetForm(nForm));
    item.aTargetPlaces.Add(pCell);
    item.vDirection = vDirection;
    gpCore->AddCommand(item, __FILE__, __LINE__);
    return true;
}

bool SetXP(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 2)
        return Fail(sResult, "Hasznalat: SetXP <hosnev> <XP>");
    int nType = -1;
    // The negative nType doubles as the loop condition, so the search ends at the first hero type
    // whose variable name equals the argument. The type test comes first, so only hero types are
    // asked for a name.
    for (int t = 0; t < static_cast<int>(UNIT_TYPE_COUNT) && nType < 0; ++t)
        if (IsHeroUnitType(t) && GetHeroVariableName(t) == aArgs[0])
            nType = t;
    if (nType < 0)
        return Fail(sResult, "Nem sikerult felismerni a hos nevet.");
    CHero* pHero = GetHeroByUnitType(nType);
    if (!pHero)
        return Fail(sResult, "Nem sikerult megtalalni a hos globalis valtozojat.");
    pHero->SetXP(Number(aArgs[1]));
    sResult = "Az XP beallitasa sikerult.";
    return true;
}

bool SetTimeMultiply(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1)
        return Fail(sResult, "Hasznalat: SetTimeMultiply <szorzo>");
    const float fMultiplier = static_cast<float>(std::atof(aArgs[0].GetString()));
    // Written as a negated comparison so that a NaN is refused too; "fMultiplier < 1.0f" would let
    // it through. Text that is no number gives 0 and is refused, as is 0.5: the command can speed
    // the game up but not slow it down.
    if (!(fMultiplier >= 1.0f))
        return Fail(sResult, "Ervenytelen szorzo!");
    if (gpCore)
        gpCore->SetTimeMultiplier(fMultiplier);
    return true;
}

bool SetMipMap(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1)
        return Fail(sResult, "Hasznalat: SetMipMap <ertek>");
    // Unlike the time multiplier, the value has no range check: negative values pass, and text
    // that is no number sets 0.
    if (gpCoreFrameServices)
        gpCoreFrameServices->SetMipMapBias(static_cast<float>(std::atof(aArgs[0].GetString())));
    return true;
}

CLevel0AI* FirstComputerAI()
{
    // The search ends at the first computer player, whatever its AI is. Null therefore means no
    // core, no computer player, or a first one whose AI is not a CLevel0AI, and ForceAI answers
    // all of these with the same text.
    for (int i = 0; gpCore && i < gpCore->GetPlayerCount(); ++i)
        if (CPlayer* pPlayer = gpCore->GetPlayer(i); pPlayer->IsComputer())
            return dynamic_cast<CLevel0AI*>(pPlayer->GetAI());
    return nullptr;
}

bool ForceAI(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() < 1 || aArgs.GetCount() > 4)
        return Fail(sResult, USAGE_FORCEAI);
    CLevel0AI* pAI = FirstComputerAI();
    if (!pAI)
        return Fail(sResult, "Csak Level0AI-t lehet force-olni");
    const CString& sOrder = aArgs[0];
    // The order's name is not counted, so arg(1) is the first number. AttackTP needs three numbers
    // and so uses the full limit of four arguments; surplus numbers are ignored.
    const int nNumbers = aArgs.GetCount() - 1;
    // Does no bounds check: every branch has to compare nNumbers with what it needs before calling
    // it.
    auto arg = [&](int i) { return Number(aArgs[i]); };
    auto is = [&](const char* pszName) { return sOrder.CompareNoCase(pszName) == 0; };
    if (is("aishutdown"))
        return pAI->Shutdown();
    // One branch serves both names; the comparison repeated in the call yields the flag, true for
    // enable and false for disable.
    if (is("trapenable") || is("trapdisable"))
        return pAI->SetTrapsEnabled(is("trapenable"));
    if (is("spellsenable") || is("spellsdisable"))
        return pAI->SetSpellsEnabled(is("spellsenable"));
    if (is("retreat"))
        return nNumbers < 1 ? Fail(sResult, "Hasznalat: ForceAI Retreat <SeregID> ") : pAI->ForceRetreat(arg(1));
    if (is("needsupport"))
        return nNumbers < 2 ? Fail(sResult, "Hasznalat: ForceAI NeedSupport <SeregID> <SupportStrength> ")
                            : pAI->ForceNeedSupport(arg(1), static_cast<float>(arg(2)));
    if (is("AttackVL"))
        return nNumbers < 2 ? Fail(sResult, "Hasznalat: ForceAI AttackVL <SeregID> <VLIndex> ")
                            : pAI->ForceAttackVL(arg(1), arg(2));
    if (is("AttackTP"))
    {
        if (nNumbers < 3)
            return Fail(sResult, "Hasznalat: ForceAI AttackTP <SeregID> <XCoord> <YCoord> ");
        // gpCore needs no test here, because FirstComputerAI returns an AI only when the core
        // exists.
        C_Halo* pNet = gpCore->GetBattleNet();
        MovementVertex* pCell = pNet ? pNet->GetCellAtInt(arg(2), arg(3)) : nullptr;
        if (!pCell)
            return Fail(sResult, "Nem sikerult tereppontot talalni");
        return pAI->ForceAttackPoint(arg(1), pCell);
    }
    if (is("bebrave"))
        return nNumbers < 1 ? Fail(sResult, "Hasznalat: ForceAI BeBrave <SeregID> ") : pAI->ForceBeBrave(arg(1));
    return Fail(sResult, USAGE_FORCEAI);
}

bool WinGame(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1)
        return Fail(sResult, "Hasznalat: WinGame <player>");
    CPlayer* pPlayer = PlayerAt(Number(aArgs[0]));
    if (!pPlayer)
        return Fail(sResult, INVALID_PLAYER);
    // Only the flag is set; the battle itself ends in the core's victory check, which requires
    // exactly one winner. Flagging a second player as well would therefore not end it.
    pPlayer->SetWon(true);
    return true;
}

bool SendCamera(const SConsoleCommand&, const AArray<CString>&, CString&)
{
    // Without a peer the send fails, and so does the command.
    CNPSetCamera packet;
    packet.Capture();
    return packet.Send();
}

// The management screen shows the campaign's gold, faith and influence on its buttons.
void RefreshManagementButtons()
{
    // A campaign can exist while another core is current. The giving commands then still change
    // the campaign, and only the redraw is left out.
    if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_MANAGEMENT)
        gpCoreFrameServices->RefreshManagementButtons();
}

bool GiveGold(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1)
        return Fail(sResult, "Hasznalat: GiveGold <mennyiseg>");
    if (!gpMissionManager)
        return Fail(sResult, NO_CAMPAIGN);
    // The amount is signed, so a negative number takes gold away. The refresh has to follow the
    // change, or the buttons would show the old sum.
    gpMissionManager->AddGold(Number(aArgs[0]));
    RefreshManagementButtons();
    return true;
}

bool GiveFaith(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1)
        return Fail(sResult, "Hasznalat: GiveFaith <mennyiseg>");
    if (!gpMissionManager)
        return Fail(sResult, NO_CAMPAIGN);
    gpMissionManager->AddFaith(Number(aArgs[0]));
    RefreshManagementButtons();
    return true;
}

// The faction a name stands for, or -1.
int FactionOfName(const CString& sName)
{
    // Several spellings share one index, compared without regard to case: "Normann" and "norman"
    // both give 1. Index 0 is a real faction, which is why failure is -1 and the caller tests for
    // below 0.
    const struct
    {
        const char* pszName;
        int nFaction;
    } names[] = {{"french", 3},  {"france", 3},   {"francia", 3},     {"csigazabalo", 3}, {"norman", 1},
                 {"normann", 1}, {"lorraine", 2}, {"lotharingia", 2}, {"provance", 0}};
    for (const auto& entry : names)
        if (sName.CompareNoCase(entry.pszName) == 0)
            return entry.nFaction;
    return -1;
}

bool GiveInfluence(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 2)
        return Fail(sResult, "Hasznalat: GiveInfluence <frakcionev> <mennyiseg>");
    if (!gpMissionManager)
        return Fail(sResult, NO_CAMPAIGN);
    const int nFaction = FactionOfName(aArgs[0]);
    if (nFaction < 0)
        return Fail(sResult, "frakcionev nem jott ossze, probald ezeket: french, france, francia, csigazabalo, norman, "
                             "normann, lorraine, lotharingia, provance");
    // The index is one from the name table, 0 to 3, since unknown names were turned away above.
    gpMissionManager->GetFraction(nFaction)->ChangeInfluence(Number(aArgs[1]));
    RefreshManagementButtons();
    return true;
}

bool KillAll(const SConsoleCommand&, const AArray<CString>& aArgs, CString& sResult)
{
    if (aArgs.GetCount() != 1)
        return Fail(sResult, "Hasznalat: KillAll <player>");
    CPlayer* pPlayer = PlayerAt(Number(aArgs[0]));
    if (!pPlayer)
        return Fail(sResult, INVALID_PLAYER);
    // Every unit of every form is hit, with no test for living ones, through the same Sebez call
    // that GivePoints uses with a negated amount.
    for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        for (int u = 0; u < pPlayer->GetForm(f)->GetUnitCount(); ++u)
            pPlayer->GetForm(f)->GetUnit(u)->Sebez(KILLALL_DAMAGE, SEBZES_MELEE, nullptr, false);
    return true;
}
} // namespace

void RegisterConsoleHandlers(IConsole& console)
{
    // The table is local to this call, so a console must not hold on to references to its entries
    // after RegisterCommand returns. The handlers are plain functions and stay valid.
    const SConsoleCommand commands[] = {
        {"IsAdventureCameraMode", true, &IsAdventureCameraMode},
        {"SetAdventureCameraMode", false, &SetAdventureCameraMode},
        {"SwapPlayer", true, &SwapPlayer},
        {"GivePoints", false, &GivePoints},
        {"SaveGame", false, &SaveGame},
        {"LoadGame", false, &LoadGame},
        {"MoveForm", false, &MoveForm},
        {"SetXP", false, &SetXP},
        {"SetTimeMultiply", false, &SetTimeMultiply},
        {"SetMipMap", false, &SetMipMap},
        {"ForceAI", false, &ForceAI},
        {"WinGame", false, &WinGame},
        {"SendCamera", true, &SendCamera},
        {"GiveGold", true, &GiveGold},
        {"GiveFaith", true, &GiveFaith},
        {"GiveInfluence", true, &GiveInfluence},
        {"KillAll", true, &KillAll},
    };
    // CCore::Init calls this for an existing console unless the launch mode is 1. A repeated call
    // does no harm to the list, because a console leaves names it already has as they are.
    for (const SConsoleCommand& command : commands)
        console.RegisterCommand(command);
}

void CCore::LoadOptions(const CString& sPath)
{
    if (!gpConsole)
        return;
    std::string sResolved;
    // A path that ResolvePath refuses is never opened and ends in the same log line as a missing
    // file.
    std::FILE* pFile = ResolvePath(sPath.GetString(), EPathOrigin::Data, sResolved) == EPathVerdict::Ok
                           ? std::fopen(sResolved.c_str(), "rt")
                           : nullptr;
    if (!pFile)
    {
        CoreLog(LOG_KERNEL, 0, "A %s fajl (opciok) nem letezik.", sPath.GetString());
        return;
    }
    char szLine[1000];
    while (std::fgets(szLine, sizeof(szLine), pFile))
    {
        size_t nLength = std::strlen(szLine);
        // Strips every trailing line break character, so "KillAll 1\r\n" becomes "KillAll 1" even
        // where text mode leaves the carriage return in place. The length test stops the loop on a
        // blank line.
        while (nLength > 0 && (szLine[nLength - 1] == '\n' || szLine[nLength - 1] == '\r'))
            szLine[--nLength] = '\0';
        // Only a "#" in the first column marks a comment. The outcome of RunLine is not looked at,
        // so a line that fails does not keep the following ones from running.
        if (nLength > 0 && szLine[0] != '#')
            gpConsole->RunLine(szLine, false);
    }
    std::fclose(pFile);
}
