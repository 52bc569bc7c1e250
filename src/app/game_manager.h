// The whole-run manager of the application shell. Only what the scene loader and the sound manager read
// lives here so far: the chosen level, its difficulty, the free-play flag and the in-level flag; the record,
// saving and the rest join it later.
#pragma once
#include "core/singleton.h"

class GameManager : public VexaEngine::Tools::PersistentSingleton<GameManager> {
public:
    /// A level has been launched and its result not yet left.
    bool inGame = false;
    /// The chosen level number, from 1.
    int choosedLevel = 0;
    /// The chosen difficulty: 0 normal, 1 hard, 2 super hard.
    int choosedHard = 0;
    /// The next or current level is a free-play level.
    bool isFree = false;

    int ChoosedLevel() const { return choosedLevel; }
    void ChoosedLevel(int value) { choosedLevel = value; }
    int ChoosedHard() const { return choosedHard; }
    void ChoosedHard(int value) { choosedHard = value; }
};
