/*
 * Reads a model file in the constructor, or writes one when Serialize or the destructor runs. The
 * sections follow each other in a fixed order: tag line, mesh, animations, effects, physics, text
 * lists. The version found in the mesh record decides which of the later ones are read, so Read
 * and Write must change together. m_bDone limits each object to a single run. What a reader has
 * loaded belongs to it until a Detach method hands it over, and the destructor frees the rest.
 */
#include "engine/models/KMFDataIO.h"

#include "engine/effects/EffectBase.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/ModelRecordIO.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectTerrain.h"
#include "platform/d3d9/Device.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"

#include <memory>

using namespace ModelRecordIO;

namespace
{
const char* const MODEL_FORMAT_TAG = "Kelvane Model Format";
// The lowest versions whose files are read for each section. A version 36 file gives animations
// and effects, one of version 40 physics as well, and text lists come from 64 on.
constexpr BYTE FIRST_EFFECTS = 36;
constexpr BYTE FIRST_PHYSICS = 37;
constexpr BYTE FIRST_TEXT_LISTS = 64;
// The fewest bytes of an animation entry (type, an empty name, the list end, the length) and
// of the other counted items.
constexpr UINT MIN_ANIMATION_BYTES = 4 + 1 + 1 + 4;
constexpr UINT MIN_EFFECT_BYTES = 4;
constexpr UINT MIN_LIST_BYTES = 8;
constexpr UINT MIN_LINE_BYTES = 1;

// The animation types a model file may file an animation under.
bool IsFileableType(ANIMTYPE eType)
{
    return eType >= 0 && eType < ANIM_TYPE_COUNT;
}

// Gives the index of the last separator of either kind, or -1. The constructor cuts at that index
// plus one: for a separator at 5 the directory is the first 6 characters, and for -1 it is empty
// and the whole path is the file name.
int SeparatorPosition(const CString& sPath)
{
    int iLast = -1;
    for (int i = 0; i < sPath.GetLength(); ++i)
        if (sPath[i] == '\\' || sPath[i] == '/')
            iLast = i;
    return iLast;
}
} // namespace

CKMFDataIO::CKMFDataIO(const CString& sPath, bool bRead, bool bEncrypt, bool bCompress) : m_bWriting(!bRead)
{
    if (!m_File.Open(sPath, bRead ? 1 : 0, bEncrypt ? 1 : 0, bCompress ? 1 : 0))
        return;
    // The flag starts out true, so a file that did not open makes every later Serialize return
    // false without touching m_File.
    m_bDone = false;
    const int iSeparator = SeparatorPosition(sPath);
    m_sDirectory = sPath.Left(iSeparator + 1);
    m_sFileName = sPath.Mid(iSeparator + 1);
    if (bRead)
        Serialize();
}

CKMFDataIO::~CKMFDataIO()
{
    // Does nothing for a reader, which ran in its constructor. For a writer it is the last chance
    // to write, so the objects in its fields must still be alive here. The result is lost: a
    // caller who needs it calls Serialize first.
    Serialize();
    if (!m_bWriting)
        FreeAll();
}

void CKMFDataIO::FreeAll()
{
    delete m_pMesh;
    m_pMesh = nullptr;
    for (CHierarchyAnimation* p : m_aAnimations)
        delete p;
    m_aAnimations.clear();
    m_aAnimTypes.clear();
    for (CEffectBase* p : m_aEffects)
        delete p;
    m_aEffects.clear();
    delete m_pPhysics;
    m_pPhysics = nullptr;
}

bool CKMFDataIO::Serialize()
{
    if (m_bDone)
        return false;
    // Set before the work, so a failed attempt is not repeated by the destructor.
    m_bDone = true;
    return m_bWriting ? Write() : Read();
}

