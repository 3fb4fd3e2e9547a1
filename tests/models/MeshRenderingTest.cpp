// The mesh's drawing bracket on the null device: levels, alpha references, stencil states under
// each switch and their restoration, the effect passes of each render kind, shadow-pass skips,
// cull modes, the tagging counters, instanced streams and the editor's subset highlight.

#include "engine/models/Mesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/MaterialArray.h"
#include "engine/terrain/Terrain.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Effect.h"
#include "platform/engine/EffectRecords.h"
#include "platform/engine/Engine.h"
#include "system/foundation/ShellServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs real mesh drawing code against a recording device and compares the recorded calls, the
// device's final states and the effect's parameters with expected tables. The mesh code finds its
// surroundings through globals, so the fixture points the device, the render core, the effect
// records and the shell hook at its own members before a test and clears them afterwards. This
// pointer is the engine's share of that: gShell reads it on each request, and it is null outside a
// test. A test builds a mesh, sets switches on the engine or the core, runs BeginRender,
// BeginSubset, DrawSubset, EndSubset and EndRender in that order, then reads the log.
C_Engine* gpTestEngine = nullptr;

class CEngineShell final : public IShellServices
{
public:
    // Reads the global at call time, so one static shell can serve the new engine that each test's
    // fixture brings.
    C_Engine* GetEngine() const override { return gpTestEngine; }
    CQBSoundManager* GetSoundManager() const override { return nullptr; }
    CHero* GetHeroByUnitType(int) const override { return nullptr; }
};
CEngineShell gShell;

// Keeps every call and, for each stream source, the bytes its buffer held when it was set.
class CCapturingBackend final : public ID3D9Backend
{
public:
    // Copies the buffer's content at the moment it is bound, because the buffer may be refilled or
    // released before the test looks. A stream source set to null is logged as a call but leaves
    // no snapshot, so positions in the stream vectors do not match positions in m_aCalls.
    void OnCall(const SD3DCall& call) override
    {
        m_aCalls.push_back(call);
        if (call.eKind == SD3DCall::STREAM_SOURCE && call.pResource)
        {
            // The cast depends on the kind test above: for a stream source call the resource is a
            // vertex buffer, while other kinds carry other resources.
            const auto* pBuffer = static_cast<const IDirect3DVertexBuffer9*>(call.pResource);
            D3DVERTEXBUFFER_DESC desc;
            pBuffer->GetDesc(&desc);
            m_aStreamBytes.push_back(pBuffer->GetBytes());
            m_aStreamDescs.push_back(desc);
            m_aStreamLockFlags.push_back(pBuffer->GetLastLockFlags());
        }
    }
    std::vector<SD3DCall> m_aCalls;
    // The three stream vectors grow together, so entry i of each describes the same binding. Tests
    // that clear m_aCalls do not clear these.
    std::vector<std::vector<BYTE>> m_aStreamBytes;
    std::vector<D3DVERTEXBUFFER_DESC> m_aStreamDescs;
    std::vector<DWORD> m_aStreamLockFlags;
};

