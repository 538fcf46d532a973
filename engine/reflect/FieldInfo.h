#pragma once
// One designer-set field of a registered type: its name in level data and how
// to read it from JSON and write it back.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace wf {

class ReadContext;
class WriteContext;

struct FieldInfo {
    std::string name;
    // self is the registered type's root pointer (see MethodInfo). Read
    // reports through the context and returns false on bad data; the field
    // then keeps the value it had.
    std::function<bool(void* self, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* self, WriteContext& ctx)> write;
};

} // namespace wf
