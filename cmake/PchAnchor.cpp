// The one source of the targets that own a shared precompiled header: a target
// needs a file to compile before CMake builds its header for others.
