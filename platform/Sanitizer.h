#pragma once
// KESTROVA_ASAN is 1 in an AddressSanitizer build, with GCC or clang, else 0.

#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTROVA_ASAN 1
#endif
#endif
#ifndef KESTROVA_ASAN
#define KESTROVA_ASAN 0
#endif
