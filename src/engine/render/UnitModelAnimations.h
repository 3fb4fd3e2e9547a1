#pragma once
// The animations the unit model table's files bring, handed to the battle's animation table at
// each level set-up: a type on a shared skeleton takes its store's lists, a siege engine those
// of its own model file (each animation under its type, in file order). Only the data root's
// files are read, so the table is the same with or without a window, a device or a scene.

class CAnimationTable;

// Adds every unit type's variants (lengths and event times in ticks) to the table; a type whose
// files bring no animation is left on the built-in rows.
void FillAnimationTableFromModels(CAnimationTable& table);
