/*
 * Turns an equipment number into the folder and file name of its model. The data is one constant
 * array in which a row's position is its number, and a single static lookup hands the two strings
 * of a row to the caller. No file is opened or looked for here; the strings are in the form that
 * CMasterUnitEquipment::Load takes, which joins them and chooses a reader. The table is the only
 * state and does not change, so lookups need no earlier call and no equipment object.
 */
#include "engine/models/MasterUnitEquipment.h"

namespace
{
// Holds plain pointers to string literals, which lets the whole table be a compile-time constant
// with nothing to construct at start-up or free at exit. Folder and file stay separate because
// Load treats them differently: it checks only the file name against leaving its folder, and it
// passes the folder on by itself to the text model reader.
struct SBuiltInEquipment
{
    // Must end with a backslash, written doubled in the source, because Load joins folder and file
    // with nothing between them. Row 3 gives ".\Models\UjIjasz\Equipment\" + "Ij.KMF"; without the
    // last backslash the path would end in "EquipmentIj.KMF" and name another file.
    const char* pszFolder;
    // The extension decides how Load reads the piece. A name with ".KMF" in capitals goes to the
    // container reader, as row 5 "Tegez.KMF" does, and any other goes to the text model reader, as
    // row 1 "Knight_Kard.tlmf" does. Keep the capitals when adding a row. The name must also stay
    // inside its folder, since Load returns null for one that is absolute or climbs out.
    const char* pszFile;
};

// A row's number is its position; the comments at the row ends only help the reader and must be
// kept in step by hand. Removing or inserting a row renumbers those after it: without row 14, the
// Lord shield at 15 would answer to 14. New rows therefore belong at the end, with BUILT_IN_COUNT
// raised to match. Rows of one folder need not be neighbours, as Pikt fills 70 to 78 and then 99
// and 100. A file name alone does not identify a piece either: "Sisak.tlmf" stands at 14, 20 and
// 40 in three folders.
constexpr SBuiltInEquipment gaBuiltInEquipment[CMasterUnitEquipment::BUILT_IN_COUNT] = {
    {".\\Models\\Szarvas\\Equipment\\", "Szarvas_Agancs.tlmf"}, // 0
    {".\\Models\\Knight\\Equipment\\", "Knight_Kard.tlmf"}, // 1
    {".\\Models\\Knight\\Equipment\\", "Knight_Pajzs.tlmf"}, // 2
    {".\\Models\\UjIjasz\\Equipment\\", "Ij.KMF"}, // 3
    {".\\Models\\Ijasz\\Equipment\\", "Ijasz_kard.tlmf"}, // 4
    {".\\Models\\UjIjasz\\Equipment\\", "Tegez.KMF"}, // 5
    {".\\Models\\UjIjasz\\Equipment\\", "Balta.KMF"}, // 6
    {".\\Models\\Goblin\\Equipment\\", "goblin_balkard.tlmf"}, // 7
    {".\\Models\\Goblin\\Equipment\\", "goblin_balkard_02.tlmf"}, // 8
    {".\\Models\\Goblin\\Equipment\\", "goblin_jobbkard.tlmf"}, // 9
    {".\\Models\\Goblin\\Equipment\\", "goblin_jobbkard_02.tlmf"}, // 10
    {".\\Models\\Pancelos\\Equipment\\Buzoganyos\\", "Pancelos_Buzoganyos_Buzogany.tlmf"}, // 11
    {".\\Models\\Pancelos\\Equipment\\Buzoganyos\\", "Pancelos_Buzoganyos_Pajzs.tlmf"}, // 12
    {".\\Models\\Pancelos\\Equipment\\Buzoganyos\\", "Pancelos_Buzoganyos_Sisak.tlmf"}, // 13
    {".\\Models\\Lord\\Equipment\\Kardos\\", "Sisak.tlmf"}, // 14
    {".\\Models\\Lord\\Equipment\\Kardos\\", "Pajzs.tlmf"}, // 15
    {".\\Models\\Lord\\Equipment\\Kardos\\", "Kard.tlmf"}, // 16
    {".\\Models\\Lord\\Equipment\\Kardos\\", "Alkarvedo.tlmf"}, // 17
    {".\\Models\\Lord\\Equipment\\Kardos\\", "VallPancelArc.tlmf"}, // 18
    {".\\Models\\Lord\\Equipment\\Kardos\\", "VallPancel.tlmf"}, // 19
    {".\\Models\\Lord\\Equipment\\Landzsas\\", "Sisak.tlmf"}, // 20
    {".\\Models\\Lord\\Equipment\\Landzsas\\", "Pajzs.tlmf"}, // 21
    {".\\Models\\Lord\\Equipment\\Landzsas\\", "Landzsa.tlmf"}, // 22
    {".\\Models\\Lord\\Equipment\\Landzsas\\", "Alkarvedo.tlmf"}, // 23
    {".\\Models\\Lord\\Equipment\\Landzsas\\", "VallPancel.tlmf"}, // 24
    {".\\Models\\Lord\\Equipment\\Landzsas\\", "VallPancel_B.tlmf"}, // 25
    {".\\Models\\Pancelos\\Equipment\\Kardos\\", "Pancelos_Kardos_Kard.tlmf"}, // 26
    {".\\Models\\Pancelos\\Equipment\\Kardos\\", "Pancelos_Kardos_Pajzs.tlmf"}, // 27
    {".\\Models\\Pancelos\\Equipment\\Kardos\\", "Pancelos_Haj_01.tlmf"}, // 28
    {".\\Models\\Pancelos\\Equipment\\Arany\\", "Pancelos_Arany_Kard.tlmf"}, // 29
    {".\\Models\\Pancelos\\Equipment\\Arany\\", "Pancelos_Arany_Pajzs.tlmf"}, // 30
    {".\\Models\\Pancelos\\Equipment\\Arany\\", "Pancelos_Arany_Sisak.tlmf"}, // 31
    {".\\Models\\Pancelos\\Equipment\\Gonosz\\", "Pancelos_Evil_Kard_01.tlmf"}, // 32
    {".\\Models\\Pancelos\\Equipment\\Gonosz\\", "Pancelos_Evil_Kard_02.tlmf"}, // 33
    {".\\Models\\Pancelos\\Equipment\\Gonosz\\", "Pancelos_Evil_Pajzs.tlmf"}, // 34
    {".\\Models\\Pancelos\\Equipment\\Gonosz\\", "Pancelos_Evil_Sisak_01.tlmf"}, // 35
    {".\\Models\\Pancelos\\Equipment\\Gonosz\\", "Pancelos_Evil_Sisak_02.tlmf"}, // 36
    {".\\Models\\Morvenholt\\Equipment\\", "Morvenholt_Kard.tlmf"}, // 37
    {".\\Models\\Morvenholt\\Equipment\\", "morvenholt_Pajzs.tlmf"}, // 38
    {".\\Models\\Orvel\\Equipment\\", "Orvel_Bot.tlmf"}, // 39
    {".\\Models\\LordHos\\Equipment\\", "Sisak.tlmf"}, // 40
    {".\\Models\\LordHos\\Equipment\\", "Pajzs.tlmf"}, // 41
    {".\\Models\\LordHos\\Equipment\\", "Landzsa.tlmf"}, // 42
    {".\\Models\\LordHos\\Equipment\\", "Alkarvedo.tlmf"}, // 43
    {".\\Models\\LordHos\\Equipment\\", "VallPancel.tlmf"}, // 44
    {".\\Models\\LordHos\\Equipment\\", "VallPancel_B.tlmf"}, // 45
    {".\\Models\\Felderito\\Equipment\\", "Felderito_Balta.tlmf"}, // 46
    {".\\Models\\Felderito\\Equipment\\", "Felderito_Buzogany.tlmf"}, // 47
    {".\\Models\\Felderito\\Equipment\\", "Felderito_Kard.tlmf"}, // 48
    {".\\Models\\Felderito\\Equipment\\", "Felderito_Pajzs_01.tlmf"}, // 49
    {".\\Models\\Felderito\\Equipment\\", "Felderito_Pajzs_02.tlmf"}, // 50
    {".\\Models\\Felderito\\Equipment\\", "Felderito_Pajzs_03.tlmf"}, // 51
    {".\\Models\\Giant\\Equipment\\", "Giant_buzogany.KMF"}, // 52
    {".\\Models\\Giant\\Equipment\\", "Giant_FelkarBalta.KMF"}, // 53
    {".\\Models\\Giant\\Equipment\\", "Giant_Vallvert01.KMF"}, // 54
    {".\\Models\\Giant\\Equipment\\", "Giant_Alkarvedo.KMF"}, // 55
    {".\\Models\\Breton\\", "mPlate_02_bal_alkar.KMF"}, // 56
    {".\\Models\\Breton\\", "mPlate_02_jobb_alkar.KMF"}, // 57
    {".\\Models\\Breton\\", "mPlate_02_bal_felkar.KMF"}, // 58
    {".\\Models\\Breton\\", "mPlate_02_jobb_felkar.KMF"}, // 59
    {".\\Models\\Breton\\", "mPlate_02_bal_vall.KMF"}, // 60
    {".\\Models\\Breton\\", "mPlate_02_jobb_vall.KMF"}, // 61
    {".\\Models\\Breton\\", "mPlate_02_bal_comb.KMF"}, // 62
    {".\\Models\\Breton\\", "mPlate_02_jobb_comb.KMF"}, // 63
    {".\\Models\\Breton\\", "polearm1.KMF"}, // 64
    {".\\Models\\Breton\\", "pajzs_02.KMF"}, // 65
    {".\\Models\\Breton\\", "mPlate_02_mell01.KMF"}, // 66
    {".\\Models\\Breton\\", "mPlate_02_mell02.KMF"}, // 67
    {".\\Models\\Breton\\", "mPlate_02_mell03.KMF"}, // 68
    {".\\Models\\Breton\\", "mPlate_02_mell04.KMF"}, // 69
    {".\\Models\\Pikt\\", "mPlate04_bal_alkar.KMF"}, // 70
    {".\\Models\\Pikt\\", "mPlate04_jobb_alkar.KMF"}, // 71
    {".\\Models\\Pikt\\", "mPlate04_bal_felkar.KMF"}, // 72
    {".\\Models\\Pikt\\", "mPlate04_jobb_felkar.KMF"}, // 73
    {".\\Models\\Pikt\\", "mPlate04_jobb_vall.KMF"}, // 74
    {".\\Models\\Pikt\\", "mPlate04_jobbcombkisszutyoke.KMF"}, // 75
    {".\\Models\\Pikt\\", "mPlate04_nyaklac.KMF"}, // 76
    {".\\Models\\Pikt\\", "weapon_barbar_2.KMF"}, // 77
    {".\\Models\\Pikt\\", "weapon_barbar_1.KMF"}, // 78
    {".\\Models\\Archer09\\", "09_alkar.KMF"}, // 79
    {".\\Models\\Archer09\\", "09_ij.KMF"}, // 80
    {".\\Models\\Archer09\\", "09_tegez.KMF"}, // 81
    {".\\Models\\Archer09\\", "09_kard.KMF"}, // 82
    {".\\Models\\Soldier01\\", "mPlate_01_bal_alkarl.KMF"}, // 83
    {".\\Models\\Soldier01\\", "mPlate_01_jobb_alkar.KMF"}, // 84
    {".\\Models\\Soldier01\\", "mPlate_01_bal_felkar.KMF"}, // 85
    {".\\Models\\Soldier01\\", "mPlate_01_jobb_felkar.KMF"}, // 86
    {".\\Models\\Soldier01\\", "mPlate_01_bal_vall.KMF"}, // 87
    {".\\Models\\Soldier01\\", "mPlate_01_jobb_vall.KMF"}, // 88
    {".\\Models\\Soldier01\\", "mPlate_01_bal_comb.KMF"}, // 89
    {".\\Models\\Soldier01\\", "mPlate_01_jobb_comb.KMF"}, // 90
    {".\\Models\\Soldier01\\", "mPlate_01_bal_labszar.KMF"}, // 91
    {".\\Models\\Soldier01\\", "mPlate_01_jobb_labszar.KMF"}, // 92
    {".\\Models\\Soldier01\\", "mPlate_01_mell_01.KMF"}, // 93
    {".\\Models\\Soldier01\\", "mPlate_01_mell_02.KMF"}, // 94
    {".\\Models\\Soldier01\\", "mPlate_01_mell_03.KMF"}, // 95
    {".\\Models\\Soldier01\\", "mPlate_01_sisak.KMF"}, // 96
    {".\\Models\\Soldier01\\", "weapon2_1.KMF"}, // 97
    {".\\Models\\Soldier01\\", "weapon2_2.KMF"}, // 98
    {".\\Models\\Pikt\\", "pajzs_08.KMF"}, // 99
    {".\\Models\\Pikt\\", "pajzs_2.KMF"}, // 100
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_bal_felkar.KMF"}, // 101
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_bal_vall.KMF"}, // 102
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_balta01.KMF"}, // 103
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_balta02.KMF"}, // 104
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_buzogany.KMF"}, // 105
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_jobb_alkar.KMF"}, // 106
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_jobb_felkar.KMF"}, // 107
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_jobb_vall.KMF"}, // 108
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_pajzs.KMF"}, // 109
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_sisak_1.KMF"}, // 110
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_sisak_2.KMF"}, // 111
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_sisak_3.KMF"}, // 112
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_sisak_5.KMF"}, // 113
    {".\\Models\\Orkney_Warrior\\", "mPlate_08_sisak_6.KMF"}, // 114
    {".\\Models\\Orkney_Warrior\\", "pajzs_08.KMF"}, // 115
    {".\\Models\\Cumbrian\\", "mplate_10_helmet.KMF"}, // 116
    {".\\Models\\Cumbrian\\", "mplate_10_shield.KMF"}, // 117
    {".\\Models\\Cumbrian\\", "mplate_10_rightforearm.KMF"}, // 118
    {".\\Models\\Cumbrian\\", "mplate_10_spear01.KMF"}, // 119
    {".\\Models\\Cumbrian\\", "mplate_10_spear02.KMF"}, // 120
    {".\\Models\\Cumbrian\\", "mplate_10_spear03.KMF"}, // 121
    {".\\Models\\Valdrens\\", "mPlate_10_sword01.KMF"}, // 122
    {".\\Models\\Valdrens\\", "mPlate_10_sword02.KMF"}, // 123
    {".\\Models\\Valdrens\\", "mPlate05_helmet.KMF"}, // 124
    {".\\Models\\Valdrens\\", "mPlate05_leftarm.KMF"}, // 125
    {".\\Models\\Valdrens\\", "mPlate05_leftleg.KMF"}, // 126
    {".\\Models\\Valdrens\\", "mPlate05_leftshoulder.KMF"}, // 127
    {".\\Models\\Valdrens\\", "mPlate05_rightarm.KMF"}, // 128
    {".\\Models\\Valdrens\\", "mPlate05_rightforearm.KMF"}, // 129
    {".\\Models\\Valdrens\\", "mPlate05_rightleg.KMF"}, // 130
    {".\\Models\\Valdrens\\", "mPlate05_rightshoulder.KMF"}, // 131
    {".\\Models\\Valdrens\\", "mPlate05_spine1.KMF"}, // 132
    {".\\Models\\Valdrens\\", "mPlate05_spine2.KMF"}, // 133
    {".\\Models\\Valdrens\\", "mPlate05_spine3.KMF"}, // 134
    {".\\Models\\Valdrens\\", "mPlate05_towershield.KMF"}, // 135
    {".\\Models\\Light_Cavarly\\EQUIPMENT\\", "Light_Cavarly_Pajzs.KMF"}, // 136
    {".\\Models\\UjIjasz\\Equipment\\", "Copf.KMF"}, // 137
    {".\\Models\\Saxon\\", "mPlate07_helmet.KMF"}, // 138
    {".\\Models\\Saxon\\", "mPlate07_left_forearm.KMF"}, // 139
    {".\\Models\\Saxon\\", "mPlate07_left_shoulder.KMF"}, // 140
    {".\\Models\\Saxon\\", "mPlate07_left_upleg.KMF"}, // 141
    {".\\Models\\Saxon\\", "mPlate07_right_forearm.KMF"}, // 142
    {".\\Models\\Saxon\\", "mPlate07_right_shoulder.KMF"}, // 143
    {".\\Models\\Saxon\\", "mPlate07_right_upleg.KMF"}, // 144
    {".\\Models\\Saxon\\", "mPlate07_shield.KMF"}, // 145
    {".\\Models\\Saxon\\", "mPlate07_spine.KMF"}, // 146
    {".\\Models\\Saxon\\", "mPlate07_spine1.KMF"}, // 147
    {".\\Models\\Saxon\\", "mPlate07_spine2.KMF"}, // 148
    {".\\Models\\Saxon\\", "mPlate07_spine3.KMF"}, // 149
    {".\\Models\\Saxon\\", "mPlate07_sword.KMF"}, // 150
    {".\\Models\\Wolf_Knight\\", "WolfKnight_left_Arm.KMF"}, // 151
    {".\\Models\\Wolf_Knight\\", "WolfKnight_left_Leg.KMF"}, // 152
    {".\\Models\\Wolf_Knight\\", "WolfKnight_right_Arm.KMF"}, // 153
    {".\\Models\\Wolf_Knight\\", "WolfKnight_right_Forearm.KMF"}, // 154
    {".\\Models\\Wolf_Knight\\", "WolfKnight_right_Leg.KMF"}, // 155
    {".\\Models\\Wolf_Knight\\", "WolfKnight_Shield.KMF"}, // 156
    {".\\Models\\Wolf_Knight\\", "WolfKnight_spine.KMF"}, // 157
    {".\\Models\\Wolf_Knight\\", "WolfKnight_Sword.KMF"}, // 158
};
} // namespace

