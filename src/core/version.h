#pragma once
// Lumbo's version: the project version of CMakeLists.txt, which the build
// passes on as LUMBO_VERSION.
#ifndef LUMBO_VERSION
#define LUMBO_VERSION "unknown"
#endif

namespace lumbo {

inline constexpr const char* kLumboVersion = LUMBO_VERSION;

}  // namespace lumbo
