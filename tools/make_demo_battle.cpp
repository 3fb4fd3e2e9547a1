// Writes the demo battle with the system's own writers: the battle set-up of two computer
// players of six forms each (foot, mounted, archers and a hero's form a side), facing each other
// across the demo battlefield, each commanded and deployed by the battle AI, with the multiplayer
// loader whose win script decides the battle; and the system replay that orders every form to
// attack the form across from it, which a battle of human players plays through its command
// queue (the replay tests use it; the computer players give their own orders).
//
//   make_demo_battle DIR   writes DIR/Demo.cfg (the set-up), DIR/DemoOrders.cfg (the same
//                          battle with a human side 0 and no AI, for orders given from outside)
//                          and DIR/Demo/Demo.sys (the replay, named after the set-up's map
//                          name), and the reference battle of the
//                          step benchmark at one, two, four and eight times its soldiers:
//                          DIR/Reference.cfg, DIR/Reference2.cfg ... with their replays
//                          DIR/Reference/Reference.sys, DIR/Reference/Reference2.sys ...,
//                          and DIR/ReferenceAI.cfg, the reference battle's forms on the demo
//                          battlefield with both sides under the battle AI (the AI benchmark);
//                          the played battles' benchmark's set-ups: DIR/Demo8.cfg, the demo
//                          battle at eight times its forms, and DIR/Mixed.cfg, DIR/Mixed8.cfg,
//                          the demo battle's forms without the AI at one and eight times,
//                          fought on the demo battlefield with the orders of their replays
//                          DIR/Mixed/Mixed.sys and DIR/Mixed/Mixed8.sys
//
// The output depends on nothing but this program, so `make test` can check that the committed
// files in data/MAPS/ are still what it writes.

#include "system/core/commands/CommandTypes.h"
#include "system/core/commands/ReplayIO.h"
#include "system/foundation/files/KeyValueFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
using TextMap = AMap<CString, CString, CString>;

constexpr int FORMS_PER_SIDE = 6;
constexpr int FRONT_Y = 1000;       // each side's line, this far from the middle of the field
constexpr int FORM_SPACING = 360;   // between neighbouring forms of a line
constexpr unsigned ORDER_TIME_MS = 500;

struct SDemoForm
{
    const char* pszName;
    const char* pszUnitType;
    int nSoldiers;
    const char* pszFormation;
    const char* pszHero;    // null: no hero
    const char* pszWeapon1; // the soldiers' weapons; archers shoot with the first
    const char* pszWeapon2; // null: none
};

// Left to right as side 0 sees the field; form j of one side stands across from form j of the
// other.
const SDemoForm kSides[2][FORMS_PER_SIDE] = {
    {{"Left horse", "c_cavalry", 30, "ek", nullptr, "f_c_cavalry", nullptr},
     {"Spearmen", "c_spearmen", 48, "zart_tomb", nullptr, "f_c_spearmen", nullptr},
     {"Archers", "c_archers", 40, "fal", nullptr, "f_c_archers_ij", "f_c_archers_tor"},
     {"Hadrel's guard", "c_hadrel_bodyguards", 24, "zart_tomb", "gpC_Hadrel", "f_c_hadrel_bodyguards", nullptr},
     {"Men at arms", "c_men_at_arms", 40, "zart_tomb", nullptr, "f_c_men_at_arms", nullptr},
     {"Right horse", "c_light_cavarly", 30, "ek", nullptr, "f_c_light_cavarly", nullptr}},
    {{"Right horse", "c_seljuk_horsemen", 30, "ek", nullptr, "f_c_seljuk_horsemen", nullptr},
     {"Spearmen", "c_seljuk_spearmen", 48, "zart_tomb", nullptr, "f_c_seljuk_spearmen", nullptr},
     {"Archers", "c_seljuk_archers", 40, "fal", nullptr, "f_c_seljuk_archers_ij", "f_c_seljuk_archers_tor"},
     {"Bakhtal's guard", "c_seljuk_warriors", 24, "zart_tomb", "gpC_Bakhtal", "f_c_seljuk_warriors", nullptr},
     {"Warriors", "c_seljuk_warriors", 40, "zart_tomb", nullptr, "f_c_seljuk_warriors", nullptr},
     {"Left horse", "c_seljuk_light_horsemen", 30, "ek", nullptr, "f_c_seljuk_light_horsemen", nullptr}},
};
const char* const kPlayerNames[2] = {"Crusaders", "Saracens"};

void Put(TextMap& map, const std::string& sKey, const std::string& sValue)
{
    map[CString(sKey.c_str())] = CString(sValue.c_str());
}