// There is no return value to tell a found number from an unknown one. A caller that needs to know
// should pass empty strings and test them afterwards. Strings reused from an earlier lookup would
// still name the earlier piece after an unknown number, and Load would then read that piece again.
void CMasterUnitEquipment::GetBuiltInEquipmentPath(EMasterUnitEquipmentType eType, CString& sFolder, CString& sFile)
{
    // Valid numbers run from 0 to 158: 158 reaches the last row, while -1 and 159 return here. The
    // test has to come before the indexing, since a built-in array does not check its bounds. It
    // relies on BUILT_IN_COUNT matching the rows written: a larger count still compiles, but the
    // rows left out hold null pointers and their numbers pass this test.
    if (eType < 0 || eType >= BUILT_IN_COUNT)
        return;
    // The enum value is used directly as the index, so the values of EMasterUnitEquipmentType have
    // to follow the row order. Number 64, for example, gives the Breton folder with
    // "polearm1.KMF". The reference avoids copying the row and stays valid because the table lives
    // as long as the program.
    const SBuiltInEquipment& entry = gaBuiltInEquipment[eType];
    // Assignment replaces what the caller's string held and does not append to it, so the same two
    // variables can serve a loop over many numbers.
    sFolder = entry.pszFolder;
    // Both strings are set together or not at all, so a folder never ends up paired with the file
    // of another number.
    sFile = entry.pszFile;
}
