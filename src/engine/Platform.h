#pragma once
// What the game knows about the device it runs on, the bridge to the Android application layer, and
// messages that come back from it.
#include <optional>
#include <string>

namespace pinfall {

enum class PlatformKind { Android, Desktop };

struct PlatformInfo {
    PlatformKind kind = PlatformKind::Android;
    std::string applicationIdentifier = "com.nuvix.ovrel";
    bool isAndroid() const { return kind == PlatformKind::Android; }
};

// Opens a web address in the system browser. The address is passed to xdg-open as one argument,
// never through a shell; only http and https addresses are opened.
bool OpenURL(const std::string& url);

// The Android-side bridge: Java classes created by name and their static methods called with one
// optional text argument. Answers come back later through Engine::SendMessage.
class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // True when the class exists on the Android side.
    virtual bool CreateClass(const std::string& className) = 0;
    virtual void CallStatic(const std::string& className, const std::string& method,
                            const std::optional<std::string>& argument) = 0;
};

}  // namespace pinfall
