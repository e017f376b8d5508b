// One contract for the Android side, held by both sides the game can run with: the simulated one of
// the desktop host (C++) and the real one (the game's Java classes in a JVM, over the JNI bridge).
// Each case calls the bridge as the publisher facades do and reads what comes back to the scene
// objects "ChannelSDK" and "AdSDK".
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jvmti.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "android/JniBridge.h"
#include "app/JvmDevice.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "publisher/AdSDK.h"
#include "publisher/AndroidAdSDK.h"
#include "publisher/AndroidChannelSDK.h"
#include "publisher/ChannelSDK.h"
#include "publisher/SimulatedAdScreen.h"
#include "publisher/SimulatedAndroidBridge.h"

namespace pinfall {
namespace {

constexpr const char* CHANNEL = AndroidChannelSDK::CLASS_NAME;
constexpr const char* ADS = AndroidAdSDK::CLASS_NAME;
constexpr const char* PROBE = "com.nuvix.ovrel.probe.BridgeProbe";

enum class SideKind { Simulated, Jvm };

std::string Name(const ::testing::TestParamInfo<SideKind>& info) {
    return info.param == SideKind::Simulated ? "Simulated" : "Jvm";
}

// What one scene object heard, and on which thread.
struct Report {
    std::string method, text;
    std::thread::id thread;
    bool operator==(const Report& o) const { return method == o.method && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const Report& h) {
    return os << h.method << "(" << h.text << ")";
}

struct Recorder : Component {
    std::vector<Report> heard;
    bool OnMessage(std::string_view method, std::string_view text) override {
        heard.push_back({std::string(method), std::string(text), std::this_thread::get_id()});
        return true;
    }
};

// The local references the current thread holds, counted by the JVM's tool interface: every JNI
// local root of the heap whose thread is tagged as this one.
int LocalReferencesOfThisThread(JavaVM* vm) {
    jvmtiEnv* jvmti = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK) return -1;
    jvmtiCapabilities caps{};
    caps.can_tag_objects = 1;
    if (jvmti->AddCapabilities(&caps) != JVMTI_ERROR_NONE) return -1;
    jthread self = nullptr;
    if (jvmti->GetCurrentThread(&self) != JVMTI_ERROR_NONE) return -1;
    constexpr jlong TAG = 37;
    jvmti->SetTag(self, TAG);
    JNIEnv* env = nullptr;
    vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    env->DeleteLocalRef(self);
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info,
                                           jlong, jlong, jlong, jlong*, jlong*, jint, void* count) -> jint {
        if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info->jni_local.thread_tag == TAG)
            ++*static_cast<int*>(count);
        return 0;  // roots only: nothing below them is visited
    };
    int count = 0;
    if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) return -1;
    return count;
}

// One side of the contract: the bridge, and what the Android side can do of its own accord.
class Side {
public:
    virtual ~Side() = default;
    virtual JavaBridge& bridge() = 0;
    // The Android side sends the message count times from a thread of its own, after delayMs.
    virtual void SendFromAndroidThread(const std::string& object, const std::string& method,
                                       const std::string& text, int count, int delayMs) = 0;
    // The local references the game's thread holds in the JVM; none on a side without a JVM.
    virtual std::optional<int> LocalReferences() { return std::nullopt; }
};

class SimulatedSide : public Side {
public:
    SimulatedSide(Engine& engine, const SimulatedDeviceOptions& options)
        : engine_(engine), bridge_(engine, options) {}
    ~SimulatedSide() override {
        for (auto& t : threads_) t.join();
    }
    JavaBridge& bridge() override { return bridge_; }
    void SendFromAndroidThread(const std::string& object, const std::string& method, const std::string& text,
                               int count, int delayMs) override {
        threads_.emplace_back([this, object, method, text, count, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            for (int i = 0; i < count; ++i) engine_.SendMessage(object, method, text);
        });
    }

private:
    Engine& engine_;
    SimulatedAndroidBridge bridge_;
    std::vector<std::thread> threads_;
};

class JvmSide : public Side {
public:
    JvmSide(Engine& engine, const SimulatedDeviceOptions& options) {
        JvmDeviceSetup setup;
        setup.extraJars = {PINFALL_PROBE_JAR};
        // The JVM checks every JNI call on the way (and prints what it finds to stdout).
        setup.jvmOptions = {"-Xcheck:jni"};
        bridge_ = StartJvmDevice(engine, options, setup);
    }
    bool started() const { return bridge_ != nullptr; }
    JavaBridge& bridge() override { return *bridge_; }
    void SendFromAndroidThread(const std::string& object, const std::string& method, const std::string& text,
                               int count, int delayMs) override {
        nlohmann::json request = {
            {"object", object}, {"method", method}, {"text", text}, {"count", count}, {"delayMs", delayMs}};
        ASSERT_TRUE(bridge_->CreateClass(PROBE));
        bridge_->CallStatic(PROBE, "sendFromThread", request.dump());
    }
    std::optional<int> LocalReferences() override {
        return LocalReferencesOfThisThread(CurrentJavaRuntime().vm);
    }

private:
    std::shared_ptr<JniBridge> bridge_;
};

