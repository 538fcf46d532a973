/*
 * Formats an ad error as one line, like "MaxError(code 3: text)".
 */
#include "services/sdk/IMaxSdk.h"

namespace wf {

std::string MaxErrorInfo::ToString() const { return "MaxError(code " + std::to_string(code) + ": " + message + ")"; }

} // namespace wf
