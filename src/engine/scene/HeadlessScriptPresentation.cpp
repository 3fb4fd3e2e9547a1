/*
 * Serves the mission scripts through one static object that registers itself at load. Effects are
 * placed on the terrain that the level's loading sets, so PlayEffect reports false without one.
 * Reset renews the object's own state between battles.
 */
#include "engine/scene/HeadlessScriptPresentation.h"

#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"

namespace
{
// Installed before main, so that the scripts reach it from the first battle on.
[[maybe_unused]] const bool gbRegistered = []
{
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
    m_camera.SetFormLeash(fDistance);
}

bool CHeadlessScriptPresentation::PlayEffect(const SEffectRequest& request, VECTOR* pPlacedAt)
{
    CEffectManager& effects = GetEffectManager();
    CEffectInstanceDynamic* pInstance = effects.CreateInstance(
        effects.GetTemplate(request.nTemplate), request.nKind, request.nEmitter, request.nLife);
    if (!pInstance || !m_pTerrain)
        return false;
    const CTerrainMesh* pObject = m_pTerrain->FindMeshByName(request.sPlaceObject);
    // An object without a cast has no world matrix to take a place from.
    if (!pObject || pObject->GetCastCount() == 0)
        return false;
    const D3DXMATRIX& mWorld = pObject->GetCast(0)->m_mWorld;
    pInstance->SetWorldMatrix(mWorld);
    // The fourth row of a row-vector matrix holds the translation, which is the object's position.
    if (pPlacedAt)
        *pPlacedAt = VECTOR(mWorld._41, mWorld._42, mWorld._43);
    return true;
}

void CHeadlessScriptPresentation::Reset()
{
    m_camera = CCameraMovement();
    m_battleCore.StopCameraScript();
    // The script is stopped before the core is overwritten.
    m_battleCore = CBattleCoreBase();
    m_console.Clear();
    m_weather = C_WeatherSystem();
    m_effects.Clear();
    // Only the own manager is renewed; one the scene registered in gpEffectManager is not touched.
    m_effects = CEffectManager();
}
