// Whether this test program was built with the address sanitizer. Its
// instrumented arithmetic is many times slower, so the longest physics tests
// run there on smaller models that keep what they test; the release build
// runs them at full size.
#pragma once

namespace mortavel::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized_build = true;
#else
inline constexpr bool sanitized_build = false;
#endif
#else
inline constexpr bool sanitized_build = false;
#endif

}  // namespace mortavel::testing
