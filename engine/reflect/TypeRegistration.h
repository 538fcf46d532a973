#pragma once
// One pending registration, made by the WF_COMPONENT family of macros at
// static initialisation. Registrations chain into a list that the registry
// takes up on first use, so no order between translation units matters.
namespace wf {

class TypeRegistry;

class TypeRegistration {
public:
    using Describe = void (*)(TypeRegistry& registry, const char* name);
    TypeRegistration(const char* name, Describe describe);
    TypeRegistration(const TypeRegistration&) = delete;
    TypeRegistration& operator=(const TypeRegistration&) = delete;

private:
    friend class TypeRegistry;
    const char* _name;
    Describe _describe;
    TypeRegistration* _next = nullptr;
};

} // namespace wf
