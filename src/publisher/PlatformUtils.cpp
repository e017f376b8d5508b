/*
 * Five store tests share one path: each passes its suffix to CurrentEndsWith, which fetches the
 * engine's platform and leaves the decision to IsAppWithSuffix.
 */
#include "publisher/PlatformUtils.h"

#include "engine/Engine.h"

namespace pinfall {

namespace {

bool CurrentEndsWith(std::string_view suffix) {
    const Engine* engine = Engine::Current();
    return engine && PlatformUtils::IsAppWithSuffix(engine->platform, suffix);
}

}  // namespace

bool PlatformUtils::IsAppWithSuffix(const PlatformInfo& platform, std::string_view suffix) {
    // The comparison is case-sensitive, and the dot in a suffix makes it match a whole last
    // segment: "a.b.mi" passes for ".mi", "a.bmi" does not.
    return platform.isAndroid() && std::string_view(platform.applicationIdentifier).ends_with(suffix);
}

bool PlatformUtils::IsHuaWeiApp() {
    return CurrentEndsWith(HUAWEI_SUFFIX);
}
bool PlatformUtils::IsXiaoMiApp() {
    return CurrentEndsWith(XIAOMI_SUFFIX);
}
bool PlatformUtils::IsOppoApp() {
    return CurrentEndsWith(OPPO_SUFFIX);
}
bool PlatformUtils::IsVivoApp() {
    return CurrentEndsWith(VIVO_SUFFIX);
}
bool PlatformUtils::IsHonorApp() {
    return CurrentEndsWith(HONOR_SUFFIX);
}

}  // namespace pinfall