// Side 0 stands in the south facing north, side 1 in the north facing south, form j of both
// sides at the same x.
int FormX(int j)
{
    return (j - (FORMS_PER_SIDE - 1) / 2) * FORM_SPACING - FORM_SPACING / 2;
}

// The scaled demo battle: nScale copies of the six forms a side, in rows of twelve (two copies)
// at a narrower spacing, the rows a little deeper each; only the first copy of a hero's form has
// the hero.
constexpr int SCALED_FORM_SPACING = 300;
constexpr int SCALED_ROW_DEPTH = 250;
constexpr int SCALED_FORMS_PER_ROW = 2 * FORMS_PER_SIDE;

int ScaledFormX(int nForm)
{
    return (2 * (nForm % SCALED_FORMS_PER_ROW) - (SCALED_FORMS_PER_ROW - 1)) * SCALED_FORM_SPACING / 2;
}

int ScaledFormDepth(int nForm)
{
    return FRONT_Y + (nForm / SCALED_FORMS_PER_ROW) * SCALED_ROW_DEPTH;
}

// bComputer: both sides under the battle AI with the multiplayer scripts (the demo battle);
// otherwise side 0 is the human's and side 1 a computer player without an AI, so that the orders
// of the system replay or of a test are all the battle gets (the order set-up). nScale copies of
// each side's forms, named for the replay's map name sMapName.
TextMap BuildSetup(bool bComputer, int nScale = 1, const std::string& sMapName = "MAPS\\Demo\\Demo")
{
    const int nForms = FORMS_PER_SIDE * nScale;
    TextMap map;
    Put(map, "Version", "2");
    Put(map, "MapName", sMapName);
    Put(map, "ScriptNum", bComputer ? "1" : "0");
    if (bComputer)
        Put(map, "Script0", "SOTID_MULTIPLAYER_LOADER");
    Put(map, "PlayerNum", "2");
    for (int p = 0; p < 2; ++p)
    {
        const std::string sPlayer = "Player" + std::to_string(p);
        Put(map, sPlayer + "IsComputer", bComputer || p == 1 ? "1" : "0");
        Put(map, sPlayer + "AIID", bComputer ? "0" : "-1");
        // Each computer deploys its side itself in its zone: the positions below are where the
        // forms stand before, and in the order set-up, where they stay. A side's zone cannot
        // hold the armies of eight times the forms, so there the computers take their forms
        // where they stand.
        if (bComputer)
            Put(map, sPlayer + "AIDeploy", nScale == 1 ? "1" : "0");
        Put(map, sPlayer + "Name", kPlayerNames[p]);
        Put(map, sPlayer + "EnemyNum", "1");
        Put(map, sPlayer + "Enemy0", std::to_string(1 - p));
        Put(map, sPlayer + "FormNum", std::to_string(nForms));
        Put(map, sPlayer + "ArmyNum", "0");
        for (int j = 0; j < nForms; ++j)
        {
            const SDemoForm& form = kSides[p][j % FORMS_PER_SIDE];
            char szForm[16];
            std::snprintf(szForm, sizeof(szForm), "Form%02d", j);
            const std::string sForm = sPlayer + szForm;
            Put(map, sForm + "Name", form.pszName);
            Put(map, sForm + "UnitType", form.pszUnitType);
            Put(map, sForm + "UnitNumber", std::to_string(form.nSoldiers));
            Put(map, sForm + "UnitRang", "RANG3");
            Put(map, sForm + "Alakzat", form.pszFormation);
            if (form.pszHero && j < FORMS_PER_SIDE)
                Put(map, sForm + "HeroName", form.pszHero);
            Put(map, sForm + "UnitFegyver1", form.pszWeapon1);
            if (form.pszWeapon2)
                Put(map, sForm + "UnitFegyver2", form.pszWeapon2);
            // The key's value becomes the form's AI flag: the battle AI commands only the forms
            // that carry it, and in the computers' battle it commands every form.
            Put(map, sForm + "HumanHasControl", bComputer || p == 0 ? "1" : "0");
            const int nX = nScale == 1 ? FormX(j) : ScaledFormX(j);
            const int nDepth = nScale == 1 ? FRONT_Y : ScaledFormDepth(j);
            Put(map, sForm + "PositionX", std::to_string(nX));
            Put(map, sForm + "PositionY", std::to_string(p == 0 ? -nDepth : nDepth));
            Put(map, sForm + "DirectionX", "0");
            Put(map, sForm + "DirectionY", p == 0 ? "1" : "-1");
        }
    }
    return map;
}

