// Whether the code is built with AddressSanitizer (clang tells it by __has_feature, gcc by
// __SANITIZE_ADDRESS__): QUOR_ADDRESS_SANITIZER_BUILD is defined then, and kAddressSanitizerBuild
// says it to code. Such a build reserves terabytes of address space at its start, and its
// companion, the undefined-behaviour sanitizer, opens files to check an object's type, so that
// limits of the address space or of the descriptors do not apply to it as to a plain build.
#ifndef ADDRESS_SANITIZER_BUILD_H
#define ADDRESS_SANITIZER_BUILD_H

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_ADDRESS_SANITIZER_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QUOR_ADDRESS_SANITIZER_BUILD)
#define QUOR_ADDRESS_SANITIZER_BUILD 1
#endif

#ifdef QUOR_ADDRESS_SANITIZER_BUILD
constexpr bool kAddressSanitizerBuild = true;
#else
constexpr bool kAddressSanitizerBuild = false;
#endif

#endif
