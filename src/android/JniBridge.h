#pragma once
// The Android-side bridge over JNI: the JavaBridge the phone runs, and the desktop host with
// --bridge jvm. It is the game's only JNI user.
//
// Classes are found once, through the application's class loader, and held as global references:
// a thread the JVM did not start (or one attached later) sees only the system classes with FindClass,
// so looking a class up by name at call time would fail there. Static methods are called with a Java
// string made from UTF-16 (see Utf16.h); the local references of a call live in a local frame of
// their own, so a loop of calls leaves the thread's reference table as it found it. A Java exception
// that escapes a call is logged with its message and cleared, and the call counts as not made.
//
// Java code reaches the game through com.nuvix.ovrel.GameMessenger, whose native methods are bound
// here: sendMessage(objectName, method, text) and log(level, line) may be called from any Java
// thread. Both are queued and handed to the main loop in the engine's after-update hook: messages go
// on through Engine::SendMessage (delivered at the start of the next frame), log lines from other
// threads are written there too; log lines from the main thread are written at once.
//
// One bridge lives at a time. Construct it on the game's main thread after the engine, destroy it
// before the engine; it installs itself as the engine's bridge.
#include <jni.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Platform.h"

namespace pinfall {

class Engine;

class JniBridge : public JavaBridge {
public:
    // The Java class whose native methods carry messages and log lines back.
    static constexpr const char* MESSENGER_CLASS = "com.nuvix.ovrel.GameMessenger";

    // vm: the running JVM. classLoader: the application's class loader (a local or global
    // reference; the bridge keeps its own), or null to look classes up with FindClass on the
    // constructing thread. classNames: the classes to find now (dotted names); others are looked up
    // when first used, through the same loader.
    JniBridge(Engine& engine, JavaVM* vm, jobject classLoader, const std::vector<std::string>& classNames);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    // Creates an instance of the class through its public constructor without arguments; false (logged)
    // when the class is missing or the constructor threw.
    bool CreateClass(const std::string& className) override;
    // Calls the static method taking one String (null when there is no argument); a method listed
    // without an argument may instead take none. A missing method is logged.
    void CallStatic(const std::string& className, const std::string& method,
                    const std::optional<std::string>& argument) override;

    // Hands what Java threads queued to the main loop now (the engine hook does this every frame).
    void Drain();

    // What Java sent, from any thread (the native methods of GameMessenger call these).
    void Post(std::string objectName, std::string method, std::string text);
    void PostLog(int level, std::string line);

private:
    struct Method {
        jmethodID id = nullptr;
        bool takesText = false;
    };
    JNIEnv* Env();
    // The class as a global reference; null (logged once) when it cannot be found.
    jclass Class(JNIEnv* env, const std::string& className);
    jclass Load(JNIEnv* env, const std::string& className);
    std::optional<Method> StaticMethod(JNIEnv* env, jclass cls, const std::string& className,
                                       const std::string& method, bool hasArgument);
    // Logs and clears a pending exception; true when there was one.
    bool Caught(JNIEnv* env, std::string_view className, std::string_view method);
    void RegisterNatives(JNIEnv* env);

    Engine& engine_;
    JavaVM* vm_;
    std::thread::id mainThread_;
    int hook_ = 0;
    jobject loader_ = nullptr;  // global
    jmethodID loadClass_ = nullptr;
    jmethodID toString_ = nullptr;
    std::map<std::string, jclass> classes_;  // global references; null: not found (said once)
    std::map<std::pair<jclass, std::string>, std::optional<Method>> methods_;
    std::map<jclass, jmethodID> constructors_;

    struct Inbound {
        bool isLog = false;
        int level = 0;
        std::string objectName, method, text;
    };
    std::mutex inboxMutex_;
    std::vector<Inbound> inbox_;
};

// The JVM the bridge runs in: on Android the one handed to JNI_OnLoad, with the application's class
// loader taken from a class of the package while the library loads; on the desktop the one
// DesktopJvm started. Null before either.
struct JavaRuntime {
    JavaVM* vm = nullptr;
    jobject classLoader = nullptr;  // global reference
};
JavaRuntime& CurrentJavaRuntime();

}  // namespace pinfall
