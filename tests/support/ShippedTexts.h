#pragma once
// The string tables as shipped in content/texts, installed on a test's object so the pages it builds
// show their texts (without the service a label shows its id).
#include <filesystem>

#include "engine/Object.h"
#include "framework/text/Localization.h"

namespace pinfall {

inline Localization* InstallShippedTexts(GameObject* host, Language language) {
    return host->AddComponent<Localization>(
        LoadStringTables((std::filesystem::path(PINFALL_CONTENT_DIR) / "texts").string()),
        LanguageChoice{"", language});
}

}  // namespace pinfall
