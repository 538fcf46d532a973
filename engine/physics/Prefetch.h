#pragma once
// Software prefetch for the passes of a step over many separately allocated
// objects (bodies, colliders, joints and what they point at). At a few
// hundred bodies those objects no longer stay in cache from one step to the
// next, so each one's first touch in a pass is a wait on memory; asking for
// the objects a few items ahead of the one being worked on lets those waits
// overlap. A hint only: it never changes what a pass computes.
//
// Internal to the physics module and the modules built on it.
#include <cstddef>

namespace wf {

// Bytes in a cache line on the machines we ship on (x86-64, ARMv8).
constexpr size_t CacheLineBytes = 64;

// Every cache line of the `Bytes` bytes from `p` (a constant size, so that
// the loop unrolls into a few instructions).
template <size_t Bytes> void PrefetchBytes(const void* p) {
    static_assert(Bytes > 0);
#if defined(__GNUC__) || defined(__clang__)
    const char* c = static_cast<const char*>(p);
    for (size_t offset = 0; offset < Bytes; offset += CacheLineBytes) __builtin_prefetch(c + offset);
    // The line the last byte falls on, when `p` does not start a line.
    __builtin_prefetch(c + Bytes - 1);
#else
    (void)p;
#endif
}

// The whole of `*object` (nothing for null).
template <class T> void PrefetchObject(const T* object) {
    if (object) PrefetchBytes<sizeof(T)>(object);
}

} // namespace wf
