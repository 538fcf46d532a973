// The app is the desktop's own.
#include <cstdlib>
int main() { return std::getenv("HOME") ? 0 : 1; }
