#include "services/analytics/AnalyticsManager.h"
#include "game/core/GameEvents.h"
