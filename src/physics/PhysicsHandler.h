#pragma once
// CPhysicsHandler: the layer over the rigid-body runtime, reached through gpPhysics; its callers
// read the step time of the last physics step, in milliseconds.

class CPhysicsHandler
{
public:
    virtual ~CPhysicsHandler() = default;

    int GetStepTime() const { return m_nStepTime; }
    void SetStepTime(int nStepTime) { m_nStepTime = nStepTime; }

private:
    int m_nStepTime = 0;
};

// Made by the game construction; null without physics. Not owned here.
inline CPhysicsHandler* gpPhysics = nullptr;
