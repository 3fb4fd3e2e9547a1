#pragma once
// The unit model table: which model file each unit type uses and on which shared skeleton, the
// material range of each type, and the loading of a type's master unit through the shared-object
// store (type key 7, the unit type as sub-key), so that every screen core finds the same one.
// The types that share a skeleton get a commonized master unit on the man's or the horse's
// store; the three siege engines, whose files carry their own skeleton, load theirs.

#include "platform/mfc/String.h"
#include "system/gamedata/UnitTypes.h"

class C_RenderCore;
class CMasterUnitBase;

enum class EUnitSkeleton
{
    Own,
    Main,
    Horse,
};

// Null above 120.
const char* GetUnitModelName(EGYSEGTIPUS eType);
EUnitSkeleton GetUnitSkeleton(EGYSEGTIPUS eType);
// ".\Models\<name>\" and "<name>.KMF"; false, with both left as they are, above 120.
bool GetUnitModelPath(EGYSEGTIPUS eType, CString& sFolder, CString& sFile);
// Start 0; count 100 for the listed types and 1 for the others; both unchanged above 120.
void GetUnitMaterialRange(int nUnitType, int* pMaterialStart, int* pMaterialCount);

// A new master unit of the type, loaded from its file; the caller owns it. Null above 120. A
// file that cannot be read still leaves the master unit in place.
CMasterUnitBase* CreateMasterUnitForType(EGYSEGTIPUS eType);

// The type's master unit from the store, created, loaded and stored when absent; null above 120.
CMasterUnitBase* LoadCharacter(EGYSEGTIPUS eType, int nCoreType);