// Returns true even for a refused file. The caller tells success by a mesh that is not null and
// then by IsPartial.
bool CKMFDataIO::Read()
{
    // The header line and the mesh record: a failure there leaves nothing.
    try
    {
        if (ReadText(m_File) != MODEL_FORMAT_TAG)
        {
            CoreLog(LOG_GRAPHENGINE, 0, "CKMFDataIO: \"%s\" is no model file", m_File.GetPath().GetString());
            m_File.Close();
            return true;
        }
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CKMFDataIO: \"%s\" ends inside its header", m_File.GetPath().GetString());
        m_File.Close();
        return true;
    }
    auto pMesh = std::make_unique<CHierarchyMesh>(gpD3DDevice);
    if (!pMesh->Open(&m_File, m_sDirectory))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CKMFDataIO: the model of \"%s\" is refused at offset %u",
                m_File.GetPath().GetString(), m_File.GetPosition());
        m_File.Close();
        return true;
    }
    // The mesh is stored before the later sections are read because ReadPhysics passes it to the
    // physics loader.
    m_pMesh = pMesh.release();
    ReadAfterMesh(m_pMesh->GetVersion());
    m_File.Close();
    return true;
}

// No section can be reached without reading those before it, so the first failure ends the
// reading. If the third of five effects is broken, all animations and two effects stay, and
// physics and text lists are never reached.
void CKMFDataIO::ReadAfterMesh(BYTE nVersion)
{
    try
    {
        ReadAnimations(nVersion);
        if (nVersion >= FIRST_EFFECTS)
            ReadEffects(nVersion);
        if (nVersion >= FIRST_PHYSICS)
            ReadPhysics(nVersion);
        if (nVersion >= FIRST_TEXT_LISTS)
            ReadTextLists();
        return;
    }
    catch (const CBadModelRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CKMFDataIO: \"%s\" is partial from offset %u: %s", m_File.GetPath().GetString(),
                m_File.GetPosition(), e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CKMFDataIO: \"%s\" is partial: it ends at offset %u",
                m_File.GetPath().GetString(), m_File.GetPosition());
    }
    m_bPartial = true;
}

void CKMFDataIO::ReadAnimations(BYTE nVersion)
{
    const int nAnimations = ReadCount(m_File, MIN_ANIMATION_BYTES, INT32_MAX, "its animation count runs past the data");
    for (int i = 0; i < nAnimations; ++i)
    {
        const ANIMTYPE eType = m_File.GetInt();
        auto pAnimation = std::make_unique<CHierarchyAnimation>();
        // The record is read before its type is judged, since a skipped animation must still be
        // consumed for the next entry to be found.
        Require(pAnimation->Open(&m_File, nVersion), "an animation is broken");
        if (!IsFileableType(eType))
        {
            CoreLog(LOG_GRAPHENGINE, 0, "CKMFDataIO: \"%s\": animation \"%s\" of type %d is skipped",
                    m_File.GetPath().GetString(), pAnimation->GetName().GetString(), eType);
            continue;
        }
        pAnimation->SetAnimType(eType);
        // Both lists grow together, so an animation and its type share an index; DetachAnimation
        // relies on that.
        m_aAnimTypes.push_back(eType);
        m_aAnimations.push_back(pAnimation.release());
    }
}

void CKMFDataIO::ReadEffects(BYTE nVersion)
{
    const int nEffects = ReadCount(m_File, MIN_EFFECT_BYTES, INT32_MAX, "its effect count runs past the data");
    for (int i = 0; i < nEffects; ++i)
    {
        CEffectBase* pEffect = ReadEffectRecord(&m_File, nVersion, gpD3DDevice);
        // An effect record of unknown kind cannot be skipped: reading stops there.
        Require(pEffect != nullptr, "an effect record cannot be read");
        m_aEffects.push_back(pEffect);
    }
}

void CKMFDataIO::ReadPhysics(BYTE nVersion)
{
    delete m_pPhysics;
    m_pPhysics = nullptr;
    auto pPhysics = std::make_unique<CPhysicsObjectBase>(gpPhysicsHandler);
    Require(pPhysics->Load(&m_File, m_sDirectory, nVersion, m_pMesh), "its physics description is broken");
    // A description without actors is read to its end but not kept, so m_pPhysics stays null as it
    // does for a file too old to have one.
    if (pPhysics->GetActorCount() > 0)
        m_pPhysics = pPhysics.release();
}

