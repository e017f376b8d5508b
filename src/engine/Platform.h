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

// The device's way of opening a web address in the system browser, installed by the host (SDL's URL
// call on the desktop). The address is handed over as one argument, never through a shell.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the browser was asked to open url.
    virtual bool Open(const std::string& url) = 0;
};

// Opens a web address through the current engine's opener. Only http and https addresses are
// opened; anything else, or a device without an opener, is refused with a warning.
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
