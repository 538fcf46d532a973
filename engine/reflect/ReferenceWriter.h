#pragma once
// The writing side of ReferenceResolver: turns a referenced object into a path
// inside the tree being written, or an external id for one outside it.
#include <cstddef>
#include <optional>
#include <string>

namespace wf {

class GameObject;
class Object;

class ReferenceWriter {
public:
    virtual ~ReferenceWriter() = default;
    // Path of an object inside the written tree; nullopt when it lies outside.
    virtual std::optional<std::string> PathOf(const GameObject& object) = 0;
    // An id that the matching resolver turns back into this same object.
    virtual size_t AddExternal(Object& object) = 0;
};

} // namespace wf
