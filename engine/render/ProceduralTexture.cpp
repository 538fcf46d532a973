/*
 * Computes pixel values in code and wraps them in a new Texture on each call. Smooth gives the
 * strand and the dot their soft edges, while the checker has hard ones. Sizes below a usable
 * minimum are raised before the image is made.
 */
#include "engine/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>

namespace wf {
namespace {

// Rises from 0 at edge0 to 1 at edge1 and flattens at both ends, so 1 - Smooth fades out. The
// edges must differ, as their distance is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

std::shared_ptr<Texture> ProceduralTexture::WebStrand(int width, int height) {
    width = std::max(width, 4);
    height = std::max(height, 4);
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        // v across the strand, -1 at one edge, +1 at the other.
        const float v = (y + 0.5f) / height * 2 - 1;
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            const float core = 1 - Smooth(0.25f, 0.6f, std::abs(v));
            // Two side threads twisting around the core, so the scrolling shows.
            const float twist = 0.55f * std::sin(u * 2 * math::Pi);
            // The sine makes one whole turn over the width, so the threads join up at the seam
            // when the texture repeats; they cross at u 0 and 0.5.
            const float side = 1 - Smooth(0.05f, 0.18f, std::abs(v - twist));
            const float side2 = 1 - Smooth(0.05f, 0.18f, std::abs(v + twist));
            // A knot every half repeat.
            const float knotU = std::min(std::abs(u - 0.25f), std::abs(u - 0.75f));
            const float knot = (1 - Smooth(0.02f, 0.06f, knotU)) * (1 - Smooth(0.3f, 0.7f, std::abs(v)));
            const float a = std::clamp(std::max({core, 0.8f * side, 0.8f * side2, knot}), 0.0f, 1.0f);
            const float shade = 0.85f + 0.15f * core;
            image.SetPixel(x, y, Color(shade, shade, shade, a));
        }
    }
    auto texture = std::make_shared<Texture>(std::move(image), "WebStrand");
    texture->wrapMode = WrapMode::Repeat;
    return texture;
}

std::shared_ptr<Texture> ProceduralTexture::SoftDot(int size) {
    size = std::max(size, 2);
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Solid up to radius 0.45 and clear from 1, so the corners stay empty. The colour is
            // white even there, so that filtering brings in no dark rim.
            image.SetPixel(x, y, Color(1, 1, 1, 1 - Smooth(0.45f, 1.0f, r)));
        }
    auto texture = std::make_shared<Texture>(std::move(image), "SoftDot");
    texture->wrapMode = WrapMode::Clamp;
    return texture;
}

std::shared_ptr<Texture> ProceduralTexture::Checker(int size, int cell, Color a, Color b) {
    size = std::max(size, 1);
    cell = std::max(cell, 1);
    Image image(size, size);
    // With cells of 2 pixels, (2, 0) gives 1 + 0, odd, so b; (2, 2) gives 1 + 1, even, so a.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    auto texture = std::make_shared<Texture>(std::move(image), "Checker");
    texture->filterMode = FilterMode::Point;
    return texture;
}

std::shared_ptr<Texture> ProceduralTexture::White() {
    return std::make_shared<Texture>(Image(1, 1, Color::White()), "White");
}

} // namespace wf
