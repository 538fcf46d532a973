#pragma once
// A designer-placed action.
namespace wf {

class IAction {
public:
    virtual ~IAction() = default;
    virtual void PerformAction() = 0;
};

} // namespace wf