// Holds the device, engine, core and effect by value and lends their addresses to the globals
// between SetUp and TearDown. A mesh local to a test body is destroyed before TearDown runs, while
// the device and the globals are still in place.
class MeshRenderingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gpD3DDevice = &m_device;
        gpTestEngine = &m_engine;
        SetShellServicesHook([]() -> IShellServices* { return &gShell; });
        gpRenderCore = &m_core;
        // All records share one effect, so a test can read parameters from m_effect whatever the
        // render kind. The price is that a trace cannot tell which record was chosen; that is
        // checked by address in the render kind test.
        for (SEffectRecord& record : gEffectRecords)
            record.m_pEffect = &m_effect;
        gParameterBlock.Clear();
        // The tag counters are global and would otherwise carry counts over from an earlier test.
        ResetSubsetsTagged4();
        ResetSubsetsTagged8();
    }

    // Takes back the addresses lent in SetUp before the members behind them are destroyed, so no
    // global is left pointing into a dead fixture.
    void TearDown() override
    {
        for (SEffectRecord& record : gEffectRecords)
            record.m_pEffect = nullptr;
        gParameterBlock.Clear();
        gpRenderCore = nullptr;
        SetShellServicesHook(nullptr);
        gpTestEngine = nullptr;
        gpD3DDevice = nullptr;
    }

    // A rigid mesh of one level; subset s has two faces of its own over four vertices.
    std::unique_ptr<CMesh> MakeMesh(int nSubsets, int nRenderKind = 0)
    {
        CMesh* pMesh = nullptr;
        // Two triangles and four vertices per subset: three subsets give 6 faces and 12 vertices.
        // The format 0x112 is position, normal and one texture coordinate pair, 12 + 12 + 8 = 32
        // bytes, which is the stride set below.
        CMesh::CreateMeshFVF(&m_device, 0x112, 2 * nSubsets, 4 * nSubsets, nSubsets, &pMesh);
        std::unique_ptr<CMesh> mesh(pMesh);
        mesh->m_iStride = 32;
        mesh->m_iRenderKind = nRenderKind;
        SMeshLODInfo& lod = mesh->m_aLODs[0];
        for (int s = 0; s < nSubsets; ++s)
        {
            // The fields are attribute id, first face, face count, first vertex and vertex count.
            // Subset 1 becomes {1, 2, 2, 4, 4}: faces 2 and 3 over vertices 4 to 7.
            lod.m_pRanges[static_cast<size_t>(s)] =
                D3DXATTRIBUTERANGE{static_cast<DWORD>(s), static_cast<DWORD>(2 * s), 2, static_cast<DWORD>(4 * s), 4};
            // There are four texture tags, so nSubsets may be at most 4.
            Material(*mesh, s).m_pTextures[0] = TextureTag(s);
        }
        return mesh;
    }

    // Returns the live material inside the mesh, so a change made through it shows in the next
    // draw. Neither index is checked or wrapped here, unlike the variant passed to BeginSubset.
    static CMaterial& Material(CMesh& mesh, int s, int nVariant = 0)
    {
        return *mesh.m_aMaterials[nVariant]->m_aMaterials[s];
    }

    // Distinct addresses standing for each subset's diffuse texture; never dereferenced.
    IDirect3DTexture9* TextureTag(int s) { return reinterpret_cast<IDirect3DTexture9*>(&m_anTextureTags[s]); }

    // Draws every subset of the mesh in the bracket.
    void DrawAll(CMesh& mesh, int nLOD = 0, SMeshInstancingInfo** ppInstancing = nullptr)
    {
        // A null level means that the bracket did not open, so neither the subsets nor EndRender
        // are run.
        if (!mesh.BeginRender(nLOD, ppInstancing))
            return;
        for (int s = 0; s < static_cast<int>(mesh.m_aSubsets.size()); ++s)
            if (mesh.BeginSubset(s, 0))
            {
                mesh.DrawSubset(nullptr);
                mesh.EndSubset();
            }
        mesh.EndRender();
    }

    // The effect's bracket and texture calls and the draws, in order.
    std::vector<std::string> EffectTrace() const
    {
        // Reduces the log to the calls whose order matters. Both draw kinds become "draw", a
        // DiffuseTexture is named by the index of the tag its address matches, and parameters such
        // as matrices or the commit are dropped.
        std::vector<std::string> a;
        for (const SD3DCall& call : m_backend.m_aCalls)
        {
            if (call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE || call.eKind == SD3DCall::DRAW_PRIMITIVE)
                a.push_back("draw");
            else if (call.eKind == SD3DCall::PARAMETER &&
                     (call.sName == "begin" || call.sName == "pass" || call.sName == "endpass" || call.sName == "end"))
                a.push_back(call.sName);
            else if (call.eKind == SD3DCall::PARAMETER && call.sName == "DiffuseTexture")
                for (int s = 0; s < 4; ++s)
                    if (call.pResource == &m_anTextureTags[s])
                        a.push_back("texture " + std::to_string(s));
        }
        return a;
    }

    std::vector<SD3DCall> Draws() const
    {
        std::vector<SD3DCall> a;
        for (const SD3DCall& call : m_backend.m_aCalls)
            if (call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE || call.eKind == SD3DCall::DRAW_PRIMITIVE)
                a.push_back(call);
        return a;
    }

    // The value of a render state recorded at each draw.
    std::vector<DWORD> StateAtDraws(D3DRENDERSTATETYPE state) const
    {
        // Replays the log and notes the last value set before each draw. The replay starts from 0
        // and knows only logged calls, so a state set before the log was cleared reads as 0 until
        // it is set again.
        std::vector<DWORD> a;
        DWORD dwValue = 0;
        for (const SD3DCall& call : m_backend.m_aCalls)
        {
            if (call.eKind == SD3DCall::RENDER_STATE && call.nState == state)
                dwValue = call.nValue;
            if (call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE || call.eKind == SD3DCall::DRAW_PRIMITIVE)
                a.push_back(dwValue);
        }
        return a;
    }

    // Reads what the device holds now, in contrast to StateAtDraws, which works from the log.
    DWORD State(D3DRENDERSTATETYPE state) const
    {
        DWORD dw = 0;
        m_device.GetRenderState(state, &dw);
        return dw;
    }

    UINT Frequency(UINT nStream) const
    {
        UINT n = 0;
        m_device.GetStreamSourceFreq(nStream, &n);
        return n;
    }

    // The backend stands before the device because the device is constructed with its address, and
    // members are constructed in the order of declaration.
    CCapturingBackend m_backend;
    IDirect3DDevice9 m_device{&m_backend};
    C_Engine m_engine;
    C_RenderCore m_core;
    // Takes the address of the global pointer, not its value: the members are constructed before
    // SetUp stores the device there.
    ID3DXEffect m_effect{&gpD3DDevice};
    int m_anTextureTags[4] = {};
};

TEST_F(MeshRenderingTest, TheLevelIsClampedToTheMeshsLevels)
{
    std::unique_ptr<CMesh> mesh = MakeMesh(1);
    // The mesh now has levels 0 and 1, so a request for -3 must end at 0 and one for 9 at 1.
    mesh->AddLOD(mesh->m_aLODs[0]);
    const struct
    {
        int nAsked;
        int nDrawn;
    } CASES[] = {{-3, 0}, {0, 0}, {1, 1}, {9, 1}};
    for (const auto& c : CASES)
    {
        SMeshLODInfo* pLOD = mesh->BeginRender(c.nAsked, nullptr);
        // BeginRender returns the entry inside m_aLODs, so comparing addresses tells the two
        // levels apart even if their contents are equal.
        const SMeshLODInfo* pExpected = &mesh->m_aLODs[static_cast<size_t>(c.nDrawn)];
        EXPECT_EQ(pLOD, pExpected) << c.nAsked;
        EXPECT_EQ(mesh->m_iCurLOD, c.nDrawn) << c.nAsked;
        IDirect3DVertexBuffer9* pStream = nullptr;
        UINT nStride = 0;
        m_device.GetStreamSource(0, &pStream, nullptr, &nStride);
        EXPECT_EQ(pStream, pExpected->m_pVB) << c.nAsked;
        EXPECT_EQ(nStride, 32u) << c.nAsked;
        EXPECT_EQ(m_device.GetIndices(), pExpected->m_pIB) << c.nAsked;
        EXPECT_EQ(m_device.GetFVF(), 0x112u) << c.nAsked;
        mesh->EndRender();
    }
}

