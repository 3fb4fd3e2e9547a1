#pragma once
// CEffectBase: an effect template, as far as the model files carry one: its kind (0 static,
// 1 dynamic) and its record. Until the effects read their records themselves, the record after
// the kind is a length and that many bytes, kept as they are; a model file of this layout is
// written again by the model tool when the effects take over. ReadEffectRecord consumes exactly
// one record, or for a kind it does not know, nothing after the kind. Its placed instances,
// particle systems and activity are stand-ins that keep what they are asked.

#include "platform/d3d9/Device.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <memory>
#include <vector>

class CCryptedFile;
class CEffectInstanceBase;

class CEffectBase
{
public:
    static constexpr int KIND_STATIC = 0;
    static constexpr int KIND_DYNAMIC = 1;

    explicit CEffectBase(int nKind = KIND_STATIC);
    virtual ~CEffectBase();
    CEffectBase(const CEffectBase&) = delete;
    CEffectBase& operator=(const CEffectBase&) = delete;

    int GetKind() const { return m_nKind; }
    const std::vector<BYTE>& GetData() const { return m_aData; }
    void SetData(std::vector<BYTE> aData) { m_aData = std::move(aData); }

    // Writes the kind, then the record in the form ReadEffectRecord reads.
    void SaveRecord(CCryptedFile* pFile, BYTE nVersion) const;

    // Placed instances; the effect owns them.
    void AddInstance(CEffectInstanceBase* pInstance);
    int GetInstanceCount() const { return static_cast<int>(m_aInstances.size()); }
    // Null when i is out of range.
    CEffectInstanceBase* GetInstance(int i) const;
    // Takes the instance out of the list and hands it to the caller; null when i is out of range.
    CEffectInstanceBase* DetachInstance(int i);

    // Loads the effect's particle systems into one manager; the stand-in counts the loads.
    bool LoadParticleSystems();
    int GetParticleSystemCount() const { return m_nParticleSystems; }
    int GetParticleLoadCount() const { return m_nParticleLoads; }

    virtual void Deactivate();
    bool IsActive() const { return m_bActive; }
    int GetDeactivationCount() const { return m_nDeactivations; }

    static void SetBaseDirectory(const CString& sDirectory) { s_sBaseDirectory = sDirectory; }
    static const CString& GetBaseDirectory() { return s_sBaseDirectory; }

private:
    int m_nKind;
    std::vector<BYTE> m_aData;
    std::vector<std::unique_ptr<CEffectInstanceBase>> m_aInstances;
    int m_nParticleSystems = 0;
    int m_nParticleLoads = 0;
    bool m_bActive = true;
    int m_nDeactivations = 0;
    static inline CString s_sBaseDirectory;
};

// A new effect of the record's kind, or null, logged, for an unknown kind (nothing more is read)
// or a record that does not fit its data. The caller owns the result.
CEffectBase* ReadEffectRecord(CCryptedFile* pFile, BYTE nVersion, IDirect3DDevice9* pDevice);
