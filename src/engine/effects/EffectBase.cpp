/*
 * Stores effect records as a kind, a byte count and that many raw bytes, and manages the placed
 * instances an effect owns. SaveRecord and ReadEffectRecord mirror each other, so a change to the
 * field order must be made in both. An unknown kind, an oversized length or data that ends early
 * gives null and a log line.
 */
#include "engine/effects/EffectBase.h"

#include "engine/effects/EffectInstanceBase.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

CEffectBase::CEffectBase(int nKind) : m_nKind(nKind) {}

CEffectBase::~CEffectBase() = default;

void CEffectBase::AddInstance(CEffectInstanceBase* pInstance)
{
    // Null is dropped, so a null from GetInstance can only mean a bad index. Ownership passes
    // here, so an instance must not be added twice.
    if (pInstance)
        m_aInstances.emplace_back(pInstance);
}

CEffectInstanceBase* CEffectBase::GetInstance(int i) const
{
    return i >= 0 && i < GetInstanceCount() ? m_aInstances[static_cast<size_t>(i)].get() : nullptr;
}

CEffectInstanceBase* CEffectBase::DetachInstance(int i)
{
    if (i < 0 || i >= GetInstanceCount())
        return nullptr;
    // Released before the erase, which would otherwise delete the instance being handed out. Later
    // ones move down: after detaching index 1 of three, the old index 2 is 1.
    CEffectInstanceBase* pInstance = m_aInstances[static_cast<size_t>(i)].release();
    m_aInstances.erase(m_aInstances.begin() + i);
    return pInstance;
}

bool CEffectBase::LoadParticleSystems()
{
    ++m_nParticleLoads;
    // Set rather than added to: repeated loads raise only the load count.
    m_nParticleSystems = 1;
    return true;
}

void CEffectBase::Deactivate()
{
    m_bActive = false;
    ++m_nDeactivations;
}

void CEffectBase::SaveRecord(CCryptedFile* pFile, BYTE) const
{
    pFile->WriteInt(m_nKind);
    pFile->WriteDWord(static_cast<DWORD>(m_aData.size()));
    if (!m_aData.empty())
        pFile->Write(m_aData.data(), static_cast<UINT>(m_aData.size()));
}

CEffectBase* ReadEffectRecord(CCryptedFile* pFile, BYTE, IDirect3DDevice9*)
{
    CCryptedFile& file = *pFile;
    try
    {
        const int nKind = file.GetInt();
        if (nKind != CEffectBase::KIND_STATIC && nKind != CEffectBase::KIND_DYNAMIC)
        {
            CoreLog(LOG_GRAPHENGINE, 0, "ReadEffectRecord: effect kind %d is unknown", nKind);
            return nullptr;
        }
        DWORD nLength = 0;
        file.ReadDWord(nLength);
        // Tested before the buffer is sized, so a damaged length cannot cause a huge allocation.
        // With 10 bytes left, 10 passes and 11 is refused.
        if (nLength > file.GetSize() - file.GetPosition())
        {
            CoreLog(LOG_GRAPHENGINE, 0, "ReadEffectRecord: a record of %u bytes runs past the data", nLength);
            return nullptr;
        }
        std::vector<BYTE> aData(nLength);
        if (nLength > 0)
            file.Read(aData.data(), nLength);
        // Created after the last read that can throw, so the catch block has no effect to free.
        auto* pEffect = new CEffectBase(nKind);
        pEffect->SetData(std::move(aData));
        return pEffect;
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "ReadEffectRecord: the data ends inside an effect record");
    }
    return nullptr;
}
