// webfling-sequence: reorders and audits the level catalogue.
#include <iostream>

#include "tools/sequence/SequenceMain.h"

int main(int argc, char** argv) {
    return wf::RunSequence(std::vector<std::string>(argv + 1, argv + argc), WEBFLING_ASSET_ROOT, std::cout, std::cerr);
}
