/*
 * Turns C++ member pointers into type-erased entries of a TypeInfo or EnumInfo. The TypeBuilder
 * constructor records how to create and downcast a C; Field and Method then wrap a member in
 * lambdas that take a void root pointer, recover the object through SelfOf and read, write or call
 * it. ArgumentOf chooses the argument kind at compile time and unpacks the stored argument at call
 * time. The lambdas capture the member pointer and not the builder, so the builder may be a
 * short-lived local.
 */
#pragma once
// What a registration body writes to: one Field or Method per line, and
// optionally Base<B>() (inherit B's fields and operations) or Abstract().
// The registering macros are in Reflect.h.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/reflect/DataAsset.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"

namespace wf {
namespace detail {

// The object behind a type's root pointer (see TypeKind).
template <class C> C& SelfOf(void* self) {
    // A void pointer must be cast back to the type it was made from, here Component*, before the
    // step down to C. Casting straight to C* would give a wrong address whenever the Component
    // part does not sit at the start of C. Nothing is checked at run time: the caller must pass an
    // object that really is a C.
    if constexpr (std::is_base_of_v<Component, C>) return static_cast<C&>(*static_cast<Component*>(self));
    else if constexpr (std::is_base_of_v<DataAsset, C>) return static_cast<C&>(*static_cast<DataAsset*>(self));
    else return *static_cast<C*>(self);
}

template <class A> struct ArgumentOf {
    using D = std::remove_cvref_t<A>;
    // The order matters: bool is also an integral type, so it must be tested before Int. Enums
    // count as Int. D has const and references stripped, so a const std::string& parameter is a
    // String.
    static constexpr ArgumentKind Kind = std::is_same_v<D, bool>                                  ? ArgumentKind::Bool
                                         : (std::is_integral_v<D> || std::is_enum_v<D>)           ? ArgumentKind::Int
                                         : std::is_floating_point_v<D>                            ? ArgumentKind::Float
                                         : (std::is_same_v<D, std::string> ||
                                            std::is_same_v<D, std::string_view>)                  ? ArgumentKind::String
                                         : (std::is_pointer_v<D> &&
                                            std::is_class_v<std::remove_pointer_t<D>>)            ? ArgumentKind::Reference
                                                                                                  : ArgumentKind::None;
    static_assert(Kind != ArgumentKind::None,
                  "operations callable by name take bool, a number, text or a pointer to an object or component");

    // An argument that is absent or of another kind raises no error but yields false, 0, empty
    // text or nullptr.
    static D Get(const MethodArgument& a) {
        if constexpr (Kind == ArgumentKind::Bool) {
            const bool* v = std::get_if<bool>(&a);
            return v ? *v : false;
        } else if constexpr (Kind == ArgumentKind::Int) {
            const int* v = std::get_if<int>(&a);
            return static_cast<D>(v ? *v : 0);
        } else if constexpr (Kind == ArgumentKind::Float) {
            if (const float* f = std::get_if<float>(&a)) return static_cast<D>(*f);
            // Whole numbers are accepted for a float parameter, so 3 arrives as 3.0. The reverse
            // does not hold: a float given to an Int parameter yields 0.
            if (const int* i = std::get_if<int>(&a)) return static_cast<D>(*i);
            return D{};
        } else if constexpr (Kind == ArgumentKind::String) {
            const std::string* v = std::get_if<std::string>(&a);
            // Static because D may be a string_view, which must not point at a string that dies
            // when Get returns.
            static const std::string empty;
            return v ? D(*v) : D(empty);
        } else {
            using P = std::remove_cv_t<std::remove_pointer_t<D>>;
            const Ref<Object>* v = std::get_if<Ref<Object>>(&a);
            Object* o = v ? v->Get() : nullptr;
            // An object of another type reaches the operation as nullptr, just like one that is
            // gone, so operations taking pointers must expect null.
            return o ? dynamic_cast<P*>(o) : nullptr;
        }
    }

    static Object* Pick(const ReferenceTarget& target, std::string& error) {
        if constexpr (Kind == ArgumentKind::Reference) {
            using P = std::remove_cv_t<std::remove_pointer_t<D>>;
            return AsObject(SelectTarget<P>(target, error));
        } else {
            (void)target;
            (void)error;
            return nullptr;
        }
    }
};

} // namespace detail

template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {
        if constexpr (std::is_base_of_v<Component, C>) {
            if constexpr (!std::is_same_v<C, Component>) {
                // Component is the default base of every other component type; a later Base<B>()
                // call replaces it. It is named by typeid, so it need not be registered before
                // this runs.
                _info._hasBase = true;
                _info._baseType = typeid(Component);
            }
            if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
                _info._makeComponent = [] { return static_cast<Component*>(new C()); };
            // The root must be a Component* passed as void*. The dynamic_cast makes the result
            // nullptr when the object is not a C.
            _info._downcast = [](void* root) -> void* { return dynamic_cast<C*>(static_cast<Component*>(root)); };
        } else if constexpr (std::is_base_of_v<DataAsset, C>) {
            if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
                _info._makeDataAsset = [] { return static_cast<DataAsset*>(new C()); };
            _info._downcast = [](void* root) -> void* { return dynamic_cast<C*>(static_cast<DataAsset*>(root)); };
        }
        // A type without a factory cannot be created, so it counts as abstract. Records get no
        // factory here and are exempt, which relies on the kind being set before the builder is
        // constructed.
        if (!_info._makeComponent && !_info._makeDataAsset && _info._kind != TypeKind::Record) _info._abstract = true;
    }

