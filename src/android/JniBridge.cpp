/*
 * Carries calls from the game to Java and messages from Java back to the game. Outgoing calls,
 * CreateClass and CallStatic, run at once on the caller's thread and go through caches of classes,
 * constructors and methods. Incoming ones enter through two native functions that find the bridge
 * by a global pointer and queue in its inbox; Drain hands them to the engine after an update. Java
 * exceptions raised by these calls are cleared and logged, so they do not stay pending for the
 * next JNI call.
 */
#include "android/JniBridge.h"

#include <cstdio>

#include "android/JavaStrings.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

namespace {

// The bridge Java's native calls reach; guarded so a Java thread never posts into one being destroyed.
std::mutex g_bridgeMutex;
// Not owned: a bridge puts itself here when constructed and takes itself out when destroyed.
JniBridge* g_bridge = nullptr;
bool g_droppedSaid = false;

// Short class names for the log.
std::string_view ShortName(std::string_view className) {
    auto dot = className.rfind('.');
    return dot == std::string_view::npos ? className : className.substr(dot + 1);
}

// FindClass wants slashes where loadClass wants dots: "java.lang.Object" becomes
// "java/lang/Object".
std::string SlashedName(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

// The local references made between its construction and its end are released together.
class LocalFrame {
public:
    // When the push fails an OutOfMemoryError is pending and there is no frame, so the destructor
    // must not pop one that belongs to a caller.
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// Any number outside 0 to 2 counts as an error, so a level of 7 is still logged.
LogLevel ToLogLevel(jint level) {
    switch (level) {
        case 0:
            return LogLevel::Debug;
        case 1:
            return LogLevel::Info;
        case 2:
            return LogLevel::Warning;
        default:
            return LogLevel::Error;
    }
}

// Runs on whichever thread Java calls from. The strings are converted before the lock is taken, so
// the mutex covers only the pointer check and the post; holding it through Post keeps the
// destructor waiting until the message is in.
void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring objectName, jstring method, jstring text) {
    std::string object = ToUtf8(env, objectName);
    std::string name = ToUtf8(env, method);
    std::string argument = ToUtf8(env, text);
    std::lock_guard<std::mutex> lock(g_bridgeMutex);
    if (g_bridge) {
        g_bridge->Post(std::move(object), std::move(name), std::move(argument));
    } else if (!g_droppedSaid) {
        // Said once: a Java thread still sending after the game closed its bridge would flood stderr.
        g_droppedSaid = true;
        std::fprintf(stderr, "[Java] %s.%s dropped, and any later message: the game has no bridge\n",
                     object.c_str(), name.c_str());
    }
}

void JNICALL NativeLog(JNIEnv* env, jclass, jint level, jstring line) {
    std::string text = ToUtf8(env, line);
    std::lock_guard<std::mutex> lock(g_bridgeMutex);
    if (g_bridge) {
        g_bridge->PostLog(level, std::move(text));
    } else {
        std::fprintf(stderr, "[Java] %s\n", text.c_str());
    }
}

}  // namespace

JniBridge::JniBridge(Engine& engine, JavaVM* vm, jobject classLoader,
                     const std::vector<std::string>& classNames)
    : engine_(engine), vm_(vm), mainThread_(std::this_thread::get_id()) {
    if (JNIEnv* env = vm_ ? Env() : nullptr) {
        LocalFrame frame(env, 8);
        jclass object = env->FindClass("java/lang/Object");
        if (object) toString_ = env->GetMethodID(object, "toString", "()Ljava/lang/String;");
        if (classLoader) {
            jclass loaderClass = env->FindClass("java/lang/ClassLoader");
            if (loaderClass)
                loadClass_ =
                    env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
            // Made only once loadClass_ is known, so Load can test loader_ alone before using
            // both.
            if (loadClass_) loader_ = env->NewGlobalRef(classLoader);
        }
        // Clears whatever a failed lookup above left pending, before the class lookups below make
        // more JNI calls.
        Caught(env, "JniBridge", "start");
        for (const std::string& name : classNames) Class(env, name);
        RegisterNatives(env);
    } else {
        Log::Error("[Java] no JVM: the Android side cannot be reached");
    }
    {
        std::lock_guard<std::mutex> lock(g_bridgeMutex);
        if (g_bridge) Log::Warning("[Java] a second bridge replaces the first");
        g_bridge = this;
    }
    // Done without a JVM as well: the engine still has a bridge, on which CreateClass returns
    // false and CallStatic does nothing.
    engine_.bridge = this;
    hook_ = engine_.AddAfterUpdateHook([this] { Drain(); });
}

JniBridge::~JniBridge() {
    {
        // Comes first: once this lock is released no Java thread can reach the bridge, and the
        // members can go.
        std::lock_guard<std::mutex> lock(g_bridgeMutex);
        // A later bridge may have taken the place; its pointer is left alone, as is the engine's
        // below.
        if (g_bridge == this) g_bridge = nullptr;
    }
    // Only the address is compared, so engine_ is not touched unless it is still the current
    // engine.
    if (Engine::Current() == &engine_) {
        engine_.RemoveAfterUpdateHook(hook_);
        if (engine_.bridge == this) engine_.bridge = nullptr;
    }
    if (JNIEnv* env = vm_ ? Env() : nullptr) {
        for (auto& [name, cls] : classes_)
            if (cls) env->DeleteGlobalRef(cls);
        if (loader_) env->DeleteGlobalRef(loader_);
    }
}

JNIEnv* JniBridge::Env() {
    JNIEnv* env = nullptr;
    const jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED) {
        // The game's main thread stays attached for the life of the process.
#ifdef __ANDROID__
        if (vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) return env;
#else
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
#endif
    }
    Log::Error("[Java] this thread cannot reach the JVM");
    return nullptr;
}