class BridgeContract : public ::testing::TestWithParam<SideKind> {
protected:
    void SetUp() override {
        channel = GameObject::Create(CHANNEL_SDK_OBJECT_NAME)->AddComponent<Recorder>();
        ads = GameObject::Create(AD_SDK_OBJECT_NAME)->AddComponent<Recorder>();
    }
    void TearDown() override { side.reset(); }

    // Starts the side with the device's options; answers come quickly so the cases stay short.
    void Start(SimulatedLogin login, SimulatedAds adsMode = SimulatedAds::Watch) {
        SimulatedDeviceOptions o;
        o.package = "com.nuvix.ovrel.mi";
        o.login = login;
        o.ads = adsMode;
        o.loginDelaySeconds = 0.05f;
        o.videoSeconds = 0.2f;
        o.pacedInterstitials = false;
        if (GetParam() == SideKind::Simulated) {
            side = std::make_unique<SimulatedSide>(engine, o);
        } else {
            auto jvm = std::make_unique<JvmSide>(engine, o);
            ASSERT_TRUE(jvm->started());
            side = std::move(jvm);
        }
    }

    // A call as the facades make it: an instance, then the static method.
    void Call(const char* cls, const char* method, std::optional<std::string> argument) {
        ASSERT_TRUE(side->bridge().CreateClass(cls));
        side->bridge().CallStatic(cls, method, argument);
    }

