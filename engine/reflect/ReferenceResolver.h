#pragma once
// How field reading finds the objects that level data names. The loader that
// builds an object tree answers paths inside that tree; a copy made in memory
// also answers "external" ids for targets outside the copied tree.
#include <cstddef>
#include <string_view>

namespace wf {

class GameObject;
class Object;

class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // The object at a "/"-separated path of names, as the loader defines it;
    // nullptr when no object has that path.
    virtual GameObject* FindObject(std::string_view path) = 0;
    // An object outside the data, by the id a ReferenceWriter gave it.
    virtual Object* FindExternal(size_t /*id*/) { return nullptr; }
};

} // namespace wf
