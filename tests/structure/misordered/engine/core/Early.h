#pragma once
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include <vector>