    // Runs frames until done() holds; false after 10 s of wall time. Both sides' answers take
    // moments: the simulated one's in game time, the JVM's on the wall clock.
    bool RunUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            engine.Frame(1.0f / 60.0f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Runs frames for a while longer (for what must not come).
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool Heard(Recorder* r, size_t n) {
        return RunUntil([r, n] { return r->heard.size() >= n; });
    }
    // The close button of the advert panel on screen, in the screen pixels taps are fed in.
    static std::optional<Vec2> PanelCloseButton() {
        GameObject* panel = GameObject::Find(SimulatedAdScreen::OBJECT_NAME);
        if (!panel) return std::nullopt;
        auto* screen = panel->GetComponent<SimulatedAdScreen>();
        auto* canvas = panel->GetComponent<Canvas>();
        if (!screen || !canvas || !screen->closeButton()) return std::nullopt;
        return canvas->WorldToScreen(
            screen->closeButton()->gameObject()->GetComponent<RectTransform>()->WorldCenter());
    }
    void Tap(Vec2 point) {
        engine.input.FeedPoint(point);
        engine.input.FeedPress();
        engine.Frame(1.0f / 60.0f);
        engine.input.FeedRelease();
        engine.Frame(1.0f / 60.0f);
    }

    Engine engine;
    LogCapture log;
    Recorder* channel = nullptr;
    Recorder* ads = nullptr;
    std::unique_ptr<Side> side;
};

TEST_P(BridgeContract, EveryLoginIsAnsweredOnceWithSuccessOrItsFailure) {
    const Report success{"OnLoginSuccess", "", {}};
    const Report failed{"OnLoginFailure", "simulated login failure", {}};
    const Report notAnObject{"OnLoginFailure", "the login parameters are not a JSON object", {}};
    struct Case {
        SimulatedLogin login;
        std::optional<std::string> params;
        std::vector<Report> twoInits;
    } cases[] = {
        {SimulatedLogin::Ok, std::nullopt, {success, success}},
        {SimulatedLogin::Ok, R"({"appSecret":"s"})", {success, success}},
        // The retry button's path: the first fails, the retry succeeds.
        {SimulatedLogin::FailOnce, std::nullopt, {failed, success}},
        {SimulatedLogin::Fail, std::nullopt, {failed, failed}},
        {SimulatedLogin::Ok, "not json", {notAnObject, notAnObject}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << ToString(c.login) << " " << c.params.value_or("null"));
        Start(c.login);
        channel->heard.clear();
        for (size_t i = 0; i < c.twoInits.size(); ++i) {
            Call(CHANNEL, AndroidChannelSDK::INIT, c.params);
            ASSERT_TRUE(Heard(channel, i + 1));
        }
        Settle();
        EXPECT_EQ(channel->heard, c.twoInits);
        side.reset();
    }
}

TEST_P(BridgeContract, EveryRewardedVideoEndsWithExactlyOneCloseReport) {
    // The game numbers its show calls; the number comes back with the close report.
    const std::string placement = R"({"posId":"mi-reward","requestId":7})";
    struct Case {
        SimulatedAds mode;
        std::string request;
        std::vector<Report> reports;
        bool closeEarly = false;
    } cases[] = {
        {SimulatedAds::Watch,
         placement,
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadSuccess", "", {}},
          {"OnRewardAdClose", R"({"isEnded":true,"tag":"simulated","requestId":7})", {}}}},
        {SimulatedAds::Skip,
         placement,
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadSuccess", "", {}},
          {"OnRewardAdClose", R"({"isEnded":false,"tag":"simulated","requestId":7})", {}}}},
        {SimulatedAds::NoFill,
         placement,
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadFailure", "no fill", {}},
          {"OnRewardAdClose", R"({"isEnded":false,"tag":"no-fill","requestId":7})", {}}}},
        {SimulatedAds::Watch,
         R"({"posId":"mi-reward"})",
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadSuccess", "", {}},
          {"OnRewardAdClose", R"({"isEnded":true,"tag":"simulated"})", {}}}},
        // The panel's countdown runs out, or its close button is tapped first.
        {SimulatedAds::Ask,
         placement,
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadSuccess", "", {}},
          {"OnRewardAdClose", R"({"isEnded":true,"tag":"simulated","requestId":7})", {}}}},
        {SimulatedAds::Ask,
         placement,
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadSuccess", "", {}},
          {"OnRewardAdClose", R"({"isEnded":false,"tag":"simulated","requestId":7})", {}}},
         true},
        // A build of no store asks with a null placement; it still gets its video.
        {SimulatedAds::Watch,
         R"({"posId":null,"requestId":8})",
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadSuccess", "", {}},
          {"OnRewardAdClose", R"({"isEnded":true,"tag":"simulated","requestId":8})", {}}}},
        {SimulatedAds::Watch,
         R"({"requestId":9})",
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadFailure", "the request is not a placement record", {}},
          {"OnRewardAdClose", R"({"isEnded":false,"tag":"bad-request","requestId":9})", {}}}},
        {SimulatedAds::Watch,
         "[1,2]",
         {{"OnRewardAdLoading", "", {}},
          {"OnRewardAdLoadFailure", "the request is not a placement record", {}},
          {"OnRewardAdClose", R"({"isEnded":false,"tag":"bad-request"})", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << ToString(c.mode) << " " << c.request);
        Start(SimulatedLogin::Ok, c.mode);
        ads->heard.clear();
        Call(ADS, AndroidAdSDK::INIT, R"({"mediaId":"m"})");
        Call(ADS, AndroidAdSDK::PRELOAD_REWARD_AD, c.request);
        Call(ADS, AndroidAdSDK::SHOW_REWARD_AD, c.request);
        if (c.closeEarly) {
            ASSERT_TRUE(RunUntil([] { return PanelCloseButton().has_value(); }));
            Tap(*PanelCloseButton());
        }
        ASSERT_TRUE(Heard(ads, c.reports.size()));
        Settle();
        EXPECT_EQ(ads->heard, c.reports);
        // Interstitials report nothing, whatever becomes of them.
        Call(ADS, AndroidAdSDK::PRELOAD_INTERSTITIAL_AD, R"({"posId":"mi-inter"})");
        Call(ADS, AndroidAdSDK::SHOW_INTERSTITIAL_AD, R"({"posId":"mi-inter"})");
        Settle();
        EXPECT_TRUE(RunUntil([] { return !GameObject::Find(SimulatedAdScreen::OBJECT_NAME); }));
        EXPECT_EQ(ads->heard.size(), c.reports.size());
        side.reset();
    }
}

// The game's facade never asks twice at once; the Android side still answers a second request while
// a video plays with a failure and a close of its own, and the first video keeps its close.
TEST_P(BridgeContract, ASecondVideoWhileOneShowsGetsItsOwnFailureAndClose) {
    Start(SimulatedLogin::Ok, SimulatedAds::Ask);
    Call(ADS, AndroidAdSDK::SHOW_REWARD_AD, R"({"posId":"mi-reward","requestId":1})");
    ASSERT_TRUE(RunUntil([] { return PanelCloseButton().has_value(); }));
    Call(ADS, AndroidAdSDK::SHOW_REWARD_AD, R"({"posId":"mi-reward","requestId":2})");
    ASSERT_TRUE(Heard(ads, 6));
    Settle();
    EXPECT_EQ(ads->heard,
              (std::vector<Report>{
                  {"OnRewardAdLoading", "", {}},
                  {"OnRewardAdLoadSuccess", "", {}},
                  {"OnRewardAdLoading", "", {}},
                  {"OnRewardAdLoadFailure", "an advert is already showing", {}},
                  {"OnRewardAdClose", R"({"isEnded":false,"tag":"busy","requestId":2})", {}},
                  {"OnRewardAdClose", R"({"isEnded":true,"tag":"simulated","requestId":1})", {}}}));
}

