#pragma once
// CNetHost: the side that others join. It answers the host search with its player's name and
// takes one client.

#include "system/core/network/NetBase.h"

class CNetHost : public CNetBase
{
public:
    CNetHost();

    void OnEvent(const CString& sSender, int nKind, int nLength, const BYTE* pData) override;
};
