/*
 * Turns JSON text into a PublisherConfig or throws. LoadPublisherConfig reads the whole file and
 * passes its text to ReadPublisherConfig, which parses it, checks the top-level keys and has
 * ReadRecord fill one record after another through pointers into the result. The first problem
 * ends the read with an exception, so the caller never receives a half-filled config. Absent keys
 * are accepted while unknown ones are refused, so a misspelt key is reported instead of quietly
 * leaving a field empty.
 */
#include "publisher/PublisherConfig.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace pinfall {

namespace {

using nlohmann::json;
using Field = std::pair<const char*, std::string*>;

// An empty path drops the middle part: "f" with "cannot open file" gives "f: cannot open file",
// while the path "/oppoParams" gives "f: /oppoParams: expected an object".
std::string Describe(const std::string& file, const std::string& path, const std::string& problem) {
    return path.empty() ? fmt::format("{}: {}", file, problem)
                        : fmt::format("{}: {}: {}", file, path, problem);
}

// Reads one record: every key must be one of the fields and hold text.
void ReadRecord(const json& root, const char* key, std::initializer_list<Field> fields,
                const std::string& file) {
    auto it = root.find(key);
    // An absent record keeps its empty strings, but a key that holds null goes on to the object
    // check and throws.
    if (it == root.end()) return;
    const std::string path = fmt::format("/{}", key);
    if (!it->is_object()) throw PublisherConfigError(file, path, "expected an object");
    for (const auto& item : it->items()) {
        // Stays null when no field has this name, which is how an unknown field is recognised
        // below.
        std::string* target = nullptr;
        for (const auto& [name, field] : fields)
            if (item.key() == name) target = field;
        const std::string fieldPath = fmt::format("{}/{}", path, item.key());
        if (!target)
            throw PublisherConfigError(file, fieldPath, fmt::format("unknown field \"{}\"", item.key()));
        // Nothing is converted: the number 123 is refused, so an identifier made of digits has to
        // be written as "123".
        if (!item.value().is_string()) throw PublisherConfigError(file, fieldPath, "expected text");
        *target = item.value().get<std::string>();
    }
}

}  // namespace

PublisherConfigError::PublisherConfigError(const std::string& file, const std::string& jsonPath,
                                           const std::string& problem)
    : std::runtime_error(Describe(file, jsonPath, problem)) {}

PublisherConfig ReadPublisherConfig(std::string_view text, const std::string& fileName) {
    // With exceptions off, a syntax error comes back as a discarded value, so the library's own
    // message, which can quote the text around the error, does not reach the log. Empty text is
    // caught here too.
    json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) throw PublisherConfigError(fileName, "", "syntax error: not valid JSON");
    if (!root.is_object()) throw PublisherConfigError(fileName, "/", "expected an object");

    // Must list the same keys as the ReadRecord calls below: a key only in this list would be
    // accepted and ignored, and a key only in a call would be refused as unknown before its record
    // is read.
    static constexpr const char* kKeys[] = {"oppoParams",     "honorParams",  "huaweiAdParams",
                                            "xiaoMiAdParams", "oppoAdParams", "vivoAdParams",
                                            "honorAdParams",  "webAddresses"};
    for (const auto& item : root.items()) {
        bool known = false;
        for (const char* k : kKeys) known = known || item.key() == k;
        if (!known)
            throw PublisherConfigError(fileName, "/" + item.key(),
                                       fmt::format("unknown key \"{}\"", item.key()));
    }

    PublisherConfig c;
    // Each pair ties a JSON key, matched exactly, to the string it fills. The pointers lead into c
    // and are used only during the call.
    ReadRecord(root, "oppoParams", {{"appSecret", &c.oppoParams.appSecret}}, fileName);
    ReadRecord(root, "honorParams", {{"appId", &c.honorParams.appId}, {"cpId", &c.honorParams.cpId}},
               fileName);
    ReadRecord(root, "huaweiAdParams",
               {{"rewardPosId", &c.huaweiAdParams.rewardPosId},
                {"interstialPosId", &c.huaweiAdParams.interstialPosId}},
               fileName);
    ReadRecord(root, "xiaoMiAdParams",
               {{"rewardPosId", &c.xiaoMiAdParams.rewardPosId},
                {"interstialPosId", &c.xiaoMiAdParams.interstialPosId},
                {"mediaId", &c.xiaoMiAdParams.mediaId},
                {"mediaName", &c.xiaoMiAdParams.mediaName}},
               fileName);
    ReadRecord(root, "oppoAdParams",
               {{"rewardPosId", &c.oppoAdParams.rewardPosId},
                {"interstialPosId", &c.oppoAdParams.interstialPosId},
                {"mediaId", &c.oppoAdParams.mediaId}},
               fileName);
    ReadRecord(root, "vivoAdParams",
               {{"rewardPosId", &c.vivoAdParams.rewardPosId},
                {"interstialPosId", &c.vivoAdParams.interstialPosId},
                {"mediaId", &c.vivoAdParams.mediaId}},
               fileName);
    ReadRecord(root, "honorAdParams",
               {{"rewardPosId", &c.honorAdParams.rewardPosId},
                {"interstialPosId", &c.honorAdParams.interstialPosId},
                {"appId", &c.honorAdParams.appId},
                {"appKey", &c.honorAdParams.appKey}},
               fileName);
    ReadRecord(root, "webAddresses",
               {{"privacyPolicy", &c.webAddresses.privacyPolicy},
                {"userAgreement", &c.webAddresses.userAgreement},
                {"website", &c.webAddresses.website}},
               fileName);
    return c;
}

PublisherConfig LoadPublisherConfig(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / PUBLISHER_CONFIG_FILE;
    const std::string fileName = file.string();
    // Binary mode passes the bytes to the parser unchanged. An empty file opens normally and then
    // fails as a syntax error.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PublisherConfigError(fileName, "", "cannot open file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw PublisherConfigError(fileName, "", "cannot read file");
    return ReadPublisherConfig(text.str(), fileName);
}

}  // namespace pinfall
