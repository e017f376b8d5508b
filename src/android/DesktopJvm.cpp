/*
 * Creates the desktop process's JVM and fills the shared JavaRuntime with it and a class loader
 * for the given jars. Start does this once under a mutex; later calls get an answer from what the
 * first one recorded. MakeLoader builds the loader by calling Java's own classes through JNI. The
 * runtime's vm is set last, so a non-null vm there means that the loader was made too.
 */
#include "android/DesktopJvm.h"

// A phone's JVM comes from JNI_OnLoad; this file is the desktop's.
#ifndef __ANDROID__

#include <algorithm>
#include <mutex>

#include "android/JavaStrings.h"

namespace pinfall {

namespace {

// Held for the whole of Start, so a second thread waits for the first start to finish and then
// sees its result.
std::mutex g_startMutex;
std::vector<std::string> g_jars;
// Set on the first attempt whether or not it succeeds, and not set back: a failed start is not
// tried again.
bool g_started = false;

// new URLClassLoader(new URL[]{ new File(jar).toURI().toURL(), ... }) as a local reference.
jobject MakeLoader(JNIEnv* env, const std::vector<std::string>& jars) {
    jclass fileClass = env->FindClass("java/io/File");
    jclass uriClass = env->FindClass("java/net/URI");
    jclass urlClass = env->FindClass("java/net/URL");
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    // On failure a Java exception may still be pending; Start prints and clears it.
    if (!fileClass || !uriClass || !urlClass || !loaderClass) return nullptr;
    jmethodID fileInit = env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V");
    jmethodID toUri = env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;");
    jmethodID toUrl = env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;");
    jmethodID loaderInit = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V");
    if (!fileInit || !toUri || !toUrl || !loaderInit) return nullptr;
    jobjectArray urls = env->NewObjectArray(static_cast<jsize>(jars.size()), urlClass, nullptr);
    if (!urls) return nullptr;
    for (size_t i = 0; i < jars.size(); ++i) {
        jstring path = NewJavaString(env, jars[i]);
        if (!path || env->ExceptionCheck()) return nullptr;
        jobject file = env->NewObject(fileClass, fileInit, path);
        if (!file || env->ExceptionCheck()) return nullptr;
        jobject uri = env->CallObjectMethod(file, toUri);
        if (!uri || env->ExceptionCheck()) return nullptr;
        jobject url = env->CallObjectMethod(uri, toUrl);
        if (!url || env->ExceptionCheck()) return nullptr;
        env->SetObjectArrayElement(urls, static_cast<jsize>(i), url);
        // Four references are released on each turn, so the local count does not grow with the
        // number of jars; the array itself keeps the URLs reachable.
        env->DeleteLocalRef(url);
        env->DeleteLocalRef(uri);
        env->DeleteLocalRef(file);
        env->DeleteLocalRef(path);
    }
    return env->NewObject(loaderClass, loaderInit, urls);
}

}  // namespace

JavaRuntime* DesktopJvm::Start(const std::vector<std::string>& jars, const std::vector<std::string>& options,
                               std::string* error) {
    std::lock_guard<std::mutex> lock(g_startMutex);
    JavaRuntime& runtime = CurrentJavaRuntime();
    if (g_started) {
        // The loader's jar list is fixed once made, so each requested jar must match a recorded
        // one as the same string; asking for fewer jars is fine.
        for (const std::string& jar : jars) {
            if (std::find(g_jars.begin(), g_jars.end(), jar) == g_jars.end()) {
                if (error) *error = "the JVM is running without " + jar;
                return nullptr;
            }
        }
        if (!runtime.vm && error) *error = "the JVM did not start";
        return runtime.vm ? &runtime : nullptr;
    }
    g_started = true;
    g_jars = jars;

    // Small and quick to start: the bridge runs a handful of classes.
    std::vector<std::string> all = {"-Xrs", "-Xss1m", "-Xmx64m", "-XX:+UseSerialGC",
                                    "-XX:TieredStopAtLevel=1"};
    all.insert(all.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions(all.size());
    // The options point into the strings of `all`, so it must not grow or change between here and
    // JNI_CreateJavaVM.
    for (size_t i = 0; i < all.size(); ++i) vmOptions[i].optionString = all[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option this JVM does not know makes the creation fail rather than being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint created = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (created != JNI_OK) {
        if (error) *error = "JNI_CreateJavaVM failed with code " + std::to_string(created);
        return nullptr;
    }
    // MakeLoader holds at most ten local references at once (four classes, the array, four for the
    // current jar, then the loader), which fits in 16.
    env->PushLocalFrame(16);
    jobject loader = MakeLoader(env, jars);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    // The loader is a local reference of the frame popped next, so the global one has to be taken
    // first.
    if (loader) runtime.classLoader = env->NewGlobalRef(loader);
    env->PopLocalFrame(nullptr);
    if (!runtime.classLoader) {
        if (error) *error = "the class loader for the jars could not be made";
        return nullptr;
    }
    runtime.vm = vm;
    return &runtime;
}

}  // namespace pinfall

#endif
