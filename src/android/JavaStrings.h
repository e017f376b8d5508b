#pragma once
// Java strings from and to the game's UTF-8, through UTF-16 (see Utf16.h); JNI's modified UTF-8
// calls are never used on game text.
#include <jni.h>

#include <string>
#include <string_view>

namespace pinfall {

// A new local reference; null with an exception pending when Java is out of memory, or null
// without one when the text is longer than a Java string can be.
jstring NewJavaString(JNIEnv* env, std::string_view text);
// Empty for null.
std::string ToUtf8(JNIEnv* env, jstring text);

}  // namespace pinfall
