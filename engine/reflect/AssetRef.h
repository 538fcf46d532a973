#pragma once
// A designer-set reference to an asset by resource path ("Sounds/Break",
// "Levels/ForestColors"). Holds the loaded asset, so an asset stays loaded
// while anything names it; an empty path is no asset.
#include <memory>
#include <string>

namespace wf {

template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string path, std::shared_ptr<T> asset) : _path(std::move(path)), _asset(std::move(asset)) {}

    T* Get() const { return _asset.get(); }
    T* operator->() const { return _asset.get(); }
    T& operator*() const { return *_asset; }
    explicit operator bool() const { return static_cast<bool>(_asset); }
    const std::string& GetPath() const { return _path; }
    const std::shared_ptr<T>& Shared() const { return _asset; }
    void Reset() {
        _path.clear();
        _asset.reset();
    }

private:
    std::string _path;
    std::shared_ptr<T> _asset;
};

} // namespace wf
