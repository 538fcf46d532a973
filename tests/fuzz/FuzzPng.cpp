// A PNG texture or sprite, as the image loader decodes it.
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wf::Log::SetEnabled(false);
    const wf::Image image = wf::Image::DecodePng(data, size, "Fuzz.png");
    (void)image;
    return 0;
}
