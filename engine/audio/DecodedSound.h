#pragma once
// Samples as the decoders hand them to AudioClip: signed 16-bit, interleaved
// (left, right for stereo). Invariant after a successful decode: channels is
// 1 or 2, frequency > 0, frames > 0 and samples.size() is frames * channels
// (a header-only read fills all but the samples).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wf {

struct DecodedSound {
    int channels = 0;
    int frequency = 0; // frames per second
    size_t frames = 0;  // samples per channel
    std::vector<int16_t> samples;
};

} // namespace wf
