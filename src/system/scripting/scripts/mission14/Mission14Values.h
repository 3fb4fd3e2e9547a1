#pragma once
// What the scripts of mission 14 share: whether the street-fight phase has been reached, and the
// run of the computer's forms that counter-attacks the main square (-1 until it comes). The win
// script saves the phase and resets all three.

extern bool gbBattleGroundsActive;
extern int gnCounterAttackFirstForm;
extern int gnCounterAttackFormCount;