TEST_F(MeshRenderingTest, AlphaReferenceFromTheBaseAndTheBiasIsClamped)
{
    CTerrain terrain;
    // The reference is a base plus the mesh's bias, clamped to 0..255. Kind 0 with blending has
    // base 90, so a bias of -100 gives -10 and is clamped to 0, while 200 gives 290 and is clamped
    // to 255. Without blending the base is 70, so kind 2 with bias 5 gives 75. Kind 1 drops to 60
    // in pass kinds 0 and 1, and to 30 on a low reference map even with blending on; kind 0 keeps
    // 90 under both conditions.
    const struct
    {
        int nRenderKind;
        bool bBlend;
        int nBias;
        int nPassKind;
        bool bLowReferenceMap;
        DWORD dwReference;
    } CASES[] = {
        {0, true, -100, 3, false, 0},  {0, true, 200, 3, false, 255}, {0, true, 0, 3, false, 90},
        {0, true, 0, 0, true, 90},     {0, false, 0, 3, false, 70},   {2, false, 5, 3, false, 75},
        {1, false, 0, 0, false, 60},   {1, false, 0, 1, false, 60},   {1, true, 0, 3, true, 30},
        {4, false, -40, 0, true, 0},
    };
    for (const auto& c : CASES)
    {
        std::unique_ptr<CMesh> mesh = MakeMesh(1, c.nRenderKind);
        mesh->m_bAlphaBlend = c.bBlend;
        mesh->m_iAlphaRefBias = c.nBias;
        m_core.m_nPassKind = c.nPassKind;
        terrain.m_bLowAlphaRef = c.bLowReferenceMap;
        // The core keeps only the address of this local terrain, and the core outlives it, which
        // is one more reason for the pointer to be cleared after the loop.
        m_core.m_pTerrain = &terrain;
        ASSERT_NE(mesh->BeginRender(0, nullptr), nullptr);
        EXPECT_EQ(State(D3DRS_ALPHAREF), c.dwReference)
            << c.nRenderKind << " " << c.bBlend << " " << c.nBias << " " << c.nPassKind;
        mesh->EndRender();
    }
    // Without a map the low reference does not apply.
    m_core.m_pTerrain = nullptr;
    m_core.m_nPassKind = 3;
    // Kind 1 is the kind that a low reference map changed to 30 above; with no terrain, no
    // blending and pass kind 3 it falls back to the base of 70.
    std::unique_ptr<CMesh> mesh = MakeMesh(1, 1);
    mesh->BeginRender(0, nullptr);
    EXPECT_EQ(State(D3DRS_ALPHAREF), 70u);
    mesh->EndRender();
}

TEST_F(MeshRenderingTest, AlphaTestAndBlendingFollowTheEngineSwitchesAndBlendingIsSwitchedOffAtTheEnd)
{
    std::unique_ptr<CMesh> mesh = MakeMesh(1);
    mesh->m_bAlphaBlend = true;
    mesh->BeginRender(0, nullptr);
    EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(State(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
    mesh->EndRender();
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);

    // The no-alpha-test switch, and no blending in the tagging pass.
    m_device.SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_engine.SetNoAlphaTest(true);
    // The tagging pass needs both conditions: deferred shading on and pass number 8.
    m_engine.SetDeferredShading(true, 0);
    m_engine.SetPassNumber(8);
    m_backend.m_aCalls.clear();
    mesh->BeginRender(0, nullptr);
    EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), 0u);
    // Searches the log rather than the final state, so blending that was switched on and off again
    // within BeginRender would be found too.
    for (const SD3DCall& call : m_backend.m_aCalls)
        EXPECT_FALSE(call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_ALPHABLENDENABLE && call.nValue);
    mesh->EndRender();
}

TEST_F(MeshRenderingTest, StencilStatesUnderEachSwitchAreRestoredExactly)
{
    // The marking switches choose reference and write mask: unit marking gives 96 and 108 (96 +
    // 12), second marking 0 and 44 (32 + 12). The tagging pass gives mask 12, but 0 for kind 3.
    // Any other deferred pass gives 16 and 16 and wins over unit marking. With no switch, or in
    // pass 8 without deferred shading, the saved 5 and 0xF0 stay in force.
    const struct
    {
        const char* pszCase;
        int nRenderKind;
        bool bUnitMarking;
        bool bSecondMarking;
        bool bDeferred;
        int nEnginePass;
        DWORD dwReference;
        DWORD dwWriteMask;
    } CASES[] = {
        {"no switch", 0, false, false, false, 0, 5, 0xF0},
        {"unit marking", 0, true, false, false, 0, 96, 108},
        {"unit marking, kind 3", 3, true, false, false, 0, 96, 108},
        {"second marking", 0, false, true, false, 0, 0, 44},
        {"second marking, kind 3", 3, false, true, false, 0, 0, 44},
        {"tagging pass", 0, false, false, true, 8, 0, 12},
        {"tagging pass, kind 3", 3, false, false, true, 8, 0, 0},
        {"deferred, other pass", 0, false, false, true, 3, 16, 16},
        {"deferred, other pass, unit marking", 0, true, false, true, 3, 16, 16},
        {"marking off, pass 8 without deferred shading", 0, false, false, false, 8, 5, 0xF0},
    };
    // The entries match STATES by position. Enable, function, pass and depth-fail values differ
    // from what the bracket sets, so a state that EndRender forgot to restore would show. The fail
    // operation 2 is left alone by the bracket, as the check for 2 inside it shows.
    const DWORD SAVED[8] = {0, 4, 2, 2, 2, 5, 0x7F, 0xF0};
    const D3DRENDERSTATETYPE STATES[8] = {D3DRS_STENCILENABLE, D3DRS_STENCILFUNC,    D3DRS_STENCILPASS,
                                          D3DRS_STENCILFAIL,   D3DRS_STENCILZFAIL,   D3DRS_STENCILREF,
                                          D3DRS_STENCILMASK,   D3DRS_STENCILWRITEMASK};
    for (const auto& c : CASES)
    {
        // Sets all eight states again for each row, so a wrong restoration in one row cannot spill
        // into the next.
        for (int i = 0; i < 8; ++i)
            m_device.SetRenderState(STATES[i], SAVED[i]);
        m_core.SetUnitStencilMarking(c.bUnitMarking);
        m_core.SetSecondStencilMarking(c.bSecondMarking);
        m_core.SetDeferredShading(c.bDeferred);
        m_engine.SetPassNumber(c.nEnginePass);
        std::unique_ptr<CMesh> mesh = MakeMesh(1, c.nRenderKind);
        ASSERT_NE(mesh->BeginRender(0, nullptr), nullptr) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILENABLE), 1u) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILFUNC), D3DCMP_ALWAYS) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILPASS), D3DSTENCILOP_REPLACE) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILZFAIL), D3DSTENCILOP_KEEP) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILFAIL), 2u) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILREF), c.dwReference) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILWRITEMASK), c.dwWriteMask) << c.pszCase;
        mesh->EndRender();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(State(STATES[i]), SAVED[i]) << c.pszCase << " state " << STATES[i];
    }
}

