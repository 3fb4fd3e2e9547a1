/*
 * Default sound playback for the scenery: each call looks the sound manager up afresh, keeps no
 * pointer to it, and silently does nothing while the shell or its manager is absent.
 */
#include "physics/PhysicsPresentation.h"

#include "system/foundation/ShellServices.h"
#include "system/foundation/sound/QBSoundManager.h"

namespace
{
CQBSoundManager* SoundManager()
{
    IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetSoundManager() : nullptr;
}
} // namespace

void IPhysicsScenery::PlaySoundAtOnce(int nSound, const D3DXVECTOR3& vAt, int nMin, int nMax)
{
    if (CQBSoundManager* pSounds = SoundManager())
        pSounds->PlaySoundAtOnce(nSound, vAt.x, vAt.y, vAt.z, nMin, nMax, true);
}

void IPhysicsScenery::PlaySound(int nSound)
{
    if (CQBSoundManager* pSounds = SoundManager())
        pSounds->PlaySound(nSound);
}
