// Run-time options of the dev build's sanitizers, linked into every program of
// ours so that a test binary run by hand behaves as it does under CTest. The
// environment (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS) still overrides them.
//
// intercept_tls_get_addr=0: the __tls_get_addr interceptor of the sanitizer
// runtime in GCC up to 13 (and LLVM up to 16) takes a dynamic TLS block whose
// start lies 16 bytes into a page for one carrying the header of glibc before
// 2.25, and reads the two words before it as that block's bounds. Since glibc
// 2.25 there is no such header; a malloc'd block lands on that offset by
// chance, and the leak checker's thread tracer then dies at exit with "Tracer
// caught signal 11" after every test passed. The GL driver's dlopen'd modules
// use dynamic TLS, which is why it struck the GL tests under load. Without the
// interceptor dynamic TLS is not scanned for pointers; nothing of ours keeps
// its only reference to an allocation there.
extern "C" {
const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
}
