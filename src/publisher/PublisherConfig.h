#pragma once
// The channel and advert parameters of every store, read from content/publisher.json. The boot scene
// hands them to AndroidChannelSDK and AndroidAdSDK. Top-level keys are the field names of those
// components ("oppoParams", "honorParams", "huaweiAdParams", "xiaoMiAdParams", "oppoAdParams",
// "vivoAdParams", "honorAdParams"), plus "webAddresses", the publisher's pages the settings page
// opens; each holds an object of text fields. A missing key or field stays empty.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "publisher/AdParams.h"
#include "publisher/ChannelParams.h"

namespace pinfall {

// The publisher's web pages for this game. An empty address leaves its button doing nothing (privacy,
// terms) or out of the settings page (website).
struct WebAddresses {
    std::string privacyPolicy;
    std::string userAgreement;
    std::string website;

    friend bool operator==(const WebAddresses&, const WebAddresses&) = default;
};

struct PublisherConfig {
    OppoParams oppoParams;
    HonorParams honorParams;
    BaseAdParams huaweiAdParams;
    XiaoMiAdParams xiaoMiAdParams;
    OppoAdParams oppoAdParams;
    VivoAdParams vivoAdParams;
    HonorAdParams honorAdParams;
    WebAddresses webAddresses;

    friend bool operator==(const PublisherConfig&, const PublisherConfig&) = default;
};

// A publisher.json that cannot be used. what() reads "<file>: <JSON path>: <problem>" (no path for
// problems with the whole file). Values are never quoted, as they may be secrets.
class PublisherConfigError : public std::runtime_error {
public:
    PublisherConfigError(const std::string& file, const std::string& jsonPath, const std::string& problem);
};

inline constexpr const char* PUBLISHER_CONFIG_FILE = "publisher.json";

// Loads publisher.json from the content folder. A missing file, a syntax error, an unknown key or a
// value that is not text throws PublisherConfigError.
PublisherConfig LoadPublisherConfig(const std::filesystem::path& contentDir);
// The same from text in memory; fileName is only used in error messages.
PublisherConfig ReadPublisherConfig(std::string_view text, const std::string& fileName);

}  // namespace pinfall
