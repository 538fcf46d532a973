#pragma once
// What makes a built level playable. The game checks every level before it
// plays it and the validator checks every level file with the same list, so
// the validator never passes a level the game refuses or cannot win.
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class GameObject;

class LevelCheck {
public:
    // One message per fault, each naming the file, the object and the field.
    static void Check(const GameObject& root, const std::string& fileName, std::vector<std::string>& errors);

    // A sandbox is a level for trying things out, played with --level and
    // never listed in the catalogue: its name contains "Sandbox".
    static bool IsSandbox(std::string_view levelName);
};

} // namespace wf
