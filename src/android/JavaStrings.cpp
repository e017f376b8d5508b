/*
 * Converts text between UTF-8 and Java strings by way of UTF-16 units, copying in both directions.
 */
#include "android/JavaStrings.h"

#include <limits>

#include "android/Utf16.h"

namespace pinfall {

jstring NewJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) return nullptr;
    // The length counts UTF-16 units, not bytes: an emoji of four UTF-8 bytes is two units here.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string ToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

}  // namespace pinfall
