// The tween library's curves, loop kinds and rotation modes as level data
// names them ("InOutSine", "Yoyo", "LocalAxisAdd").
#include "engine/reflect/Reflect.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

WF_ENUM(wf::Ease) {
    for (int i = 0; i < wf::EaseCount; ++i) t.Value(wf::EaseName(static_cast<wf::Ease>(i)), static_cast<wf::Ease>(i));
}

WF_ENUM(wf::LoopType) {
    t.Value("Restart", wf::LoopType::Restart);
    t.Value("Yoyo", wf::LoopType::Yoyo);
    t.Value("Incremental", wf::LoopType::Incremental);
}

WF_ENUM(wf::RotateMode) {
    t.Value("Fast", wf::RotateMode::Fast);
    t.Value("FastBeyond360", wf::RotateMode::FastBeyond360);
    t.Value("WorldAxisAdd", wf::RotateMode::WorldAxisAdd);
    t.Value("LocalAxisAdd", wf::RotateMode::LocalAxisAdd);
}
