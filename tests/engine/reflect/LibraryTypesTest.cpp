// A type registered inside a static library that nothing refers to is still
// known, because the library is linked whole (webfling_link_whole).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"

namespace wf {
namespace {

TEST(LibraryTypesTest, ATypeRegisteredInALibraryIsFound) {
    const TypeInfo* type = TypeRegistry::Instance().Find("LibraryOnlyComponent");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetKind(), TypeKind::Component);
    ASSERT_NE(type->FindField("charge"), nullptr);

    Engine engine;
    GameObject& go = engine.CreateObject("Battery");
    Component& c = go.AddComponent(type->CreateComponent());
    EXPECT_TRUE(type->IsInstance(c));
    std::vector<std::string> errors;
    ReadContext ctx(errors);
    EXPECT_TRUE(type->ReadFields(&c, {{"charge", 3}}, ctx));
    WriteContext out;
    EXPECT_EQ(type->WriteFields(&c, out).at("charge"), 3);
}

} // namespace
} // namespace wf