// Reports come when the Android side sends them: twice, long after the call, or after the game has
// stopped listening. Each arrives once, in order; one for an object that is gone is dropped with a
// warning, and one after the bridge is gone reaches nothing.
TEST_P(BridgeContract, ReportsRepeatedOrLateArriveEachOnceInOrder) {
    Start(SimulatedLogin::Ok);
    const std::string ended = R"({"isEnded":true,"tag":"late"})";
    side->SendFromAndroidThread(AD_SDK_OBJECT_NAME, "OnRewardAdClose", ended, 2, 0);
    ASSERT_TRUE(Heard(ads, 2));
    // Many frames after the call that caused it.
    side->SendFromAndroidThread(AD_SDK_OBJECT_NAME, "OnRewardAdLoadFailure", "late", 1, 300);
    ASSERT_TRUE(Heard(ads, 3));
    Settle();
    EXPECT_EQ(ads->heard, (std::vector<Report>{{"OnRewardAdClose", ended, {}},
                                               {"OnRewardAdClose", ended, {}},
                                               {"OnRewardAdLoadFailure", "late", {}}}));

    GameObject::DestroyImmediate(channel->gameObject());
    side->SendFromAndroidThread(CHANNEL_SDK_OBJECT_NAME, "OnLoginSuccess", "", 1, 0);
    EXPECT_TRUE(RunUntil([this] { return log.Contains("no active object named \"ChannelSDK\""); }));

    // Still sending while the game shuts its bridge: nothing may reach the bridge once it is gone.
    side->SendFromAndroidThread(AD_SDK_OBJECT_NAME, "OnRewardAdLoading", "", 2000, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    side.reset();
    // Long enough for the sender to finish (and for a sanitizer to finish its report on that thread).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Settle();
}

TEST_P(BridgeContract, TextsKeepChineseEmojiAndNulBothWays) {
    Start(SimulatedLogin::Ok);
    // A character outside the Basic Multilingual Plane is where modified UTF-8 and UTF-8 part.
    const std::string placement = R"({"posId":"奖励视频🎁-é"})";
    Call(ADS, AndroidAdSDK::PRELOAD_REWARD_AD, placement);
    Settle();
    EXPECT_TRUE(log.Contains(placement)) << "the side did not log the placement as sent";

    const std::string text = std::string("登录失败 😀 ") + '\0' + " 𠀀";
    side->SendFromAndroidThread(CHANNEL_SDK_OBJECT_NAME, "OnLoginFailure", text, 1, 0);
    ASSERT_TRUE(Heard(channel, 1));
    EXPECT_EQ(channel->heard[0].text, text);
}

TEST_P(BridgeContract, HundredThousandCallsLeaveTheLocalReferenceTableAsItWas) {
    Start(SimulatedLogin::Ok);
    const std::optional<int> before = side->LocalReferences();
    const std::string placement = R"({"posId":"mi-reward"})";
    for (int i = 0; i < 100000; ++i) {
        ASSERT_TRUE(side->bridge().CreateClass(ADS));
        side->bridge().CallStatic(ADS, AndroidAdSDK::PRELOAD_REWARD_AD, placement);
    }
    if (before) {
        ASSERT_GE(*before, 0) << "the JVM's tool interface cannot count local references";
        EXPECT_EQ(side->LocalReferences(), before);
    }
    // And the side still answers.
    Call(CHANNEL, AndroidChannelSDK::INIT, std::nullopt);
    ASSERT_TRUE(Heard(channel, 1));
    EXPECT_EQ(channel->heard[0].method, "OnLoginSuccess");
}

// A failure inside the Android side is logged with what it said, leaves nothing pending, and the
// next call goes through.
TEST_P(BridgeContract, AFailingCallIsLoggedAndTheNextOneWorks) {
    struct Case {
        const char* cls;
        const char* method;
        const char* logged;
        bool jvmOnly;
    } cases[] = {
        {ADS, "noSuchMethod", "noSuchMethod", false},
        {PROBE, "raise", "java.lang.IllegalStateException: 出错了 💥", true},
    };
    for (const Case& c : cases) {
        if (c.jvmOnly && GetParam() != SideKind::Jvm) continue;
        SCOPED_TRACE(c.method);
        Start(SimulatedLogin::Ok);
        channel->heard.clear();
        log.Clear();
        Call(c.cls, c.method, "出错了 💥");
        EXPECT_TRUE(log.Contains(c.logged, LogLevel::Warning));
        Call(CHANNEL, AndroidChannelSDK::INIT, std::nullopt);
        ASSERT_TRUE(Heard(channel, 1));
        EXPECT_EQ(channel->heard[0].method, "OnLoginSuccess");
        side.reset();
    }
}

TEST_P(BridgeContract, MessagesFromAnAndroidThreadArriveOnTheMainLoop) {
    Start(SimulatedLogin::Ok);
    const std::thread::id mainThread = std::this_thread::get_id();
    side->SendFromAndroidThread(AD_SDK_OBJECT_NAME, "OnRewardAdLoading", "", 200, 0);
    side->SendFromAndroidThread(AD_SDK_OBJECT_NAME, "OnRewardAdLoadSuccess", "", 200, 0);
    // Nothing is handed over outside a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ads->heard.empty());
    ASSERT_TRUE(Heard(ads, 400));
    Settle();
    EXPECT_EQ(ads->heard.size(), 400u);
    int loading = 0;
    for (const Report& h : ads->heard) {
        EXPECT_EQ(h.thread, mainThread) << h;
        loading += h.method == "OnRewardAdLoading";
    }
    EXPECT_EQ(loading, 200);
}

TEST_P(BridgeContract, AClassIsFoundByNameOrReportedMissing) {
    Start(SimulatedLogin::Ok);
    EXPECT_FALSE(side->bridge().CreateClass("com.nuvix.ovrel.NoSuchBridge"));
    EXPECT_TRUE(log.Contains("NoSuchBridge", LogLevel::Warning));
    EXPECT_TRUE(side->bridge().CreateClass(CHANNEL));
    EXPECT_TRUE(side->bridge().CreateClass(ADS));
    Call(CHANNEL, AndroidChannelSDK::INIT, std::nullopt);
    ASSERT_TRUE(Heard(channel, 1));
}

INSTANTIATE_TEST_SUITE_P(Sides, BridgeContract, ::testing::Values(SideKind::Simulated, SideKind::Jvm), Name);

// The phone's way in: Java loads the game's library from a class of the app and the JVM calls
// JNI_OnLoad there, which keeps the JVM and the app's class loader (not the system one, which cannot
// see the game's classes); a bridge made from them reaches the Java side.
TEST(AndroidEntry, JniOnLoadKeepsTheJvmAndTheApplicationsClassLoader) {
    Engine engine;
    auto* channel = GameObject::Create(CHANNEL_SDK_OBJECT_NAME)->AddComponent<Recorder>();
    SimulatedDeviceOptions options;
    options.loginDelaySeconds = 0;
    JvmSide jvm(engine, options);
    ASSERT_TRUE(jvm.started());
    ASSERT_TRUE(jvm.bridge().CreateClass(PROBE));
    jvm.bridge().CallStatic(PROBE, "load", std::string(PINFALL_ONLOAD_LIBRARY));
    void* library = dlopen(PINFALL_ONLOAD_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "Java did not load the library";
    auto loaded = reinterpret_cast<JavaRuntime* (*)()>(dlsym(library, "PinfallLoadedRuntime"));
    ASSERT_NE(loaded, nullptr);
    JavaRuntime* runtime = loaded();
    ASSERT_NE(runtime, &CurrentJavaRuntime()) << "the library should keep a runtime of its own";
    EXPECT_EQ(runtime->vm, CurrentJavaRuntime().vm);
    ASSERT_NE(runtime->classLoader, nullptr);
    JNIEnv* env = nullptr;
    ASSERT_EQ(runtime->vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    EXPECT_TRUE(env->IsSameObject(runtime->classLoader, CurrentJavaRuntime().classLoader));

    // The phone's bridge, as the game's main makes it there (it takes over from the desktop's).
    JniBridge bridge(engine, runtime->vm, runtime->classLoader, {CHANNEL});
    ASSERT_TRUE(bridge.CreateClass(CHANNEL));
    bridge.CallStatic(CHANNEL, AndroidChannelSDK::INIT, std::nullopt);
    for (int i = 0; i < 3 && channel->heard.empty(); ++i) engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(channel->heard.size(), 1u);
    EXPECT_EQ(channel->heard[0].method, "OnLoginSuccess");
    dlclose(library);
}

}  // namespace
}  // namespace pinfall
