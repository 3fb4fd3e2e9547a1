#pragma once
// The net of the current scene core: the battle scene core registers its net here when it takes
// it from the shared-object store, and clears it when it goes. Deployment zones and the
// defence-position records resolve their cell indexes in this net, not in the net that holds
// them. While no scene has registered one (a headless battle), the game core's battle net
// stands in: it is the same net the scene would hand over. Not owned.

class C_Halo;

C_Halo* GetSceneNet();
void SetSceneNet(C_Halo* pNet);
