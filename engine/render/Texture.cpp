#include "engine/render/Texture.h"

#include <atomic>

namespace wf {
namespace {
std::atomic<uint64_t> gNextTextureId{1};
}

Texture::Texture(Image image, std::string name) : _image(std::move(image)), _name(std::move(name)), _id(gNextTextureId++) {}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    Image image = Image::LoadPng(path);
    if (image.IsEmpty()) return nullptr;
    return std::make_shared<Texture>(std::move(image), path);
}

void Texture::SetImage(Image image) {
    _image = std::move(image);
    ++_version;
}

} // namespace wf
