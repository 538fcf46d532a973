#include "app/Startup.h"
#include "services/sdk/ServiceSdks.h"
