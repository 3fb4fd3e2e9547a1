/*
 * Keeps a list of animation pointers it does not own and picks one by index or at random.
 */
#include "engine/models/HierarchyAnimationHolder.h"

#include "system/core/GameShell.h"
#include "system/foundation/time/RandomGenerator.h"

CHierarchyAnimation* CHierarchyAnimationHolder::Get(int i) const
{
    return m_aAnimations.GetAtOrNull(i);
}

CHierarchyAnimation* CHierarchyAnimationHolder::GetRandom(int nChannel, int* pIndex) const
{
    int iIndex = 0;
    const bool bNetworkGame = gpGameShell && gpGameShell->IsNetworkGame();
    // The count test keeps an empty range from reaching RandInt.
    if (!bNetworkGame && GetCount() > 0)
        iIndex = CRandomGenerator::GetInstance().RandInt(static_cast<BYTE>(nChannel), GetCount(), __FILE__, __LINE__);
    if (pIndex)
        *pIndex = iIndex;
    return Get(iIndex);
}

CHierarchyAnimation* CHierarchyAnimationHolder::RemoveAt(int i)
{
    // Fetched before removal, since the slot is gone afterwards; null means nothing was removed.
    CHierarchyAnimation* pAnimation = Get(i);
    if (pAnimation)
        m_aAnimations.RemoveAt(i);
    return pAnimation;
}
