#pragma once
// A link of a system that speaks ENet directly and does not hold to the game layer's limits, so
// a test can send what the layer itself never sends. ENet's own names stay in its source file.

#include <cstddef>
#include <memory>

class CRawLink
{
public:
    // Connects from any free port to the port on 127.0.0.1.
    explicit CRawLink(unsigned short nPort);
    ~CRawLink();

    CRawLink(const CRawLink&) = delete;
    CRawLink& operator=(const CRawLink&) = delete;

    bool IsStarted() const;
    // Services the link; true once it connected, and once the other side closed it.
    void Poll();
    bool IsConnected() const { return m_bConnected; }
    bool IsClosed() const { return m_bClosed; }
    // A reliable message of nBytes whose first byte is nFirst; false when it cannot be queued.
    bool Send(std::size_t nBytes, unsigned char nFirst);

private:
    struct SLink;
    std::unique_ptr<SLink> m_pLink;
    bool m_bConnected = false;
    bool m_bClosed = false;
};
