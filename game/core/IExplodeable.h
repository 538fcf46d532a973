#pragma once
// Anything an explosion can set off. Explode twice does nothing the second time.
namespace wf {

class Transform;

class IExplodeable {
public:
    virtual ~IExplodeable() = default;
    virtual bool IsExploded() const = 0;
    // source: the transform of the exploding object.
    virtual void Explode(Transform* source) = 0;
};

} // namespace wf
