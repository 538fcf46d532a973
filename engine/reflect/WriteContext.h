#pragma once
// State of one write of live objects back into designer data (the copy of a
// live object goes through it). References become paths through the
// ReferenceWriter; without one they are written as null.
#include <nlohmann/json_fwd.hpp>

namespace wf {

class Component;
class GameObject;
class Object;
class ReferenceWriter;

class WriteContext {
public:
    explicit WriteContext(ReferenceWriter* writer = nullptr) : _writer(writer) {}
    ReferenceWriter* Writer() const { return _writer; }

    // The data form of a reference to an object, a transform or a component.
    nlohmann::json WriteReference(Object* target);

private:
    ReferenceWriter* _writer;
};

} // namespace wf
