#include "tools/autoplay/Autoplay.h"
