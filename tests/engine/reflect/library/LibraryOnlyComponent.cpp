// A component that only a static library holds and that no code refers to:
// it reaches the registry only if the library is linked whole.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace wf::test {

class LibraryOnlyComponent final : public Component {
public:
    int charge = 0;
};

WF_COMPONENT(LibraryOnlyComponent) { t.Field("charge", &LibraryOnlyComponent::charge); }

} // namespace wf::test
