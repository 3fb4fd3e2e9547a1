#pragma once
// Writers of the editor's two mesh import forms for the tests (the system reads them only):
// the model import and the character project's mesh record. Vertices carry their index as x.

#include "platform/win32/Types.h"

#include <array>
#include <string>
#include <vector>

struct SModelImportForm
{
    bool bCastIndex = false;
    bool bSkinned = false;
    bool bColoured = false;
    int nRenderKind = 0; // written only when skinned
    int nMaterials = 1;
    // One entry line per level; a line without "LOD" ends the levels.
    std::vector<std::string> aLevelLines{"LOD 0"};
    int nVertices = 3;
    // Written in place of the vertex count when not negative (the data keeps nVertices).
    int nDeclaredVertices = -1;
    std::vector<DWORD> aIndices{0, 1, 2};
    // Per material: attribute id, face start, face count, vertex start, vertex count.
    std::vector<std::array<DWORD, 5>> aRanges{{0, 0, 1, 0, 3}};
    std::array<float, 3> aCentre{1.0f, 1.0f, 1.0f};
    float fRadius = 1.0f;
    std::array<float, 3> aSize{1.0f, 1.0f, 1.0f};
    bool bTwoSided = false;
    bool bStencilShadow = false;
    std::string sMark = "No Mark";
    std::string sName = "import";
};

struct SFrameMeshForm
{
    int nPalette = 0;
    int nVertexKind = 0;
    std::vector<std::string> aBones;
    int nVertices = 3;
    std::vector<DWORD> aIndices{0, 1, 2};
    // Per subset: its variant count and vertex start, vertex count, face start, face count.
    std::vector<int> aVariants{0};
    std::vector<std::array<int, 4>> aRanges{{0, 3, 0, 1}};
    // Per subset and palette slot, when skinned: the bone index.
    std::vector<int> aBoneSlots;
};

std::string WriteModelImport(const SModelImportForm& form);
std::string WriteFrameMesh(const SFrameMeshForm& form);
// The stride of each form's layout.
int ModelImportStride(const SModelImportForm& form);
int FrameMeshStride(int nVertexKind);