    TypeInfo& Info() { return _info; }

    // Fields and operations of B (registered itself) apply to this type too.
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, C>, "Base<B>() needs a base class of the registered type");
        _info._hasBase = true;
        _info._baseType = typeid(B);
        // Drops any base pointer already stored, which could belong to the previous base type.
        _info._base = nullptr;
        return *this;
    }
    // Gives fields and operations to derived types; level data cannot use it.
    TypeBuilder& Abstract() {
        // Sets the flag only; a factory stored by the constructor stays in place.
        _info._abstract = true;
        return *this;
    }

    // B is deduced separately from C because a pointer to an inherited member has the base class
    // in its type, even when written as &Derived::member.
    template <class M, class B> TypeBuilder& Field(std::string_view name, M B::*member) {
        // A member function pointer also matches M B::*, with M a function type; this turns that
        // mistake into a readable message.
        static_assert(!std::is_function_v<M>, "Field takes a data member; use Method for operations");
        static_assert(std::is_base_of_v<B, C> || std::is_same_v<B, C>, "the field belongs to another class");
        FieldInfo f;
        f.name = std::string(name);
        f.read = [member](void* self, const nlohmann::json& j, ReadContext& ctx) {
            C& object = detail::SelfOf<C>(self);
            return FieldTraits<M>::Read(j, object.*member, ctx);
        };
        f.write = [member](const void* self, WriteContext& ctx) -> nlohmann::json {
            // SelfOf takes a non-const pointer, hence the const_cast; the member is only handed on
            // to the traits' Write.
            C& object = detail::SelfOf<C>(const_cast<void*>(self));
            return FieldTraits<M>::Write(object.*member, ctx);
        };
        _info.AddField(std::move(f));
        return *this;
    }

    template <class R, class B> TypeBuilder& Method(std::string_view name, R (B::*fn)()) {
        return NoArgument<R>(name, [fn](C& c) -> R { return (c.*fn)(); });
    }
    template <class R, class B> TypeBuilder& Method(std::string_view name, R (B::*fn)() const) {
        return NoArgument<R>(name, [fn](C& c) -> R { return (c.*fn)(); });
    }
    template <class R, class B, class A> TypeBuilder& Method(std::string_view name, R (B::*fn)(A)) {
        // Inside the lambda a is an lvalue; the cast restores its declared category, so an
        // operation taking an rvalue reference can bind to it. A const reference refers to the
        // temporary made by Get, which lives until the call ends.
        return OneArgument<A>(name, [fn](C& c, A a) { (c.*fn)(static_cast<A>(a)); });
    }
    template <class R, class B, class A> TypeBuilder& Method(std::string_view name, R (B::*fn)(A) const) {
        return OneArgument<A>(name, [fn](C& c, A a) { (c.*fn)(static_cast<A>(a)); });
    }

private:
    template <class R, class F> TypeBuilder& NoArgument(std::string_view name, F f) {
        MethodInfo m;
        m.name = std::string(name);
        if constexpr (std::is_same_v<R, Routine>) {
            static_assert(std::is_base_of_v<Component, C>, "routines run on components");
            m.routine = true;
            // Calling the operation only produces the Routine; StartRoutine hands it to the
            // component under the method's name. The name is copied into the lambda because m
            // itself is moved away below.
            m.call = [f, routineName = m.name](void* self, const MethodArgument&) {
                C& c = detail::SelfOf<C>(self);
                c.StartRoutine(f(c), routineName);
            };
        } else {
            m.call = [f](void* self, const MethodArgument&) { f(detail::SelfOf<C>(self)); };
        }
        _info.AddMethod(std::move(m));
        return *this;
    }

    template <class A, class F> TypeBuilder& OneArgument(std::string_view name, F f) {
        using Arg = detail::ArgumentOf<A>;
        MethodInfo m;
        m.name = std::string(name);
        m.argument = Arg::Kind;
        // Other kinds leave pickArgument null, so test the argument kind or the pointer before
        // calling it.
        if constexpr (Arg::Kind == ArgumentKind::Reference) {
            m.argumentTypeName = TypeRegistry::Instance().NameOf(
                typeid(std::remove_cv_t<std::remove_pointer_t<typename Arg::D>>));
            m.pickArgument = &Arg::Pick;
        }
        // Get runs at each call, not at registration, so a weak reference is looked up at the
        // moment of the call.
        m.call = [f](void* self, const MethodArgument& a) { f(detail::SelfOf<C>(self), Arg::Get(a)); };
        _info.AddMethod(std::move(m));
        return *this;
    }

    TypeInfo& _info;
};

template <class E> class EnumBuilder {
public:
    explicit EnumBuilder(EnumInfo& info) : _info(info) {}
    EnumBuilder& Value(std::string_view name, E value) {
        // Scoped enums do not convert to integers implicitly; int64_t gives enums of different
        // underlying types one common form.
        _info.Add(std::string(name), static_cast<int64_t>(value));
        return *this;
    }

private:
    EnumInfo& _info;
};

} // namespace wf
