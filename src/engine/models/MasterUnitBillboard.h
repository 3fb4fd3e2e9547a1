#pragma once
// CMasterUnitBillboard: the billboard sheets that stand in for the far soldiers of one material
// range of a master unit: five kinds of motion (idle, moving, dying, attacking, shooting), one
// or ten frames each taken from the master unit's animations, and per sheet the instances the
// render units add each frame, counted per frame in two groups (stencil-marked or not).

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "system/gamedata/UnitTypes.h"

#include <array>
#include <vector>

class CMasterUnitBase;

class CMasterUnitBillboard : public CDeviceRestorable
{
public:
    enum ESheet
    {
        SHEET_IDLE = 0,
        SHEET_MOVING = 1,
        SHEET_DYING = 2,
        SHEET_ATTACKING = 3,
        SHEET_SHOOTING = 4,
        SHEET_COUNT = 5,
    };
    static constexpr int ANIMATED_FRAMES = 10;
    static constexpr int PICTURE_WIDTH = 64;
    static constexpr int CAPACITY_GROWTH = 50;
    // The capacity of a sheet without a battle set-up to count the unit type in.
    static constexpr int DEFAULT_CAPACITY = 10;

    CMasterUnitBillboard(CMasterUnitBase* pMaster, unsigned long nMaterialStart, unsigned long nMaterialCount,
                         EGYSEGTIPUS eType);

    // The set's start is not above start and its end is not below start + count.
    bool Covers(unsigned long nMaterialStart, unsigned long nMaterialCount) const;
    // False, logged, for a master unit without model or without the animations the sheets show.
    bool Prepare();
    // Takes the instance when the material lies in the set's range and the kind has a sheet.
    void AddInstance(int nKind, const D3DXMATRIX* pWorld, unsigned long nMaterial, float fBlend, unsigned long nTime,
                     unsigned long nLength, bool bStencilMark);
    void ClearInstances();
    void Draw();
    void MarkUsed() { m_bUsed = true; }

    // The frame of a sheet an instance shows: for the animated kinds its time's tenth of the
    // length, rounded, wrapping at ten (0 for a length of 0); 0 for the others.
    static int FrameIndex(int nKind, unsigned long nTime, unsigned long nLength);
    static int FrameCount(int nKind);
    // Pictures are 64 wide and 64 / aspect high, raised to a multiple of 4.
    static unsigned PictureHeight(float fAspect);

    unsigned long GetMaterialStart() const { return m_nMaterialStart; }
    unsigned long GetMaterialCount() const { return m_nMaterialCount; }
    bool HasSheet(int nKind) const;
    int GetSheetCount() const;
    // The frame times of a sheet, in animation time.
    const std::vector<unsigned long>& GetFrameTimes(int nKind) const;
    int GetCapacity(int nKind) const;
    int GetInstanceCount() const;
    int GetInstanceCount(int nKind, bool bMarked) const;
    int GetFrameInstanceCount(int nKind, bool bMarked, int nFrame) const;
    int GetDrawCount() const { return m_nDraws; }
    bool IsUsed() const { return m_bUsed; }
    unsigned GetPictureHeight() const { return m_nPictureHeight; }
    float GetAspect() const { return m_fAspect; }

protected:
    // The counts go with the buffers a lost device takes.
    void OnLostDevice() override { ClearInstances(); }
    void OnRestoreDevice() override;

private:
    struct SSheet
    {
        bool bExists = false;
        std::vector<unsigned long> aTimes;
        int nCapacity = 0;
        std::array<int, 2> anInstances{};
        std::array<std::vector<int>, 2> aFrameInstances;
    };

    bool CheckAnimations();
    void BuildSheets();
    void GrowInstanceBuffers(int nMore);
    int UnitCountOfType() const;

    CMasterUnitBase* m_pMaster; // not owned
    unsigned long m_nMaterialStart;
    unsigned long m_nMaterialCount;
    EGYSEGTIPUS m_eType;
    unsigned long m_nRunLength = 0;
    unsigned long m_nAttackLength = 0;
    unsigned long m_nShootLength = 0;
    float m_fAspect = 4.0f / 3.0f;
    unsigned m_nPictureHeight = 0;
    bool m_bUsed = false;
    int m_nDraws = 0;
    std::array<SSheet, SHEET_COUNT> m_aSheets;
};
