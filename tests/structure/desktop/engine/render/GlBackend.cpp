// A platform backend may reach the window system.
#include <SDL_syswm.h>
