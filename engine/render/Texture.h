#pragma once
// A 2D texture: an Image plus how it is sampled. Shared by materials through
// shared_ptr; the GL backend uploads it once per version and frees its copy
// when the last owner lets go.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace wf {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    explicit Texture(Image image, std::string name = {});

    // nullptr and a logged error when the file is missing or not a PNG.
    static std::shared_ptr<Texture> LoadPng(const std::string& path);
    // For the resource loader ("Textures/WebStrand" is Textures/WebStrand.png):
    // nullptr and `error` set, nothing logged.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file, const std::string& name, std::string& error);

    const std::string& GetName() const { return _name; }
    int GetWidth() const { return _image.GetWidth(); }
    int GetHeight() const { return _image.GetHeight(); }
    const Image& GetImage() const { return _image; }
    // Replaces the pixels; the backend uploads them again.
    void SetImage(Image image);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // Process-unique; never reused.
    uint64_t GetId() const { return _id; }
    // Grows with each change of the pixels.
    uint64_t GetVersion() const { return _version; }

private:
    Image _image;
    std::string _name;
    uint64_t _id;
    uint64_t _version = 1;
};

} // namespace wf
