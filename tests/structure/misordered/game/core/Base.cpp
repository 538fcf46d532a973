#include "game/levels/LevelsManager.h"
#include "engine/core/Log.h"
