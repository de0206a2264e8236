// SPDX-License-Identifier: MIT
#pragma once

// Whether this build runs under the address sanitizer, which keeps freed memory for a while and
// wants the whole address space for its shadow: tests of memory use or of memory limits do not
// hold there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif
