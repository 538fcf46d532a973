#pragma once
// Textures drawn by code, so that the look needs no image files: the web
// strand, a soft particle dot and a checker for tests and placeholders.
#include <memory>

#include "engine/render/Texture.h"

namespace wf {

class ProceduralTexture {
public:
    // A web rope seen from the side: a bright core with a soft edge across v,
    // thin side threads and knots along u. Repeats along u (tile it along a line).
    static std::shared_ptr<Texture> WebStrand(int width = 64, int height = 16);
    // White disc fading to transparent at the rim: particles and sparks.
    static std::shared_ptr<Texture> SoftDot(int size = 32);
    // Two colours in squares of `cell` pixels.
    static std::shared_ptr<Texture> Checker(int size, int cell, Color a, Color b);
    // One white pixel: what an untextured material samples.
    static std::shared_ptr<Texture> White();
};

} // namespace wf