TEST_F(MeshRenderingTest, EachRenderKindBeginsAndEndsItsEffectAsItsRulesSay)
{
    // The kinds differ in who opens and closes the pass. In kinds 1 and 3 the first subset opens
    // it and the last one closes it; in kind 2 each subset does both. Three subsets therefore give
    // one begin for kinds 1 and 3 and three for kind 2.
    const struct
    {
        int nRenderKind;
        std::vector<std::string> aTrace;
    } CASES[] = {
        // One pass over all subsets; later subsets only rebind their texture.
        {1,
         {"texture 0", "begin", "pass", "draw", "texture 1", "draw", "texture 2", "draw", "endpass", "end"}},
        // One pass, nothing rebound.
        {3, {"texture 0", "begin", "pass", "draw", "draw", "draw", "endpass", "end"}},
        // A pass per subset.
        {2,
         {"texture 0", "begin", "pass", "draw", "endpass", "end", "texture 1", "begin", "pass", "draw", "endpass",
          "end", "texture 2", "begin", "pass", "draw", "endpass", "end"}},
    };
    for (const auto& c : CASES)
    {
        m_backend.m_aCalls.clear();
        std::unique_ptr<CMesh> mesh = MakeMesh(3, c.nRenderKind);
        DrawAll(*mesh);
        EXPECT_EQ(EffectTrace(), c.aTrace) << c.nRenderKind;
        // The shared pass's end clears the block; nothing is left to flush.
        EXPECT_EQ(gParameterBlock.m_bCleared, c.nRenderKind != 2) << c.nRenderKind;
        // Kind 2 leaves the block uncleared, so it is cleared here to give the next row and the
        // checks below a known start.
        gParameterBlock.Clear();
    }

    // Begun without saving state, in pass 0; the effect record follows the render kind.
    for (const SD3DCall& call : m_backend.m_aCalls)
    {
        if (call.eKind == SD3DCall::PARAMETER && call.sName == "begin")
        {
            EXPECT_EQ(call.nState, D3DXFX_DONOTSAVESTATE);
        }
        else if (call.eKind == SD3DCall::PARAMETER && call.sName == "pass")
        {
            EXPECT_EQ(call.nValue, 0u);
        }
    }
    // Paired with KINDS by position. Kinds 1 and 2 share record 2, kinds 3 and 4 map crosswise to
    // records 4 and 3, kind 5 takes record 1, and the values outside 0..5 (6 and -1) fall back to
    // record 0.
    const int RECORDS[] = {0, 2, 2, 4, 3, 1, 0, 0};
    const int KINDS[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (int i = 0; i < 8; ++i)
    {
        CMesh mesh;
        mesh.m_iRenderKind = KINDS[i];
        mesh.SelectEffectRecord();
        EXPECT_EQ(mesh.m_ppEffect, &gEffectRecords[RECORDS[i]]) << KINDS[i];
        EXPECT_EQ(mesh.m_pParamBlock, &gParameterBlock);
    }
}

TEST_F(MeshRenderingTest, AWeatherDependentMaterialBeginsItsOwnPassInASharedPassMesh)
{
    std::unique_ptr<CMesh> mesh = MakeMesh(3, 1);
    // Type 29 in the middle subset splits the shared pass in two. Subset 0's pass ends early,
    // subset 1 opens a new one, and subset 2 simply rebinds its texture inside that one, so there
    // are two begins for three draws.
    Material(*mesh, 1).m_nShaderType = 29;
    DrawAll(*mesh);
    // The open pass is closed before the effect begins again, so passes never nest.
    EXPECT_EQ(EffectTrace(), (std::vector<std::string>{"texture 0", "begin", "pass", "draw", "endpass", "end",
                                                       "texture 1", "begin", "pass", "draw", "texture 2", "draw",
                                                       "endpass", "end"}));
}

// Pass kinds 0 and 1 are the shadow passes. There BeginSubset still returns the subset but sets
// m_iCurSubset to -1, and this mark makes DrawSubset and EndSubset do nothing. In pass kind 3 the
// flag has no effect and the subset draws.
TEST_F(MeshRenderingTest, MaterialsThatCastNoShadowAreSkippedInTheShadowPasses)
{
    const struct
    {
        int nPassKind;
        size_t nDraws;
    } CASES[] = {{0, 0}, {1, 0}, {3, 1}};
    for (const auto& c : CASES)
    {
        m_core.m_nPassKind = c.nPassKind;
        m_backend.m_aCalls.clear();
        std::unique_ptr<CMesh> mesh = MakeMesh(1, 2);
        Material(*mesh, 0).m_bCastsShadow = false;
        mesh->BeginRender(0, nullptr);
        ASSERT_NE(mesh->BeginSubset(0, 0), nullptr) << c.nPassKind;
        EXPECT_EQ(mesh->m_iCurSubset, c.nDraws == 0 ? -1 : 0) << c.nPassKind;
        mesh->DrawSubset(nullptr);
        mesh->EndSubset();
        mesh->EndRender();
        EXPECT_EQ(Draws().size(), c.nDraws) << c.nPassKind;
        // A skipped subset began nothing, so it ends nothing.
        const std::vector<std::string> aTrace = EffectTrace();
        EXPECT_EQ(std::count(aTrace.begin(), aTrace.end(), "begin"), std::count(aTrace.begin(), aTrace.end(), "end"));
    }
}

TEST_F(MeshRenderingTest, AKindOneMeshWhoseLastSubsetIsSkippedLeavesItsPassToTheFlush)
{
    // The shared pass is closed when the last subset ends. Here subset 0 opens it and subset 1,
    // the last, is skipped, so DrawAll returns with the effect still begun and the block not
    // cleared.
    m_core.m_nPassKind = 1;
    std::unique_ptr<CMesh> mesh = MakeMesh(2, 1);
    Material(*mesh, 1).m_bCastsShadow = false;
    DrawAll(*mesh);
    EXPECT_EQ(EffectTrace(), (std::vector<std::string>{"texture 0", "begin", "pass", "draw"}));
    EXPECT_FALSE(gParameterBlock.m_bCleared);
    CMesh::FlushSharedEffect();
    // The second call finds nothing open and must add nothing: the trace holds one "endpass" and
    // one "end".
    CMesh::FlushSharedEffect();
    EXPECT_EQ(EffectTrace(), (std::vector<std::string>{"texture 0", "begin", "pass", "draw", "endpass", "end"}));
    EXPECT_TRUE(gParameterBlock.m_bCleared);
}

TEST_F(MeshRenderingTest, CullModeFromTheMaterialSwappedWhileMirroredAndOffInShadowPasses)
{
    // The material's 1, 2 and 3 are the Direct3D values none, clockwise and counter-clockwise.
    // Mirroring reverses the winding of triangles, so 2 and 3 change places while 1 stays none.
    // Pass kinds 0 and 1 override both inputs with none, as in {2, true, 1}.
    const struct
    {
        int nMaterialCull;
        bool bMirrored;
        int nPassKind;
        DWORD dwCull;
    } CASES[] = {
        {3, false, 3, D3DCULL_CCW}, {3, true, 3, D3DCULL_CW},  {2, false, 3, D3DCULL_CW}, {2, true, 3, D3DCULL_CCW},
        {1, true, 3, D3DCULL_NONE}, {3, false, 0, D3DCULL_NONE}, {2, true, 1, D3DCULL_NONE},
    };
    for (const auto& c : CASES)
    {
        std::unique_ptr<CMesh> mesh = MakeMesh(1, 0);
        Material(*mesh, 0).m_nCullMode = c.nMaterialCull;
        m_core.m_bMirrored = c.bMirrored;
        m_core.m_nPassKind = c.nPassKind;
        // 0 is not a valid cull mode, so a subset that set none at all would be noticed.
        m_device.SetRenderState(D3DRS_CULLMODE, 0);
        mesh->BeginRender(0, nullptr);
        mesh->BeginSubset(0, 0);
        EXPECT_EQ(State(D3DRS_CULLMODE), c.dwCull) << c.nMaterialCull << " " << c.bMirrored << " " << c.nPassKind;
        mesh->DrawSubset(nullptr);
        mesh->EndSubset();
        mesh->EndRender();
    }
}

TEST_F(MeshRenderingTest, TheTaggingPassCountsVelvetSubsetsAndTagsTheirStencilReference)
{
    m_engine.SetDeferredShading(true, 0);
    m_engine.SetPassNumber(8);
    m_core.SetUnitStencilMarking(true);
    std::unique_ptr<CMesh> mesh = MakeMesh(4, 0);
    // With unit marking the reference starts at 96. Types 7 and 24 add 4 and count in the first
    // counter, type 30 adds 8 and counts in the second, and type 1 adds nothing: 100, 104, 100,
    // 96.
    const int TYPES[] = {7, 30, 24, 1};
    for (int s = 0; s < 4; ++s)
        Material(*mesh, s).m_nShaderType = TYPES[s];
    DrawAll(*mesh);
    EXPECT_EQ(GetSubsetsTagged4(), 2);
    EXPECT_EQ(GetSubsetsTagged8(), 1);
    EXPECT_EQ(StateAtDraws(D3DRS_STENCILREF), (std::vector<DWORD>{100, 104, 100, 96}));
    // The two counters are reset independently: clearing the first must leave the 1 in the second.
    ResetSubsetsTagged4();
    EXPECT_EQ(GetSubsetsTagged4(), 0);
    EXPECT_EQ(GetSubsetsTagged8(), 1);
    ResetSubsetsTagged8();
    EXPECT_EQ(GetSubsetsTagged8(), 0);

    // Outside the tagging pass nothing is counted, and occlusion materials stop writing bit 16.
    m_engine.SetPassNumber(3);
    m_core.SetUnitStencilMarking(false);
    // The shader types are now 7, 21, 24 and 32. Type 7 keeps write mask 16 and the other three
    // get 0, so their draws leave the stencil buffer unchanged although the reference stays 16 for
    // all four.
    Material(*mesh, 1).m_nShaderType = 21;
    Material(*mesh, 3).m_nShaderType = 32;
    m_backend.m_aCalls.clear();
    DrawAll(*mesh);
    EXPECT_EQ(GetSubsetsTagged4(), 0);
    EXPECT_EQ(StateAtDraws(D3DRS_STENCILWRITEMASK), (std::vector<DWORD>{16, 0, 0, 0}));
    EXPECT_EQ(StateAtDraws(D3DRS_STENCILREF), (std::vector<DWORD>{16, 16, 16, 16}));
}

TEST_F(MeshRenderingTest, DrawArgumentsOfIndexedAndPlainRanges)
{
    std::unique_ptr<CMesh> mesh = MakeMesh(3, 0);
    // The loop below asks for four ranges but two draws are expected: range 2 has no faces and
    // range 3 does not exist.
    mesh->m_aLODs[0].m_pRanges[2].FaceCount = 0;
    for (bool bNonIndexed : {false, true})
    {
        mesh->m_bNonIndexed = bNonIndexed;
        m_backend.m_aCalls.clear();
        mesh->BeginRender(0, nullptr);
        for (int s = 0; s < 4; ++s)
            mesh->DrawRange(s);
        mesh->EndRender();
        const std::vector<SD3DCall> aDraws = Draws();
        ASSERT_EQ(aDraws.size(), 2u) << bNonIndexed;
        for (size_t s = 0; s < 2; ++s)
        {
            const SD3DCall& draw = aDraws[s];
            EXPECT_EQ(draw.eKind, bNonIndexed ? SD3DCall::DRAW_PRIMITIVE : SD3DCall::DRAW_INDEXED_PRIMITIVE);
            EXPECT_EQ(draw.nState, static_cast<DWORD>(D3DPT_TRIANGLELIST));
            EXPECT_EQ(draw.nValue, 2u);
            if (bNonIndexed)
            {
                // A plain draw starts at the range's first vertex, so subset 1 starts at 4, not at
                // 6 as its first face times three would give. The log keeps that start in
                // nBaseVertex.
                EXPECT_EQ(draw.nBaseVertex, static_cast<INT>(4 * s));
            }
            else
            {
                EXPECT_EQ(draw.nBaseVertex, 0);
                EXPECT_EQ(draw.nMinIndex, 4 * s);
                EXPECT_EQ(draw.nVertexCount, 4u);
                // The first index is the first face times three: subset 1 starts at face 2, so at
                // index 6, while its lowest vertex is 4.
                EXPECT_EQ(draw.nStartIndex, 6 * s);
            }
        }
    }
    // Without a bracket, nothing.
    m_backend.m_aCalls.clear();
    // EndRender has closed the bracket, so a range that drew a moment ago is now ignored.
    mesh->DrawRange(0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(MeshRenderingTest, TheSubsetsValuesGoToTheEffectBeforeItsDraw)
{
    std::unique_ptr<CMesh> mesh = MakeMesh(1, 4);
    SMeshSubsetInfo& group = mesh->m_aSubsets[0];
    // The bone count comes first because it gives the palette the room that the write to entry 1
    // needs.
    group.SetBoneCount(2);
    D3DXMatrixTranslation(&group.m_pPalette[1], 1.0f, 2.0f, 3.0f);
    mesh->m_fHighlite = 0.5f;
    mesh->m_fSpecularAtten = 0.25f;
    mesh->m_fBlendValue = 0.75f;
    const float afWave[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    D3DXMATRIX mGiven, mOwn;
    D3DXMatrixTranslation(&mGiven, 10.0f, 0.0f, 0.0f);
    D3DXMatrixTranslation(&mOwn, 0.0f, 20.0f, 0.0f);
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    // The rows set the precedence for the world matrix: the mesh's own transform wins over the one
    // passed to DrawSubset, and identity is used when both are null. A null wave must send zeros,
    // not leave the last values in the effect.
    const struct
    {
        const D3DXMATRIX* pGiven;
        D3DXMATRIX* pTransform;
        const float* pWave;
        const D3DXMATRIX& mExpected;
    } CASES[] = {{nullptr, nullptr, nullptr, mIdentity}, {&mGiven, nullptr, afWave, mGiven}, {&mGiven, &mOwn, afWave, mOwn}};
    for (const auto& c : CASES)
    {
        mesh->m_pTransform = c.pTransform;
        mesh->m_pWave = c.pWave;
        mesh->BeginRender(0, nullptr);
        mesh->BeginSubset(0, 0);
        mesh->DrawSubset(c.pGiven);
        EXPECT_TRUE(m_effect.GetMatrix("mWorld") == c.mExpected);
        EXPECT_EQ(m_effect.GetParameter("vWave").afValue[3], c.pWave ? 4.0f : 0.0f);
        mesh->EndSubset();
        mesh->EndRender();
    }
    // The effect keeps the values from the last draw, so these can be read after the loop. The
    // palette must hold exactly the two matrices of the bone count.
    ASSERT_EQ(m_effect.GetMatrixArray("mBonePalette").size(), 2u);
    EXPECT_TRUE(m_effect.GetMatrixArray("mBonePalette")[1] == group.m_pPalette[1]);
    EXPECT_EQ(m_effect.GetParameter("fHighlite").afValue[0], 0.5f);
    EXPECT_EQ(m_effect.GetParameter("fSpecularAtten").afValue[0], 0.25f);
    EXPECT_EQ(m_effect.GetParameter("fBlendValue").afValue[0], 0.75f);
    // The values are committed before the draw.
    bool bCommitted = false;
    for (const SD3DCall& call : m_backend.m_aCalls)
    {
        if (call.eKind == SD3DCall::PARAMETER && call.sName == "commit")
            bCommitted = true;
        if (call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE)
        {
            EXPECT_TRUE(bCommitted);
            // Reset after each draw, so each of the three draws needs a commit of its own.
            bCommitted = false;
        }
    }
}

TEST_F(MeshRenderingTest, InstancedDrawingIsOneCallThroughTheStreamFrequencies)
{
    // Room for three instances of 64 bytes, one 4x4 float matrix each.
    IDirect3DVertexBuffer9* pInstances = new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{0, 0, D3DPOOL_DEFAULT, 64 * 3});
    const struct
    {
        int nRenderKind;
        DWORD dwFVF;
        UINT nStride;
        // The matrix rows travel as texture coordinates after the mesh's own. The format's bits 8
        // to 11 hold the count of those: 1 in 0x112, 3 in 0x140312, so the first row takes index 1
        // or 3. The stride depends on format and kind, not on MakeMesh's 32: 0x140312 takes 12 +
        // 12 + 8 + 12 + 12 = 56 bytes, and kind 1 expects 48 for 0x112.
        BYTE nFirstMatrixCoordinate;
    } CASES[] = {{0, 0x112, 32, 1}, {1, 0x112, 48, 1}, {0, 0x140312, 56, 3}};
    for (const auto& c : CASES)
    {
        std::unique_ptr<CMesh> mesh = MakeMesh(2, c.nRenderKind);
        mesh->m_dwFVF = c.dwFVF;
        SMeshInstancingInfo info;
        info.m_pBuffer = pInstances;
        info.m_nInstances = 3;
        mesh->m_pInstancing = &info;
        m_backend.m_aCalls.clear();
        SMeshInstancingInfo* pGiven = nullptr;
        ASSERT_NE(mesh->BeginRender(0, &pGiven), nullptr);
        EXPECT_EQ(pGiven, &info);
        // Stream 0 is repeated once per instance, here three times, and stream 1 moves on by one
        // matrix per instance.
        EXPECT_EQ(Frequency(0), D3DSTREAMSOURCE_INDEXEDDATA | 3u);
        EXPECT_EQ(Frequency(1), D3DSTREAMSOURCE_INSTANCEDATA | 1u);
        IDirect3DVertexBuffer9* pStream = nullptr;
        UINT nStride = 0;
        m_device.GetStreamSource(0, &pStream, nullptr, &nStride);
        EXPECT_EQ(pStream, mesh->m_aLODs[0].m_pVB);
        EXPECT_EQ(nStride, c.nStride) << c.nRenderKind << " " << c.dwFVF;
        m_device.GetStreamSource(1, &pStream, nullptr, &nStride);
        EXPECT_EQ(pStream, pInstances);
        EXPECT_EQ(nStride, 64u);
        ASSERT_NE(m_device.GetVertexDeclaration(), nullptr);
        EXPECT_EQ(m_device.GetVertexDeclaration(), mesh->m_pDecl);
        bool bFound = false;
        for (const D3DVERTEXELEMENT9& e : mesh->m_pDecl->GetElements())
            if (e.Stream == 1 && e.Offset == 0)
            {
                EXPECT_EQ(e.UsageIndex, c.nFirstMatrixCoordinate);
                bFound = true;
            }
        EXPECT_TRUE(bFound);
        for (int s = 0; s < 2; ++s)
            if (mesh->BeginSubset(s, 0))
            {
                mesh->DrawSubset(nullptr);
                mesh->EndSubset();
            }
        mesh->EndRender();
        const std::vector<SD3DCall> aDraws = Draws();
        ASSERT_EQ(aDraws.size(), 2u);
        EXPECT_EQ(aDraws[0].nInstances, 3u);
        // Both frequencies must return to 1, since they stay in force on the device and would
        // affect later ordinary draws. The plain draw further down proves it by counting a single
        // instance.
        EXPECT_EQ(Frequency(0), 1u);
        EXPECT_EQ(Frequency(1), 1u);
        // Instanced subsets draw in pass 1.
        for (const SD3DCall& call : m_backend.m_aCalls)
        {
            if (call.eKind == SD3DCall::PARAMETER && call.sName == "pass")
            {
                EXPECT_EQ(call.nValue, 1u);
            }
        }
        m_device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        EXPECT_EQ(Draws().back().nInstances, 1u);

        // Lost device: the declaration and the stream's buffer go.
        if (c.nRenderKind == 1)
        {
            // Makes up for the reference that OnLostDevice gives up, so the buffer lives on for
            // the next row and for the empty stream at the end.
            pInstances->AddRef();
            mesh->OnLostDevice();
            EXPECT_EQ(mesh->m_pDecl, nullptr);
            EXPECT_EQ(info.m_pBuffer, nullptr);
        }
    }
    // A stream with no instances draws nothing and changes no state.
    std::unique_ptr<CMesh> mesh = MakeMesh(1, 0);
    SMeshInstancingInfo empty;
    empty.m_pBuffer = pInstances;
    mesh->m_pInstancing = &empty;
    m_backend.m_aCalls.clear();
    // BeginRender has to notice the empty stream before it touches the device, and EndRender after
    // a failed begin must be silent as well, or the log would not stay empty.
    EXPECT_EQ(mesh->BeginRender(0, nullptr), nullptr);
    mesh->EndRender();
    EXPECT_TRUE(m_backend.m_aCalls.empty());
    empty.OnLostDevice();
    EXPECT_EQ(empty.m_pBuffer, nullptr);
}

TEST_F(MeshRenderingTest, MeshesThatCannotDrawDrawNothing)
{
    const struct
    {
        const char* pszCase;
        bool bInvisible;
        bool bNoMaterials;
        bool bNoEffect;
        bool bNoCore;
    } CASES[] = {
        {"invisible", true, false, false, false},
        {"no material arrays", false, true, false, false},
        {"no effect", false, false, true, false},
        {"no render core", false, false, false, true},
    };
    // The meshes have render kind 2, which uses effect record 2, so taking the effect out of that
    // one record is enough. Record and core are set anew in each row, which undoes the previous
    // row's damage.
    for (const auto& c : CASES)
    {
        std::unique_ptr<CMesh> mesh = MakeMesh(2, 2);
        mesh->m_bVisible = !c.bInvisible;
        if (c.bNoMaterials)
            mesh->ClearMaterials();
        gEffectRecords[2].m_pEffect = c.bNoEffect ? nullptr : &m_effect;
        gpRenderCore = c.bNoCore ? nullptr : &m_core;
        // A marker value: if a refused bracket set the stencil reference, or failed to restore it,
        // the 7 would be gone.
        m_device.SetRenderState(D3DRS_STENCILREF, 7);
        m_backend.m_aCalls.clear();
        DrawAll(*mesh);
        // Called after DrawAll has finished, so outside a bracket. The two draws of the row
        // without a core are the mesh's two subsets, and this call adds none.
        mesh->DrawRange(0);
        // Without a core no effect is set up, but the range still draws; otherwise nothing.
        EXPECT_EQ(Draws().size(), c.bNoCore ? 2u : 0u) << c.pszCase;
        const std::vector<std::string> aTrace = EffectTrace();
        EXPECT_EQ(std::count(aTrace.begin(), aTrace.end(), "begin"), 0) << c.pszCase;
        EXPECT_EQ(State(D3DRS_STENCILREF), 7u) << c.pszCase;
        if (c.bInvisible || c.bNoEffect)
        {
            EXPECT_TRUE(m_backend.m_aCalls.empty()) << c.pszCase;
        }
        // Index 5 lies beyond the two subsets, so the answer is null whichever condition the row
        // sets.
        EXPECT_EQ(mesh->BeginSubset(5, 0), nullptr) << c.pszCase;
    }
}

TEST_F(MeshRenderingTest, TheMaterialVariantWrapsAroundTheArrays)
{
    std::unique_ptr<CMesh> mesh = MakeMesh(1, 2);
    // A copy of the first array, so the different texture given to variant 1 below leaves variant
    // 0 with its own.
    mesh->AddMaterial(new CMaterialArray(*mesh->m_aMaterials[0]));
    Material(*mesh, 0, 1).m_pTextures[0] = TextureTag(3);
    const struct
    {
        int nVariant;
        int nCurrent;
    } CASES[] = {{0, 0}, {1, 1}, {2, 0}, {5, 1}, {-1, 1}};
    // With two arrays the variant is taken modulo 2, so 5 gives 1. A negative one wraps upwards:
    // -1 must give 1, whereas the plain C++ remainder of -1 by 2 is -1 and would index before the
    // first array.
    for (const auto& c : CASES)
    {
        m_backend.m_aCalls.clear();
        mesh->BeginRender(0, nullptr);
        ASSERT_NE(mesh->BeginSubset(0, c.nVariant), nullptr);
        EXPECT_EQ(mesh->m_iCurVariant, c.nCurrent) << c.nVariant;
        EXPECT_EQ(EffectTrace().front(), c.nCurrent == 1 ? "texture 3" : "texture 0") << c.nVariant;
        mesh->DrawSubset(nullptr);
        mesh->EndSubset();
        mesh->EndRender();
    }
}

TEST_F(MeshRenderingTest, TheHighlightDrawsTheSubsetsPlacedFacesFromABufferOfItsOwn)
{
    std::unique_ptr<CMesh> mesh = MakeMesh(2, 0);
    // Eight vertices of eight floats, the mesh's 32 bytes each. The loop stores the vertex number
    // as x, so a position found later names the vertex it came from.
    std::vector<float> aVertices(8 * 8, 0.0f);
    for (int v = 0; v < 8; ++v)
        aVertices[static_cast<size_t>(8 * v)] = static_cast<float>(v);
    void* pData = nullptr;
    ASSERT_EQ(mesh->m_aLODs[0].m_pVB->Lock(0, 0, &pData, 0), S_OK);
    std::memcpy(pData, aVertices.data(), aVertices.size() * sizeof(float));
    mesh->m_aLODs[0].m_pVB->Unlock();
    // Two triangles for each subset over its own four vertices: 0 to 3 for subset 0 and 4 to 7 for
    // subset 1.
    const std::uint16_t aIndices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    ASSERT_EQ(mesh->m_aLODs[0].m_pIB->Lock(0, 0, &pData, 0), S_OK);
    std::memcpy(pData, aIndices, sizeof(aIndices));
    mesh->m_aLODs[0].m_pIB->Unlock();
    D3DXMATRIX mPlace;
    D3DXMatrixTranslation(&mPlace, 0.0f, 0.0f, 100.0f);
    mesh->m_pTransform = &mPlace;

    // Works without BeginRender. It reads subset 1 of level 0, places the corners by the mesh's
    // transform and writes them without indices into a buffer of bare positions: 2 faces x 3
    // corners x 12 bytes = 72 bytes.
    mesh->DrawIntersectMeshSubset(nullptr, 0, 1);
    ASSERT_EQ(m_backend.m_aStreamBytes.size(), 1u);
    const std::vector<BYTE>& aBytes = m_backend.m_aStreamBytes[0];
    ASSERT_EQ(aBytes.size(), 2u * 36u);
    EXPECT_EQ(m_backend.m_aStreamDescs[0].Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    // Discard hands the driver's old buffer content back instead of waiting for the GPU to finish
    // with it, and it is allowed only on a dynamic buffer, hence the usage checked above.
    EXPECT_EQ(m_backend.m_aStreamLockFlags[0], D3DLOCK_DISCARD);
    // Indices 4, 5, 6, 4, 6, 7 written out as corners, so the shared vertices 4 and 6 appear
    // twice. The z of 100 shows that the transform is already in the stored positions.
    const float afExpectedX[6] = {4, 5, 6, 4, 6, 7};
    for (size_t k = 0; k < 6; ++k)
    {
        float af[3];
        std::memcpy(af, &aBytes[12 * k], sizeof(af));
        EXPECT_EQ(af[0], afExpectedX[k]) << k;
        EXPECT_EQ(af[2], 100.0f) << k;
    }
    const std::vector<SD3DCall> aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 1u);
    EXPECT_EQ(aDraws[0].eKind, SD3DCall::DRAW_PRIMITIVE);
    EXPECT_EQ(aDraws[0].nValue, 2u);
    EXPECT_EQ(m_device.GetFVF(), D3DFVF_XYZ);
    bool bStride12 = false;
    // The stride of a stream source call is logged in nValue; 12 is three floats, matching the
    // position-only format.
    for (const SD3DCall& call : m_backend.m_aCalls)
        bStride12 = bStride12 || (call.eKind == SD3DCall::STREAM_SOURCE && call.nValue == 12);
    EXPECT_TRUE(bStride12);

    // A subset outside the level draws nothing.
    m_backend.m_aCalls.clear();
    // The mesh has subsets 0 and 1, so 2 is the first index past the end.
    mesh->DrawIntersectMeshSubset(nullptr, 0, 2);
    EXPECT_TRUE(Draws().empty());
}
} // namespace
