#pragma once
// The catalogue at a glance for a review: while the autoplay plays every
// level, a picture of each as it starts and as it ends (won or given up),
// then "index.html" showing them in a grid with each level's name, result,
// game time and throws.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/autoplay/Autoplay.h"

namespace wf {
class RenderSystem;
}

namespace wf::app {

class Gallery {
public:
    explicit Gallery(std::filesystem::path folder) : _folder(std::move(folder)) {}

    // Makes the folder; false, with the reason logged, when it cannot be made.
    bool Prepare();
    // Takes the autoplay's level callbacks (still printing each result).
    void Attach(Autoplay& autoplay);
    // After a frame is drawn: saves the picture that frame was asked for.
    void AfterFrame(RenderSystem& render);
    // Writes "index.html"; false, with the reason logged, when it cannot.
    bool WriteIndex() const;

    // The page itself, for the levels seen so far.
    std::string IndexHtml() const;

private:
    struct Entry {
        int number = 0;
        std::string name;
        std::string startShot; // file names inside the folder; empty: none saved
        std::string endShot;
        bool ended = false;
        Autoplay::LevelResult result;
    };
    Entry& EntryFor(int number, const std::string& name);
    std::string ShotName(const Entry& entry, const char* moment) const;

    std::filesystem::path _folder;
    std::vector<Entry> _entries;
    // The picture asked of the frame being drawn: which entry, which moment.
    int _pendingEntry = -1;
    bool _pendingEnd = false;
};

} // namespace wf::app
