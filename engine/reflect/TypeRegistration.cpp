/*
 * Queues each registration as it is constructed; its describe function runs later.
 */
#include "engine/reflect/TypeRegistration.h"

#include "engine/reflect/TypeRegistry.h"

namespace wf {

TypeRegistration::TypeRegistration(const char* name, Describe describe) : _name(name), _describe(describe) {
    TypeRegistry::Enqueue(*this);
}

} // namespace wf
