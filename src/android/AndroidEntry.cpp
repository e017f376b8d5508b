// The native library's entry on a phone: Java loads it (SDL's activity loads the game's library by
// name) and the JVM calls JNI_OnLoad on the loading thread, a Java thread whose class loader is the
// application's. That loader is kept here for the bridge, which later looks its classes up through it
// from the game's thread.
#include <jni.h>

#include "android/JniBridge.h"

pinfall::JavaRuntime& pinfall::CurrentJavaRuntime() {
    static JavaRuntime runtime;
    return runtime;
}

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    pinfall::JavaRuntime& runtime = pinfall::CurrentJavaRuntime();
    runtime.vm = vm;
    jclass messenger = env->FindClass("com/nuvix/ovrel/GameMessenger");
    jclass classClass = env->FindClass("java/lang/Class");
    if (!messenger || !classClass) {
        env->ExceptionClear();
        return JNI_VERSION_1_6;  // the bridge says what is missing when it starts
    }
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getClassLoader ? env->CallObjectMethod(messenger, getClassLoader) : nullptr;
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (loader) runtime.classLoader = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(messenger);
    return JNI_VERSION_1_6;
}