jclass JniBridge::Load(JNIEnv* env, const std::string& className) {
    jclass found = nullptr;
    if (loader_) {
        jstring name = NewJavaString(env, className);
        if (name) found = static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, name));
    } else {
        found = env->FindClass(SlashedName(className).c_str());
    }
    if (Caught(env, className, "class lookup") || !found) return nullptr;
    // A global reference, because the local one ends with the caller's frame while the class stays
    // cached until the bridge is destroyed.
    return static_cast<jclass>(env->NewGlobalRef(found));
}

// A missing class is cached as null, so it is looked up and reported once and later calls return
// null quietly. The bridge owns the reference returned.
jclass JniBridge::Class(JNIEnv* env, const std::string& className) {
    auto it = classes_.find(className);
    if (it != classes_.end()) return it->second;
    LocalFrame frame(env, 4);
    jclass cls = Load(env, className);
    if (!cls) Log::Warning("[Java] class {} not found", className);
    classes_.emplace(className, cls);
    return cls;
}

// Tries the form that takes a String first, then the one without arguments, and caches the
// outcome, including finding neither. The warnings are outside the cached part and so repeat on
// each call. The class pointer can serve as a key because classes_ holds one global reference per
// name.
std::optional<JniBridge::Method> JniBridge::StaticMethod(JNIEnv* env, jclass cls,
                                                         const std::string& className,
                                                         const std::string& method, bool hasArgument) {
    auto key = std::make_pair(cls, method);
    auto it = methods_.find(key);
    if (it == methods_.end()) {
        std::optional<Method> found;
        jmethodID id = env->GetStaticMethodID(cls, method.c_str(), "(Ljava/lang/String;)V");
        if (env->ExceptionCheck()) {
            env->ExceptionClear();  // NoSuchMethodError: it may take no text instead
            id = env->GetStaticMethodID(cls, method.c_str(), "()V");
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                id = nullptr;
            }
            if (id) found = Method{id, false};
        } else if (id) {
            found = Method{id, true};
        }
        it = methods_.emplace(key, found).first;
    }
    if (!it->second) {
        Log::Warning("[Java] {} has no static method {}(String) or {}()", ShortName(className), method,
                     method);
    } else if (hasArgument && !it->second->takesText) {
        Log::Warning("[Java] {}.{} takes no text; called without it", ShortName(className), method);
    }
    return it->second;
}

// Returns true if an exception was pending, after clearing and logging it. It must be cleared
// before toString is called, since JNI forbids most calls while one is pending; if toString throws
// as well, that second exception is dropped and the placeholder text is logged.
bool JniBridge::Caught(JNIEnv* env, std::string_view className, std::string_view method) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(no description)";
    if (thrown && toString_) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString_));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (described) {
            text = ToUtf8(env, described);
            env->DeleteLocalRef(described);
        }
    }
    if (thrown) env->DeleteLocalRef(thrown);
    Log::Warning("[Java] {}.{} threw {}", ShortName(className), method, text);
    return true;
}

