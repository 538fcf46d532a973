#pragma once
// Registration of a type next to its class, in its .cpp file:
//
//   WF_COMPONENT(HitCounter) {
//       t.Field("hitsToOpen", &HitCounter::hitsToOpen);
//       t.Field("actionWhenOpen", &HitCounter::actionWhenOpen);
//       t.Method("CountAHit", &HitCounter::CountAHit);
//   }
//   WF_DATA_ASSET(ColorData) { t.Field("skyColor", &ColorData::skyColor); }
//   WF_RECORD(AudioManager::Sounds) { t.Field("name", &AudioManager::Sounds::name); }
//   WF_ENUM(DragAxis) { t.Value("All", DragAxis::All); t.Value("Horizontal", DragAxis::Horizontal); }
//
// A component or data asset is named in level data by its class name without
// namespaces. Registrations run at static initialisation, so a library that
// holds any must be linked whole: see webfling_register_types in
// engine/reflect/WebflingTypes.cmake.
#include <string>
#include <string_view>

#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistration.h"
#include "engine/reflect/TypeRegistry.h"

namespace wf::detail {

// "wf::HitCounter" -> "HitCounter".
std::string ShortTypeName(std::string_view written);

template <class C, TypeKind Kind, void (*Describe)(TypeBuilder<C>&)>
void RegisterType(TypeRegistry& registry, const char* written) {
    if constexpr (Kind == TypeKind::Component)
        static_assert(std::is_base_of_v<Component, C>, "WF_COMPONENT needs a class derived from wf::Component");
    if constexpr (Kind == TypeKind::DataAsset)
        static_assert(std::is_base_of_v<DataAsset, C>, "WF_DATA_ASSET needs a class derived from wf::DataAsset");
    if constexpr (Kind == TypeKind::Record)
        static_assert(std::is_default_constructible_v<C>, "WF_RECORD needs a default-constructible struct");
    // Records are found by their C++ type only; keep their written name so
    // that two nested records called Data do not clash.
    std::string name = Kind == TypeKind::Record ? std::string(written) : ShortTypeName(written);
    TypeInfo& info = registry.AddType(std::move(name), Kind, typeid(C));
    TypeBuilder<C> builder(info);
    Describe(builder);
}

template <class E, void (*Describe)(EnumBuilder<E>&)> void RegisterEnum(TypeRegistry& registry, const char* written) {
    static_assert(std::is_enum_v<E>, "WF_ENUM needs an enumeration");
    EnumInfo& info = registry.AddEnum(ShortTypeName(written), typeid(E));
    EnumBuilder<E> builder(info);
    Describe(builder);
}

} // namespace wf::detail

#define WF_DETAIL_CAT2(a, b) a##b
#define WF_DETAIL_CAT(a, b) WF_DETAIL_CAT2(a, b)

#define WF_DETAIL_REGISTER(Type, Kind, Id)                                                                    \
    static void WF_DETAIL_CAT(wfDescribe, Id)(::wf::TypeBuilder<Type> & t);                                  \
    static const ::wf::TypeRegistration WF_DETAIL_CAT(wfRegistration, Id){                                   \
        #Type, &::wf::detail::RegisterType<Type, Kind, &WF_DETAIL_CAT(wfDescribe, Id)>};                     \
    static void WF_DETAIL_CAT(wfDescribe, Id)([[maybe_unused]] ::wf::TypeBuilder<Type> & t)

#define WF_DETAIL_REGISTER_ENUM(Type, Id)                                                                     \
    static void WF_DETAIL_CAT(wfDescribe, Id)(::wf::EnumBuilder<Type> & t);                                  \
    static const ::wf::TypeRegistration WF_DETAIL_CAT(wfRegistration, Id){                                   \
        #Type, &::wf::detail::RegisterEnum<Type, &WF_DETAIL_CAT(wfDescribe, Id)>};                           \
    static void WF_DETAIL_CAT(wfDescribe, Id)([[maybe_unused]] ::wf::EnumBuilder<Type> & t)

#define WF_COMPONENT(Type) WF_DETAIL_REGISTER(Type, ::wf::TypeKind::Component, __COUNTER__)
#define WF_DATA_ASSET(Type) WF_DETAIL_REGISTER(Type, ::wf::TypeKind::DataAsset, __COUNTER__)
#define WF_RECORD(Type) WF_DETAIL_REGISTER(Type, ::wf::TypeKind::Record, __COUNTER__)
#define WF_ENUM(Type) WF_DETAIL_REGISTER_ENUM(Type, __COUNTER__)
