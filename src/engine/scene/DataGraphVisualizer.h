#pragma once
// CDataGraphVisualizer: times a section of code with the high-resolution counter and draws the
// ring of its samples as two line graphs, raw and smoothed, with the maximum, minimum, current
// and average values in the graph's unit. Each drawing advances the ring by one sample, written
// or not, so the graph scrolls at the frame rate; a frame without a measurement shows 0.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Font.h"
#include "platform/mfc/String.h"

#include <cstdint>
#include <vector>

class CDataGraphVisualizer
{
public:
    // 0 seconds, 1 milliseconds, 2 per second (Hz), 3 per millisecond (MHz).
    enum EUnitMode
    {
        UNIT_SECONDS = 0,
        UNIT_MILLISECONDS = 1,
        UNIT_HERTZ = 2,
        UNIT_MEGAHERTZ = 3,
    };
    struct SScreenVertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.5f;
        float rhw = 1.0f;
    };

    CDataGraphVisualizer(const CString& sTitle, int nSampleCount, DWORD dwColour, int nLeft, int nTop, int nRight,
                         int nBottom, int nUnitMode);
    ~CDataGraphVisualizer();

    CDataGraphVisualizer(const CDataGraphVisualizer&) = delete;
    CDataGraphVisualizer& operator=(const CDataGraphVisualizer&) = delete;

    void StartTiming();
    // Stores the time since StartTiming; nothing without an open measurement.
    void StopTiming();
    // Stores a measured time in seconds at the write position.
    void AddSample(float fSeconds);
    void UpdateGeometry();
    void Draw();

    // What a drawing shows: the vertices of the last pass and its values.
    int GetSampleCount() const { return m_nSampleCount; }
    int GetWritePosition() const { return m_nPosition; }
    float GetMaximum() const { return m_fMaximum; }
    float GetMinimum() const { return m_fMinimum; }
    std::vector<SScreenVertex> GetRawLine() const;
    std::vector<SScreenVertex> GetSmoothedLine() const;
    std::vector<SScreenVertex> GetMarker() const;
    const SScreenVertex& GetUpperLeft() const { return m_vUpperLeft; }
    const SScreenVertex& GetLowerRight() const { return m_vLowerRight; }
    // The four value texts as the last drawing wrote them (maximum, minimum, current, average).
    const std::vector<CString>& GetTexts() const { return m_aTexts; }

private:
    void MakeTexts();
    void DrawTexts(IDirect3DDevice9* pDevice);

    DWORD m_dwColour;
    SScreenVertex m_vUpperLeft;
    SScreenVertex m_vLowerRight;
    int m_nSampleCount;
    CString m_sTitle;
    int m_nUnitMode;
    std::vector<float> m_afRaw;
    std::vector<float> m_afSmoothed;
    float m_fMaximum = 0.0f;
    float m_fMinimum = 3.4028235e38f;
    float m_fScale = 0.0f;
    int m_nPosition = 0;
    IDirect3DVertexBuffer9* m_pRawLine = nullptr;
    IDirect3DVertexBuffer9* m_pSmoothedLine = nullptr;
    IDirect3DVertexBuffer9* m_pMarker = nullptr;
    IDirect3DVertexBuffer9* m_pFrame = nullptr;
    ID3DXFont* m_pFont = nullptr;
    int64_t m_nFrequency = 0;
    int64_t m_nStart = 0;
    int64_t m_nStop = 0;
    bool m_bTiming = false;
    bool m_bSampleWritten = false;
    std::vector<CString> m_aTexts;
};