bool JniBridge::CreateClass(const std::string& className) {
    JNIEnv* env = vm_ ? Env() : nullptr;
    if (!env) return false;
    LocalFrame frame(env, 4);
    if (!frame.pushed()) {
        // Clears the exception left by the failed push, which would otherwise stay pending after
        // the return.
        Caught(env, className, "<init>");
        return false;
    }
    jclass cls = Class(env, className);
    if (!cls) return false;
    auto ctor = constructors_.find(cls);
    if (ctor == constructors_.end()) {
        jmethodID id = env->GetMethodID(cls, "<init>", "()V");
        if (Caught(env, className, "<init>")) id = nullptr;
        // A null id is stored too, so a class without this constructor is searched only once.
        ctor = constructors_.emplace(cls, id).first;
    }
    if (!ctor->second) {
        Log::Warning("[Java] {} has no public constructor without arguments", ShortName(className));
        return false;
    }
    // The bridge keeps no reference to the instance: the local one ends with the frame, and the
    // object lives on only if Java code holds it.
    jobject instance = env->NewObject(cls, ctor->second);
    if (Caught(env, className, "<init>")) return false;
    return instance != nullptr;
}

void JniBridge::CallStatic(const std::string& className, const std::string& method,
                           const std::optional<std::string>& argument) {
    JNIEnv* env = vm_ ? Env() : nullptr;
    if (!env) return;
    LocalFrame frame(env, 4);
    if (!frame.pushed()) {
        Caught(env, className, method);
        return;
    }
    jclass cls = Class(env, className);
    if (!cls) return;
    auto target = StaticMethod(env, cls, className, method, argument.has_value());
    if (!target) return;
    // The method's form decides the call: one without parameters is called even when an argument
    // was given, and one that takes text gets null when none was.
    if (!target->takesText) {
        env->CallStaticVoidMethod(cls, target->id);
    } else {
        jstring text = nullptr;
        if (argument) {
            text = NewJavaString(env, *argument);
            if (!text) {
                // Caught is false when no exception is pending, which leaves the length limit as
                // the reason for the null.
                if (!Caught(env, className, method))
                    Log::Warning("[Java] {}.{}: the text is too long for Java", ShortName(className), method);
                return;
            }
        }
        env->CallStaticVoidMethod(cls, target->id, text);
    }
    Caught(env, className, method);
}

void JniBridge::RegisterNatives(JNIEnv* env) {
    // Also puts the class in the cache. Without it outgoing calls to other classes still work.
    jclass messenger = Class(env, MESSENGER_CLASS);
    if (!messenger) {
        Log::Error("[Java] {} is missing: nothing can come back from the Android side", MESSENGER_CLASS);
        return;
    }
    // JNI's table predates const.
    JNINativeMethod natives[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&NativeSendMessage)},
        {const_cast<char*>("log"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&NativeLog)},
    };
    // The count must match the table, and each signature the parameters of its function after env
    // and the class.
    if (env->RegisterNatives(messenger, natives, 2) != JNI_OK)
        Caught(env, MESSENGER_CLASS, "RegisterNatives");
}

// Messages and log lines share one queue, so Drain handles them in the order they were posted.
void JniBridge::Post(std::string objectName, std::string method, std::string text) {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    inbox_.push_back({false, 0, std::move(objectName), std::move(method), std::move(text)});
}

void JniBridge::PostLog(int level, std::string line) {
    line.insert(0, "[Java] ");
    // On the thread that built the bridge the line is written at once; from other threads it waits
    // for Drain, so Log is called here only from that thread.
    if (std::this_thread::get_id() == mainThread_) {
        Log::Write(ToLogLevel(level), line);
        return;
    }
    std::lock_guard<std::mutex> lock(inboxMutex_);
    inbox_.push_back({true, level, {}, {}, std::move(line)});
}

void JniBridge::Drain() {
    std::vector<Inbound> batch;
    {
        std::lock_guard<std::mutex> lock(inboxMutex_);
        // Swapping empties the inbox and frees the lock before any message is delivered. A handler
        // may call Java, which may post again on this same thread; with the lock still held that
        // would deadlock. Such a new message waits for the next Drain.
        batch.swap(inbox_);
    }
    for (Inbound& in : batch) {
        if (in.isLog) {
            Log::Write(ToLogLevel(in.level), in.text);
        } else {
            engine_.SendMessage(in.objectName, in.method, in.text);
        }
    }
}

}  // namespace pinfall
