#pragma once
#include "engine/physics/Rigidbody.h"
#include "engine/core/Log.h"
