#pragma once
// What the scripts of mission 14 share besides their values: the mission, its scripted sides
// and the unit types of the forms they make.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/forces/players/FormLink.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/UnitTypes.h"

class CForm;
class CPlayer;
class CSLBuffer;

namespace Mission14
{
constexpr int MISSION = 14;
// The two sides of the street fights.
constexpr int STREET_PLAYER_A = 2;
constexpr int STREET_PLAYER_B = 3;
constexpr EGYSEGTIPUS VARANDELS = 13;      // c_varandels
constexpr EGYSEGTIPUS FOOT_KNIGHTS = 39;   // c_foot_knights
constexpr EGYSEGTIPUS GENDARMES = 15;      // c_gendarme
constexpr EGYSEGTIPUS VASSALS = 10;        // c_vassals
constexpr EGYSEGTIPUS CHEVALIERS = 60;     // c_chevaliers
constexpr EGYSEGTIPUS SWORDSMEN = 38;      // c_fatamid_swordsmen
constexpr EGYSEGTIPUS WARRIORS = 54;       // c_fatamid_warriors
constexpr EGYSEGTIPUS ARCHERS = 53;        // c_fatamid_archers
constexpr EGYSEGTIPUS HORSEMEN = 17;       // c_fatamid_horsemen
// Engage radii of the forms the scripts send.
constexpr int ENGAGE_MELEE = 1500;
constexpr int ENGAGE_RANGED = 3000;

// A new form of the player as the mission's scripts make them: shown, not the human's to
// command; null without a player.
CForm* CreateForm(CPlayer* pPlayer);
// Formed up in the formation, placed at the point facing north.
void FormUpAt(CForm* pForm, int nFormation, const VECTOR& vPoint);
// The count times the machine level's form-size scale, cut toward zero.
int Scaled(int nCount);
// A draw of the simulation channel over [0, n).
int Draw(int n, const char* pszSource, int nLine);
// A form whose soldiers are catapults.
bool IsCatapult(const CForm* pForm);
// The forms that still exist, in order.
AArray<CForm*> FormsOf(const AArray<CFormLink>& aLinks);
// The forms as a list of index records; a record naming a form the battle lacks fails the load.
void SerializeFormLinks(CSLBuffer& buffer, AArray<CFormLink>& aLinks);
} // namespace Mission14
