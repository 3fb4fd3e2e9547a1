#pragma once
// What the device was created with: the back buffer's size and whether it is a window.

struct D3DPRESENT_PARAMETERS
{
    unsigned int BackBufferWidth = 0;
    unsigned int BackBufferHeight = 0;
    int Windowed = 1;
};
