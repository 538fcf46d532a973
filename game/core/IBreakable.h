#pragma once
// A prop that can come apart.
namespace wf {

class IBreakable {
public:
    virtual ~IBreakable() = default;
    virtual void Break() = 0;
};

} // namespace wf
