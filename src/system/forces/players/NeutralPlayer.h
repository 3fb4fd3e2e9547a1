#pragma once
// CNeutralPlayer: the battlefield's wildlife. Its animals are born at random places, stand,
// walk or run about on their own and die at random, without ever taking part in the fight.
// Every draw of it is on the animals' random channel (4), never the simulation's. The core
// keeps a slot for one and steps it every second of game time while the battle runs.

#include "system/forces/movement/MovingUnit.h"
#include "system/foundation/stream/AArray.h"

#include <memory>

class CLogger;
class IRenderUnit;

class CNeutralPlayer
{
public:
    // One animal: a moving body with a render unit, which it owns.
    class CNeutralUnit : public IMovingUnit, public ISerializable
    {
    public:
        // Animal types; type 3 is born at a height above the ground.
        static constexpr int TYPE_COUNT_DRAWN = 6;
        // Movement states
        static constexpr int MOVE_NONE = 0;
        static constexpr int MOVE_STANDING = 1;
        static constexpr int MOVE_WALKING = 2;
        static constexpr int MOVE_RUNNING = 3;
        static constexpr int MOVE_DYING = 4;
        // Life states
        static constexpr int LIFE_NEWBORN = 0;
        static constexpr int LIFE_LIVING = 1;
        static constexpr int LIFE_DYING = 2;
        static constexpr int LIFE_DEAD = 3;
        // Draws of a birth place before the birth is given up: a net without a cell that may
        // carry an animal would otherwise be searched for ever.
        static constexpr int MAX_BIRTH_PLACE_DRAWS = 10000;

        // A birth: type, render unit and place are drawn; null logs nothing.
        explicit CNeutralUnit(CLogger* pLogger);
        // Logs its death (when it was born and has a logger) and frees its render unit.
        ~CNeutralUnit() override;

        CNeutralUnit(const CNeutralUnit&) = delete;
        CNeutralUnit& operator=(const CNeutralUnit&) = delete;

        void Serialize(CSLBuffer& buffer) override { IMovingUnit::Serialize(buffer); }
        int GetSize() override { return 0; }

        // One step of the neutral player's update.
        void Step();
        void ChooseMoveState();
        void ChooseDirection();
        // A random cell of the battle net whose ground may carry an animal, as the point to
        // be born at; false without a net or when no such cell was drawn.
        bool ChooseBirthPlace(VECTOR& vPoint);
        // The neutral player picked it to die.
        void StartDying();

        // False when no birth place was found: such a unit never lived.
        bool IsBorn() const { return m_bBorn; }
        int GetType() const { return m_nType; }
        int GetMoveState() const { return m_nMoveState; }
        int GetLifeState() const { return m_nLifeState; }
        int GetMoveCounter() const { return m_nMoveCounter; }
        void SetMoveCounter(int nCounter) { m_nMoveCounter = nCounter; }
        float GetHeading() const { return m_flHeading; }
        const VECTOR& GetMoveDirection() const { return m_vDirection; }
        IRenderUnit* GetRenderUnit() const { return m_pRenderUnit.get(); }

    private:
        void ForceAnimation(int nAnimation);

        std::unique_ptr<IRenderUnit> m_pRenderUnit;
        int m_nType = 0;
        int m_nMoveState = MOVE_NONE;
        int m_nLifeState = LIFE_NEWBORN;
        CLogger* m_pLogger = nullptr; // not owned
        int m_nMoveCounterMax = 0;
        VECTOR m_vDirection;
        int m_nMoveCounter = 0;
        float m_flHeading = 0.0f;
        bool m_bBorn = false;
    };

    // The logger is not owned; null keeps the neutral player and its animals silent.
    explicit CNeutralPlayer(CLogger* pLogger = nullptr) : m_pLogger(pLogger) {}
    // Deletes every animal in order (each logs its death), then logs its own end.
    ~CNeutralPlayer();

    CNeutralPlayer(const CNeutralPlayer&) = delete;
    CNeutralPlayer& operator=(const CNeutralPlayer&) = delete;

    // The periodic step: perhaps a birth, perhaps a death, the dead removed, then one step of
    // every animal.
    void Update();
    // The render units' per-frame update on game time.
    void UpdateRenderUnits(float fFrameTime);
    // Takes ownership.
    void AddUnit(CNeutralUnit* pUnit);
    int GetUnitCount() const { return m_aUnits.GetCount(); }
    CNeutralUnit* GetUnit(int i) const { return m_aUnits.GetAtOrNull(i); }

private:
    AArray<CNeutralUnit*> m_aUnits; // owned
    CLogger* m_pLogger = nullptr;   // not owned
};
