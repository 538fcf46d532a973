#pragma once
// Base of the records that live in their own data file and are shared by
// reference between levels and scenes (a level's colours, the level
// catalogue). Registered with WF_DATA_ASSET; loaded once per resource path
// and shared by everything that names it, so a change made in memory is seen
// by all holders and never written back.
#include <string>

namespace wf {

class DataAsset {
public:
    virtual ~DataAsset() = default;
    // Where it was loaded from ("Levels/Forest"); empty for one made in code.
    const std::string& GetResourcePath() const { return _resourcePath; }
    void SetResourcePath(std::string path) { _resourcePath = std::move(path); }

private:
    std::string _resourcePath;
};

} // namespace wf
