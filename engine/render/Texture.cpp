#include "engine/render/Texture.h"

#include <atomic>

#include "engine/assets/Resources.h"

namespace wf {
namespace {
std::atomic<uint64_t> gNextTextureId{1};

// Level data names textures by resource path ("Textures/WebStrand" is
// Textures/WebStrand.png). Here rather than with the level-data
// registrations, so that any program drawing textures can load them by path.
[[maybe_unused]] const bool gTextureLoader = [] {
    Resources::RegisterLoader<Texture>({".png"}, [](const ResourceFile& f, std::string& e) {
        return Texture::LoadFile(f.file, f.resourcePath, e);
    });
    return true;
}();
} // namespace

Texture::Texture(Image image, std::string name) : _image(std::move(image)), _name(std::move(name)), _id(gNextTextureId++) {}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    Image image = Image::LoadPng(path);
    if (image.IsEmpty()) return nullptr;
    return std::make_shared<Texture>(std::move(image), path);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    std::string reason;
    Image image = Image::TryLoadPng(file.string(), reason);
    if (image.IsEmpty()) {
        error = "not a readable PNG (";
        error += reason;
        error += ')';
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(image), name);
}

void Texture::SetImage(Image image) {
    _image = std::move(image);
    ++_version;
}

} // namespace wf
