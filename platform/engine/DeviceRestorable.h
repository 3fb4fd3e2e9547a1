#pragma once
// CDeviceRestorable: the base of every object that holds device resources. When the device is
// lost each such object releases what lives in the default pool, and when it is restored it may
// rebuild it; objects that rebuild on demand leave the second step empty.

class CDeviceRestorable
{
public:
    virtual ~CDeviceRestorable() = default;
    virtual void OnLostDevice() {}
    virtual void OnRestoreDevice() {}
};
