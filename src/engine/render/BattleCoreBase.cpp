/*
 * Answers requests to a battle's render core by changing a little state and appending a line of
 * text to one list in order of arrival. A camera script or countdown request that is turned down
 * leaves no line. One camera script at a time is held, stepped by frame time and released when it
 * ends. The selection of forms is kept here too, and a rectangle picks forms by projecting their
 * soldiers through the global camera and viewport.
 */
#include "engine/render/BattleCoreBase.h"

#include "engine/scene/Camera.h"
#include "engine/scene/CameraScript.h"
#include "engine/scene/Mouse.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::string Numbers(const char* pszName, long long a, long long b, long long c)
{
    // Three int values take at most 11 characters each, so an 11-letter name with its spaces needs
    // 47; a longer line would be cut, still with its terminating zero.
    char szLine[96];
    std::snprintf(szLine, sizeof(szLine), "%s %lld %lld %lld", pszName, a, b, c);
    return szLine;
}
} // namespace

namespace
{
// Whether one of the form's living soldiers is drawn inside the rectangle.
bool IsFormInRect(const CForm& form, const RECT& rect)
{
    if (!gpCamera)
        return false;
    for (int i = 0; i < form.GetUnitCount(); ++i)
    {
        const CUnit* pUnit = form.GetUnit(i);
        if (!pUnit || !pUnit->IsAlive())
            continue;
        const VECTOR& p = pUnit->GetPosition();
        const D3DXVECTOR3 vWorld(p.x, p.y, p.z);
        D3DXVECTOR3 v;
        // The null world matrix stands for identity, as the soldier's position is already in world
        // coordinates.
        D3DXVec3Project(&v, &vWorld, &gViewport, &gpCamera->GetProjection(), &gpCamera->GetView(), nullptr);
        // The depth test is needed because a point behind the camera can still project to x and y
        // inside the rectangle.
        if (v.x >= static_cast<float>(rect.left) && v.x <= static_cast<float>(rect.right) &&
            v.y >= static_cast<float>(rect.top) && v.y <= static_cast<float>(rect.bottom) && v.z >= gViewport.MinZ &&
            v.z <= gViewport.MaxZ)
            return true;
    }
    return false;
}
} // namespace

CForm* CBattleCoreBase::GetSelectedForm(int i) const
{
    return i < 0 || i >= GetSelectedFormCount() ? nullptr : m_aSelectedForms[static_cast<size_t>(i)];
}

void CBattleCoreBase::AddFormToSelection(CForm* pForm)
{
    // Null and forms already selected are ignored, so a form stands in the list once.
    if (pForm && std::find(m_aSelectedForms.begin(), m_aSelectedForms.end(), pForm) == m_aSelectedForms.end())
        m_aSelectedForms.push_back(pForm);
}

void CBattleCoreBase::SelectInRect(RECT rect)
{
    const bool bControl = gpMouse && gpMouse->m_bControl;
    if (!bControl)
        ClearSelection();
    // The selection has been cleared by now, so without a local player and without Control it ends
    // up empty.
    const CPlayer* pPlayer = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    if (!pPlayer)
        return;
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
    {
        CForm* pForm = pPlayer->GetForm(i);
        if (!pForm || !IsFormInRect(*pForm, rect))
            continue;
        const auto it = std::find(m_aSelectedForms.begin(), m_aSelectedForms.end(), pForm);
        // With A and B selected, a Control rectangle over B and C takes B out and adds C, leaving
        // A and C.
        if (bControl && it != m_aSelectedForms.end())
            m_aSelectedForms.erase(it);
        else
            AddFormToSelection(pForm);
    }
}

void CBattleCoreBase::PlayCameraScript(const SCameraScriptRequest& request)
{
    if (m_pCameraScript)
        return;
    m_pCameraScript = std::make_shared<CCameraScript>(request.sFileName);
    std::string sLine = "PlayCameraScript " + std::string(request.sFileName.GetString());
    for (const auto& [nKey, nText] : request.mapSubtitles)
    {
        char szSubtitle[32];
        std::snprintf(szSubtitle, sizeof(szSubtitle), " %lu:%d", static_cast<unsigned long>(nKey), nText);
        sLine += szSubtitle;
    }
    Note(sLine);
}

void CBattleCoreBase::AdvanceCameraScript(float fFrameMs)
{
    if (!m_pCameraScript)
        return;
    // Fractions are dropped, so 16.7 ms counts as 16. Zero and negative times become 0, because a
    // negative float has no defined conversion to an unsigned type.
    const UINT nMs = fFrameMs > 0.0f ? static_cast<UINT>(fFrameMs) : 0u;
    if (!m_pCameraScript->Advance(nMs))
        m_pCameraScript.reset();
}

void CBattleCoreBase::StopCameraScript()
{
    if (m_pCameraScript)
        m_pCameraScript->Finish();
    m_pCameraScript.reset();
}

void CBattleCoreBase::StartCountdown(DWORD nDurationMs, int nLabelText, bool bRestart)
{
    // With 60000 ms set, a request for 30000 without bRestart changes nothing.
    if (!bRestart && m_bCountdownSet)
        return;
    m_bCountdownSet = true;
    m_nCountdownMs = nDurationMs;
    m_nCountdownLabel = nLabelText;
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), "StartCountdown %lu %d", static_cast<unsigned long>(nDurationMs), nLabelText);
    Note(szLine);
}

void CBattleCoreBase::StopCountdown()
{
    // Duration and label keep their last values, so they mean something only while this flag is
    // set.
    m_bCountdownSet = false;
    Note("StopCountdown");
}

void CBattleCoreBase::RebuildFormFlags()
{
    Note("RebuildFormFlags");
}

void CBattleCoreBase::SetSightRingShown(bool bShown)
{
    m_bSightRing = bShown;
    Note(bShown ? "SetSightRingShown 1" : "SetSightRingShown 0");
}

void CBattleCoreBase::AddMessage(int nText, int nShowMs, int nSound)
{
    // The line starts with ShowMessage and not with the method's name; AddNotice likewise writes
    // QueueNotice. Readers of the list must look for those words.
    Note(Numbers("ShowMessage", nText, nShowMs, nSound));
}

void CBattleCoreBase::AddNotice(int nTitleText, int nBodyText, int nPicture)
{
    Note(Numbers("QueueNotice", nTitleText, nBodyText, nPicture));
}
