// webfling-validate: checks the game's level data. It knows the component
// types of every library that joined wf_all_types (webfling_register_types).
#include "tools/validator/ValidatorMain.h"

int main(int argc, char** argv) { return wf::RunValidator(argc, argv, WEBFLING_ASSET_ROOT); }
