// Any bytes through both text conversions of the Java bridge: the results are always well formed, and
// UTF-8 survives the trip through modified UTF-8 exactly (after its ill-formed pieces became U+FFFD).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/java/ModifiedUtf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);

    const std::string modified = platform::utf8ToModifiedUtf8(in);
    if (modified.find('\0') != std::string::npos) std::abort();  // NewStringUTF takes a C string
    for (unsigned char c : modified)
        if (c >= 0xF0) std::abort();  // no four-byte forms in modified UTF-8
    const std::string clean = platform::toValidUtf8(in);
    if (!platform::isValidUtf8(clean)) std::abort();
    if (platform::modifiedUtf8ToUtf8(modified) != clean) std::abort();

    const std::string fromJava = platform::modifiedUtf8ToUtf8(in);
    if (!platform::isValidUtf8(fromJava)) std::abort();
    return 0;
}