// Every form of both sides attacks the form across from it.
CReplayIO BuildOrders(int nScale = 1)
{
    CReplayIO replay;
    for (int p = 0; p < 2; ++p)
        for (int j = 0; j < FORMS_PER_SIDE * nScale; ++j)
        {
            CReplayItem item;
            item.dwStartTime = ORDER_TIME_MS;
            item.io.nPlayer = p;
            item.io.cmdType = CT_FORMATTACKFORM;
            item.io.idxSourceForm = SFormPlayerIndex(j, p);
            item.io.aTargetFormIndexes.Add(SFormPlayerIndex(j, 1 - p));
            replay.Add(item);
        }
    return replay;
}

// The reference battle of the step benchmark: a side is a line of spearmen forms with a line of
// archer forms behind it, the two sides' spearmen lines 2,000 units apart; scaled, the lines grow
// longer at the same spacing. A spearmen form holds 48, as many as its formation has slots.
// Every spearmen form attacks the spearmen form across from it, every archer form shoots at it too.
constexpr int REFERENCE_FORMS_PER_LINE = 8;
constexpr int REFERENCE_FRONT_Y = 1000;
constexpr int REFERENCE_ARCHER_DEPTH = 250; // the archers' line, this far behind the spearmen
constexpr int REFERENCE_FORM_SPACING = 400;
const int kReferenceScales[] = {1, 2, 4, 8};

struct SReferenceLine
{
    const char* pszName;
    const char* pszUnitType;
    int nSoldiers;
    const char* pszFormation;
    const char* pszWeapon1;
    const char* pszWeapon2;
};

// Per side: the spearmen line, then the archers' line.
const SReferenceLine kReferenceLines[2][2] = {
    {{"Spearmen", "c_spearmen", 48, "zart_tomb", "f_c_spearmen", nullptr},
     {"Archers", "c_archers", 15, "fal", "f_c_archers_ij", "f_c_archers_tor"}},
    {{"Spearmen", "c_seljuk_spearmen", 48, "zart_tomb", "f_c_seljuk_spearmen", nullptr},
     {"Archers", "c_seljuk_archers", 15, "fal", "f_c_seljuk_archers_ij", "f_c_seljuk_archers_tor"}},
};

std::string ReferenceName(int nScale)
{
    return nScale == 1 ? std::string("Reference") : "Reference" + std::to_string(nScale);
}

int ReferenceX(int j, int nFormsPerLine)
{
    return (2 * j - (nFormsPerLine - 1)) * REFERENCE_FORM_SPACING / 2;
}

// bComputers: the AI benchmark's variant, both sides under the battle AI where they stand, on
// the demo battlefield with the multiplayer scripts that decide it.
TextMap BuildReferenceSetup(int nScale, bool bComputers = false)
{
    const int nFormsPerLine = REFERENCE_FORMS_PER_LINE * nScale;
    TextMap map;
    Put(map, "Version", "2");
    Put(map, "MapName", bComputers ? std::string("MAPS\\Demo\\Demo") : "MAPS\\Reference\\" + ReferenceName(nScale));
    Put(map, "ScriptNum", bComputers ? "1" : "0");
    if (bComputers)
        Put(map, "Script0", "SOTID_MULTIPLAYER_LOADER");
    Put(map, "PlayerNum", "2");
    for (int p = 0; p < 2; ++p)
    {
        const std::string sPlayer = "Player" + std::to_string(p);
        Put(map, sPlayer + "IsComputer", bComputers || p == 1 ? "1" : "0");
        Put(map, sPlayer + "AIID", bComputers ? "0" : "-1");
        if (bComputers)
            Put(map, sPlayer + "AIDeploy", "0");
        Put(map, sPlayer + "Name", kPlayerNames[p]);
        Put(map, sPlayer + "EnemyNum", "1");
        Put(map, sPlayer + "Enemy0", std::to_string(1 - p));
        Put(map, sPlayer + "FormNum", std::to_string(2 * nFormsPerLine));
        Put(map, sPlayer + "ArmyNum", "0");
        const int nSign = p == 0 ? -1 : 1;
        for (int nLine = 0; nLine < 2; ++nLine)
            for (int j = 0; j < nFormsPerLine; ++j)
            {
                const SReferenceLine& line = kReferenceLines[p][nLine];
                char szForm[16];
                std::snprintf(szForm, sizeof(szForm), "Form%02d", nLine * nFormsPerLine + j);
                const std::string sForm = sPlayer + szForm;
                Put(map, sForm + "Name", std::string(line.pszName) + " " + std::to_string(j + 1));
                Put(map, sForm + "UnitType", line.pszUnitType);
                Put(map, sForm + "UnitNumber", std::to_string(line.nSoldiers));
                Put(map, sForm + "UnitRang", "RANG3");
                Put(map, sForm + "Alakzat", line.pszFormation);
                Put(map, sForm + "UnitFegyver1", line.pszWeapon1);
                if (line.pszWeapon2)
                    Put(map, sForm + "UnitFegyver2", line.pszWeapon2);
                Put(map, sForm + "HumanHasControl", bComputers || p == 0 ? "1" : "0");
                Put(map, sForm + "PositionX", std::to_string(ReferenceX(j, nFormsPerLine)));
                Put(map, sForm + "PositionY",
                    std::to_string(nSign * (REFERENCE_FRONT_Y + nLine * REFERENCE_ARCHER_DEPTH)));
                Put(map, sForm + "DirectionX", "0");
                Put(map, sForm + "DirectionY", p == 0 ? "1" : "-1");
            }
    }
    return map;
}

CReplayIO BuildReferenceOrders(int nScale)
{
    const int nFormsPerLine = REFERENCE_FORMS_PER_LINE * nScale;
    CReplayIO replay;
    for (int p = 0; p < 2; ++p)
        for (int nLine = 0; nLine < 2; ++nLine)
            for (int j = 0; j < nFormsPerLine; ++j)
            {
                CReplayItem item;
                item.dwStartTime = ORDER_TIME_MS;
                item.io.nPlayer = p;
                item.io.cmdType = CT_FORMATTACKFORM;
                item.io.idxSourceForm = SFormPlayerIndex(nLine * nFormsPerLine + j, p);
                item.io.aTargetFormIndexes.Add(SFormPlayerIndex(j, 1 - p));
                replay.Add(item);
            }
    return replay;
}

bool WriteReferenceBattles()
{
    std::error_code error;
    std::filesystem::create_directories("Reference", error);
    bool bOk = !error;
    for (int nScale : kReferenceScales)
    {
        const std::string sName = ReferenceName(nScale);
        TextMap setup = BuildReferenceSetup(nScale);
        bOk = bOk && WriteKeyValueFile((sName + ".cfg").c_str(), setup, 0) &&
              BuildReferenceOrders(nScale).WriteText(("Reference/" + sName).c_str());
    }
    TextMap computers = BuildReferenceSetup(1, true);
    return bOk && WriteKeyValueFile("ReferenceAI.cfg", computers, 0);
}
// The played battles' benchmark's set-ups beside the demo battle's.
bool WritePlayedBattles()
{
    std::error_code error;
    std::filesystem::create_directories("Mixed", error);
    TextMap computers = BuildSetup(true, 8);
    TextMap mixed = BuildSetup(false, 1, "MAPS\\Mixed\\Mixed");
    TextMap mixed8 = BuildSetup(false, 8, "MAPS\\Mixed\\Mixed8");
    return !error && WriteKeyValueFile("Demo8.cfg", computers, 0) && WriteKeyValueFile("Mixed.cfg", mixed, 0) &&
           BuildOrders().WriteText("Mixed/Mixed") && WriteKeyValueFile("Mixed8.cfg", mixed8, 0) &&
           BuildOrders(8).WriteText("Mixed/Mixed8");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    TextMap setup = BuildSetup(true);
    TextMap orderSetup = BuildSetup(false);
    std::filesystem::create_directories("Demo", error);
    const bool bOk = !error && WriteKeyValueFile("Demo.cfg", setup, 0) &&
                     WriteKeyValueFile("DemoOrders.cfg", orderSetup, 0) && BuildOrders().WriteText("Demo/Demo");
    if (!bOk)
    {
        std::fprintf(stderr, "%s: cannot write the demo battle into %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("wrote %s/Demo.cfg, %s/DemoOrders.cfg and %s/Demo/Demo.sys\n", argv[1], argv[1], argv[1]);
    if (!WriteReferenceBattles())
    {
        std::fprintf(stderr, "%s: cannot write the reference battles into %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("wrote the reference battles %s/Reference*.cfg and %s/Reference/Reference*.sys\n", argv[1], argv[1]);
    if (!WritePlayedBattles())
    {
        std::fprintf(stderr, "%s: cannot write the played battles into %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("wrote %s/Demo8.cfg, %s/Mixed*.cfg and %s/Mixed/Mixed*.sys\n", argv[1], argv[1], argv[1]);
    return 0;
}
