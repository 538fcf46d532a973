#include "game/levels/LevelData.h"

#include "engine/reflect/Reflect.h"

WF_RECORD(wf::LevelData) { t.Field("levelSequenceData", &wf::LevelData::levelSequenceData); }
WF_DATA_ASSET(wf::LevelDataSo) { t.Field("data", &wf::LevelDataSo::data); }
