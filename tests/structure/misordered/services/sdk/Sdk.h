#pragma once
#include "services/analytics/AnalyticsManager.h"
