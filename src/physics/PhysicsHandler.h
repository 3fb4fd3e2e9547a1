#pragma once
// CPhysicsHandler: the layer over the rigid-body runtime, reached through gpPhysics; its callers
// read the step time of the last physics step, in milliseconds, and register a form's soldiers
// once they are made.

class CForm;

class CPhysicsHandler
{
public:
    virtual ~CPhysicsHandler() = default;

    int GetStepTime() const { return m_nStepTime; }
    void SetStepTime(int nStepTime) { m_nStepTime = nStepTime; }
    // Nothing to register while no scene has bodies.
    void RegisterFormUnits(CForm* pForm) {}

private:
    int m_nStepTime = 0;
};

// Made by the game construction; null without physics. Not owned here.
inline CPhysicsHandler* gpPhysics = nullptr;

// Drops the physics objects registered for a form; false when it had none.
inline bool RemoveFormPhysicsObjects(CForm* pForm) { return false; }
