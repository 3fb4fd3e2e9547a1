#pragma once
// What both spy objectives of mission 11 do alike: the spies' player gets an enemy when it has
// none, and the objective's marker shows the spy while a human form is within 2000 of him.

class CForm;
class CObjective;

namespace Mission11
{
void GiveSpiesAnEnemy(int nEnemyPlayer);
void MarkSpy(CObjective* pObjective, const CForm* pSpy);
} // namespace Mission11
