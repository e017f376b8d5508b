#pragma once
// Which app store (channel) the game was installed from, told by the suffix of the application
// identifier. Every test is false off Android.
#include <string_view>

#include "engine/Platform.h"

namespace pinfall {

class PlatformUtils {
public:
    static constexpr std::string_view HUAWEI_SUFFIX = ".huawei";
    static constexpr std::string_view XIAOMI_SUFFIX = ".mi";
    static constexpr std::string_view OPPO_SUFFIX = ".nearme.gamecenter";
    static constexpr std::string_view VIVO_SUFFIX = ".vivo";
    static constexpr std::string_view HONOR_SUFFIX = ".honor";

    // Read the platform of the current engine (all false without one).
    static bool IsHuaWeiApp();
    static bool IsXiaoMiApp();
    static bool IsOppoApp();
    static bool IsVivoApp();
    static bool IsHonorApp();

    // True when the platform is Android and its application identifier ends with suffix.
    static bool IsAppWithSuffix(const PlatformInfo& platform, std::string_view suffix);
};

}  // namespace pinfall
