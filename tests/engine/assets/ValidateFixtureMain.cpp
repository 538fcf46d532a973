// webfling-validate with the asset tests' stand-in component types, so the
// tests can check fixture folders that use them.
#include "tools/validator/ValidatorMain.h"

int main(int argc, char** argv) { return wf::RunValidator(argc, argv, WEBFLING_ASSET_ROOT); }
