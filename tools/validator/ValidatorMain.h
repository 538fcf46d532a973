#pragma once
// The validator's command line, apart from main() so that tests can build a
// validator that knows their own test types.
//   webfling-validate [--assets DIR]
// Checks DIR (default: the built-in assets/), prints every error with file,
// object path and field, then one summary line; exits 1 if there is any error.
namespace wf {

int RunValidator(int argc, char** argv, const char* builtInRoot);

} // namespace wf
