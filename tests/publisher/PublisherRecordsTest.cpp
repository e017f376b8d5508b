// The JSON the Android side reads and sends, the masking of secrets, and the parameters file.
#include <gtest/gtest.h>

#include <string>

#include "publisher/AdParams.h"
#include "publisher/AdRecords.h"
#include "publisher/ChannelParams.h"
#include "publisher/PublisherConfig.h"
#include "publisher/SecretMask.h"

namespace pinfall {
namespace {

TEST(PublisherRecords, ParameterRecordsKeepFieldOrderBaseFirst) {
    XiaoMiAdParams mi;
    mi.rewardPosId = "r";
    mi.interstialPosId = "i";
    mi.mediaId = "m";
    mi.mediaName = "n";
    HonorAdParams honor;
    honor.rewardPosId = "r";
    honor.interstialPosId = "i";
    honor.appId = "a";
    honor.appKey = "k";

    struct Case {
        std::string json, expected;
    } cases[] = {
        {ToJson(OppoParams{"s"}).dump(), R"({"appSecret":"s"})"},
        {ToJson(HonorParams{"a", "c"}).dump(), R"({"appId":"a","cpId":"c"})"},
        {ToJson(BaseAdParams{"r", "i"}).dump(), R"({"rewardPosId":"r","interstialPosId":"i"})"},
        {ToJson(mi).dump(), R"({"rewardPosId":"r","interstialPosId":"i","mediaId":"m","mediaName":"n"})"},
        {ToJson(honor).dump(), R"({"rewardPosId":"r","interstialPosId":"i","appId":"a","appKey":"k"})"},
        {ToJson(RewardAdData{"p", {}}).dump(), R"({"posId":"p"})"},
        {ToJson(RewardAdCloseData{true, "t", {}}).dump(), R"({"isEnded":true,"tag":"t"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.json, c.expected);
}

TEST(PublisherRecords, CloseReportParsesOnlyWithABooleanIsEnded) {
    struct Case {
        const char* text;
        std::optional<RewardAdCloseData> expected;
    } cases[] = {
        {R"({"isEnded":true,"tag":"x"})", RewardAdCloseData{true, "x", {}}},
        {R"({"isEnded":false})", RewardAdCloseData{false, "", {}}},
        {R"({"tag":5,"isEnded":true,"extra":[1]})", RewardAdCloseData{true, "", {}}},
        {R"({"isEnded":"true"})", std::nullopt},
        {R"({"isEnded":1})", std::nullopt},
        {R"({"tag":"x"})", std::nullopt},
        {R"([true])", std::nullopt},
        {R"({"isEnded":tru)", std::nullopt},
        {"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRewardAdCloseData(c.text), c.expected) << c.text;
}

// Masking goes by key name: appKey and appSecret are hidden inside objects and lists, while appId
// stays readable. For text that does not parse only the length is given: "appSecret=s-456" is 9 +
// 1 + 5 = 15 bytes.
TEST(SecretMask, MasksSecretsAtAnyDepthAndKeepsTheRest) {
    // An ordered_json keeps its keys in the order they were added, and the exact comparison below
    // depends on that. The innermost braces build a list holding one object, which checks that
    // masking also goes through arrays.
    nlohmann::ordered_json j = {{"appId", "visible"},
                                {"appKey", "k-123"},
                                {"nested", {{"appSecret", "s-456"}, {"list", {{{"appKey", "k-789"}}}}}},
                                {"empty", {{"appSecret", ""}}}};
    const std::string masked = MaskedDump(j);
    EXPECT_EQ(masked,
              R"({"appId":"visible","appKey":"***","nested":{"appSecret":"***","list":[{"appKey":"***"}]},)"
              R"("empty":{"appSecret":""}})");
    // Text that is not JSON is never echoed: it might be a secret on its own.
    EXPECT_EQ(MaskedText("appSecret=s-456"), "<15 bytes, not JSON>");
    // The same secret inside valid JSON is masked by key, so the structure stays visible in the
    // log.
    EXPECT_EQ(MaskedText(R"({"appSecret":"s-456"})"), R"({"appSecret":"***"})");
}

// Reads the real parameters file from the content folder, so a field left out of it fails here.
// Only presence is checked; the values themselves are not compared.
TEST(PublisherConfig, ShippedFileHasEveryParameter) {
    const PublisherConfig c = LoadPublisherConfig(PINFALL_CONTENT_DIR);
    // The pointers refer to fields of `c`, which outlives the loop. A parameter added to the
    // config is covered only once it is listed here too.
    for (const std::string* v : {&c.oppoParams.appSecret,
                                 &c.honorParams.appId,
                                 &c.honorParams.cpId,
                                 &c.huaweiAdParams.rewardPosId,
                                 &c.huaweiAdParams.interstialPosId,
                                 &c.xiaoMiAdParams.rewardPosId,
                                 &c.xiaoMiAdParams.interstialPosId,
                                 &c.xiaoMiAdParams.mediaId,
                                 &c.xiaoMiAdParams.mediaName,
                                 &c.oppoAdParams.rewardPosId,
                                 &c.oppoAdParams.interstialPosId,
                                 &c.oppoAdParams.mediaId,
                                 &c.vivoAdParams.rewardPosId,
                                 &c.vivoAdParams.interstialPosId,
                                 &c.vivoAdParams.mediaId,
                                 &c.honorAdParams.rewardPosId,
                                 &c.honorAdParams.interstialPosId,
                                 &c.honorAdParams.appId,
                                 &c.honorAdParams.appKey,
                                 &c.webAddresses.privacyPolicy,
                                 &c.webAddresses.userAgreement,
                                 &c.webAddresses.website})
        EXPECT_FALSE(v->empty());
}

// The reader takes the text itself; "p.json" is just the name that goes in front of its messages.
// The first part shows that records and fields may be left out without an error, while the table
// below shows that unknown names are refused.
TEST(PublisherConfig, ReadsFieldsAndRejectsBadFilesNamingThePathButNeverTheValue) {
    const PublisherConfig c = ReadPublisherConfig(
        R"({"honorAdParams":{"appKey":"k","rewardPosId":"r"},"oppoParams":{"appSecret":"s"},)"
        R"("webAddresses":{"privacyPolicy":"https://p"}})",
        "p.json");
    EXPECT_EQ(c.honorAdParams.appKey, "k");
    EXPECT_EQ(c.webAddresses.privacyPolicy, "https://p");
    EXPECT_EQ(c.webAddresses.userAgreement, "");
    EXPECT_EQ(c.honorAdParams.rewardPosId, "r");
    EXPECT_EQ(c.honorAdParams.interstialPosId, "");
    EXPECT_EQ(c.oppoParams.appSecret, "s");

    // Each message gives the file, then the place inside the JSON, then the reason. For
    // {"honorAdParams":{"appKey":12345}} that is /honorAdParams/appKey and "expected text", with
    // 12345 itself left out. The s3cr3t rows check the same for a record of the wrong type and for
    // a misspelt field.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"oppoParams":{"appSecret":"s"},)", "p.json: syntax error: not valid JSON"},
        {R"([])", "p.json: /: expected an object"},
        {R"({"oppoAdParam":{}})", R"(p.json: /oppoAdParam: unknown key "oppoAdParam")"},
        {R"({"oppoParams":"s3cr3t"})", "p.json: /oppoParams: expected an object"},
        {R"({"oppoParams":{"appsecret":"s3cr3t"}})",
         R"(p.json: /oppoParams/appsecret: unknown field "appsecret")"},
        {R"({"honorAdParams":{"appKey":12345}})", "p.json: /honorAdParams/appKey: expected text"},
    };
    for (const auto& c : cases) {
        // The exception is caught by hand because its exact text matters, not just its type. If
        // nothing is thrown, ADD_FAILURE reports the accepted text and the loop goes on to the
        // next row.
        try {
            ReadPublisherConfig(c.text, "p.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const PublisherConfigError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A folder that cannot be read gives the same exception type as bad content, so a caller needs
    // only one handler.
    EXPECT_THROW(LoadPublisherConfig("/nonexistent-folder"), PublisherConfigError);
}

}  // namespace
}  // namespace pinfall