void CKMFDataIO::ReadTextLists()
{
    const int nLists = ReadCount(m_File, MIN_LIST_BYTES, INT32_MAX, "its text list count runs past the data");
    for (int i = 0; i < nLists; ++i)
    {
        const int nKey = m_File.GetInt();
        const int nLines = ReadCount(m_File, MIN_LINE_BYTES, INT32_MAX, "a text list runs past the data");
        std::vector<CString> aLines;
        for (int j = 0; j < nLines; ++j)
            aLines.push_back(ReadText(m_File));
        // Stored once all its lines are in, so a list cut short leaves no entry. A repeated key
        // replaces the earlier list.
        m_mapTextLists[nKey] = std::move(aLines);
    }
}

bool CKMFDataIO::Write()
{
    if (!m_pMesh)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CKMFDataIO: \"%s\" has no model to write", m_File.GetPath().GetString());
        m_File.Close();
        return false;
    }
    WriteText(m_File, MODEL_FORMAT_TAG);
    m_pMesh->Save(&m_File, m_sDirectory);
    const BYTE nVersion = m_pMesh->GetVersion();
    m_File.WriteInt(static_cast<int>(m_aAnimations.size()));
    for (size_t i = 0; i < m_aAnimations.size(); ++i)
    {
        // An animation without a type entry is written as ANIM_TYPE_COUNT, which IsFileableType
        // refuses, so a reader logs and skips it.
        m_File.WriteInt(i < m_aAnimTypes.size() ? m_aAnimTypes[i] : ANIM_TYPE_COUNT);
        m_aAnimations[i]->Save(&m_File);
    }
    m_File.WriteInt(static_cast<int>(m_aEffects.size()));
    for (const CEffectBase* pEffect : m_aEffects)
        pEffect->SaveRecord(&m_File, nVersion);
    // The physics section has no count or flag that could mark it as absent, so a terrain object's
    // record fills its place.
    if (m_pPhysics)
        m_pPhysics->Save(&m_File, m_sDirectory, nVersion);
    else
        CPhysicsObjectTerrain().Save(&m_File, m_sDirectory, nVersion);
    m_File.WriteInt(static_cast<int>(m_mapTextLists.size()));
    for (const auto& [nKey, aLines] : m_mapTextLists)
    {
        m_File.WriteInt(nKey);
        m_File.WriteInt(static_cast<int>(aLines.size()));
        for (const CString& sLine : aLines)
            WriteText(m_File, sLine);
    }
    return m_File.Close();
}

// Ownership passes to the caller, and a second call gives null.
void CKMFDataIO::DetachHierarchyMesh(CHierarchyMesh** ppMesh)
{
    *ppMesh = m_pMesh;
    m_pMesh = nullptr;
}

void CKMFDataIO::DetachPhysicsObject(CPhysicsObjectBase** ppPhysics)
{
    *ppPhysics = m_pPhysics;
    m_pPhysics = nullptr;
}

void CKMFDataIO::DetachEffect(CEffectBase** ppEffect)
{
    // The list never holds nulls; a stray one is passed over all the same.
    *ppEffect = nullptr;
    while (!m_aEffects.empty() && !*ppEffect)
    {
        *ppEffect = m_aEffects.front();
        m_aEffects.erase(m_aEffects.begin());
    }
}

void CKMFDataIO::DetachAnimation(ANIMTYPE* pType, CHierarchyAnimation** ppAnimation)
{
    if (m_aAnimations.empty())
    {
        *pType = ANIM_TYPE_COUNT;
        *ppAnimation = nullptr;
        return;
    }
    *pType = m_aAnimTypes.front();
    *ppAnimation = m_aAnimations.front();
    // Both fronts go at once to keep the pairing, and repeated calls deliver the animations in
    // file order.
    m_aAnimTypes.erase(m_aAnimTypes.begin());
    m_aAnimations.erase(m_aAnimations.begin());
}

// Copies the list and leaves it in the reader, so unlike the Detach methods it can be asked again.
// Whatever aList held is replaced.
void CKMFDataIO::GetTextList(int nKey, std::vector<CString>& aList) const
{
    const auto it = m_mapTextLists.find(nKey);
    aList = it != m_mapTextLists.end() ? it->second : std::vector<CString>();
}
