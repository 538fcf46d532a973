#pragma once
// A text resource (a level catalogue, a settings file) for fields that name
// one by path: AssetRef<TextAsset>. Code that only wants the text once calls
// Resources::LoadText.
#include <string>

namespace wf {

class TextAsset {
public:
    explicit TextAsset(std::string text) : _text(std::move(text)) {}
    const std::string& GetText() const { return _text; }

private:
    std::string _text;
};

} // namespace wf
