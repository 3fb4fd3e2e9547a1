#include "engine/scene/HeadlessScriptPresentation.h"

namespace
{
// Installed before main, so that the scripts reach it from the first battle on.
[[maybe_unused]] const bool gbRegistered = [] {
    gpScriptPresentation = &HeadlessScriptPresentation();
    return true;
}();
} // namespace

CHeadlessScriptPresentation& HeadlessScriptPresentation()
{
    static CHeadlessScriptPresentation presentation;
    return presentation;
}

CHeadlessScriptPresentation::~CHeadlessScriptPresentation()
{
    if (gpScriptPresentation == this)
        gpScriptPresentation = nullptr;
}

void CHeadlessScriptPresentation::SetFormLeashDistance(float fDistance)
{
    m_camera.SetFormLeashDistance(fDistance);
}

void CHeadlessScriptPresentation::Reset()
{
    m_camera = CCameraMovement();
    m_battleCore = CBattleCoreBase();
    m_console.Clear();
}
