#pragma once
// Writes a live object and everything under it as an in-memory prefab,
// through the type registry: the copy of a live object is that prefab
// instantiated. References to objects inside the tree become paths of child
// indices ("#0/#2"), which point at the copies once built; references to
// objects outside stay pointing at the same objects. Only registered fields
// are written, so run-time state starts fresh in the copy, as in a newly
// loaded level.
#include <memory>
#include <string>
#include <vector>

namespace wf {

class GameObject;
class Prefab;

class PrefabWriter {
public:
    // Components of unregistered types cannot be written; each is named in
    // `warnings` and left out of the copy.
    static std::shared_ptr<Prefab> Write(const GameObject& root, std::vector<std::string>& warnings);
};

} // namespace wf
