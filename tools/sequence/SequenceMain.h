#pragma once
// webfling-sequence's command line, apart from main() so tests can run it.
#include <iosfwd>
#include <string>
#include <vector>

namespace wf {

// Exit status: 0 done, 1 a data error (nothing written), 2 a usage error.
int RunSequence(const std::vector<std::string>& args, const std::string& assetRoot, std::ostream& out,
                std::ostream& err);

} // namespace wf
