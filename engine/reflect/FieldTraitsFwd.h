#pragma once
// The field readers' primary template, for headers that specialise it for
// their own type without pulling the JSON library in (FieldTraits.h does).
namespace wf {

template <class T, class Enable = void> struct FieldTraits;

} // namespace wf
