#pragma once
// The net of the current scene core: the battle scene core registers its net here when it takes
// it from the shared-object store, and clears it when it goes. Deployment zones and the
// defence-position records resolve their cell indexes in this net, not in the net that holds
// them. Null until a scene registers one; not owned.

class C_Halo;

C_Halo* GetSceneNet();
void SetSceneNet(C_Halo* pNet);
