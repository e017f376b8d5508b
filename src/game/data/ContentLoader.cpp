#include "game/data/ContentLoader.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace pinfall {

using nlohmann::json;

ContentError::ContentError(std::string file, std::string jsonPath, std::string problem)
    : std::runtime_error(jsonPath.empty() ? fmt::format("{}: {}", file, problem)
                                          : fmt::format("{}: {}: {}", file, jsonPath, problem)),
      file(std::move(file)),
      jsonPath(std::move(jsonPath)),
      problem(std::move(problem)) {}

std::filesystem::path DefaultContentDir() {
    return PINFALL_CONTENT_DIR;
}

namespace {

std::string_view TypeName(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

// A JSON value together with where it came from, so every complaint can name the file and the path.
class Node {
public:
    Node(const json& value, const std::string& file, std::string path)
        : value(value), file(file), path(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& problem) const {
        throw ContentError(file, path.empty() ? "/" : path, problem);
    }

    const json& Raw() const { return value; }

    // An object whose keys must all be among `known`; a typo in a key is an error, not a silent default.
    const Node& Object(std::initializer_list<std::string_view> known) const {
        if (!value.is_object()) Fail(fmt::format("expected an object, got {}", TypeName(value)));
        for (const auto& item : value.items()) {
            bool found = false;
            for (std::string_view key : known) found = found || key == item.key();
            if (!found) Child(item.key()).Fail(fmt::format("unknown field \"{}\"", item.key()));
        }
        return *this;
    }

    bool Has(std::string_view key) const { return value.is_object() && value.contains(key); }

    Node Child(std::string_view key) const {
        static const json missing;
        auto it = value.is_object() ? value.find(key) : value.end();
        const json& child = it != value.end() ? *it : missing;
        return Node(child, file, fmt::format("{}/{}", path, key));
    }

    Node Required(std::string_view key) const {
        if (!Has(key)) Fail(fmt::format("missing field \"{}\"", key));
        return Child(key);
    }

    std::size_t ArraySize() const {
        if (!value.is_array()) Fail(fmt::format("expected an array, got {}", TypeName(value)));
        return value.size();
    }

    Node At(std::size_t index) const { return Node(value[index], file, fmt::format("{}/{}", path, index)); }

    bool Bool() const {
        if (!value.is_boolean()) Fail(fmt::format("expected a boolean, got {}", TypeName(value)));
        return value.get<bool>();
    }

    int Int() const {
        if (!value.is_number_integer()) Fail(fmt::format("expected an integer, got {}", TypeName(value)));
        const auto v = value.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) Fail(fmt::format("integer {} is out of range", v));
        return static_cast<int>(v);
    }

    float Float() const {
        if (!value.is_number()) Fail(fmt::format("expected a number, got {}", TypeName(value)));
        const double v = value.get<double>();
        if (!std::isfinite(static_cast<float>(v))) Fail(fmt::format("number {} is out of range", v));
        return static_cast<float>(v);
    }

    std::string String() const {
        if (!value.is_string()) Fail(fmt::format("expected a string, got {}", TypeName(value)));
        return value.get<std::string>();
    }

    template <typename F>
    auto List(F&& read) const {
        std::vector<decltype(read(std::declval<Node>()))> result;
        const std::size_t count = ArraySize();
        result.reserve(count);
        for (std::size_t i = 0; i < count; ++i) result.push_back(read(At(i)));
        return result;
    }

    std::vector<float> Numbers(std::size_t count, std::string_view what) const {
        if (!value.is_array() || value.size() != count) {
            Fail(fmt::format("expected {} as an array of {} numbers, got {}", what, count, TypeName(value)));
        }
        std::vector<float> result;
        for (std::size_t i = 0; i < count; ++i) result.push_back(At(i).Float());
        return result;
    }

    Float2 Vec2() const {
        const auto v = Numbers(2, "a 2D vector");
        return {v[0], v[1]};
    }

    Float3 Vec3() const {
        const auto v = Numbers(3, "a 3D vector");
        return {v[0], v[1], v[2]};
    }

    ColorRGBA Color() const {
        const auto v = Numbers(4, "a colour");
        return {v[0], v[1], v[2], v[3]};
    }

    OptionalInt OptInt() const {
        Object({"enabled", "value"});
        return {Required("enabled").Bool(), Required("value").Int()};
    }

    OptionalFloat OptFloat() const {
        Object({"enabled", "value"});
        return {Required("enabled").Bool(), Required("value").Float()};
    }

private:
    const json& value;
    const std::string& file;
    std::string path;
};

PlankType ReadPlankType(const Node& node) {
    const std::string name = node.String();
    const auto type = ParsePlankType(name);
    if (!type) node.Fail(fmt::format("unknown plank type \"{}\"", name));
    return *type;
}

PUPrice ReadPUPrice(const Node& node) {
    node.Object({"powerUpType", "amount"});
    const Node typeNode = node.Required("powerUpType");
    const std::string name = typeNode.String();
    const auto type = ParsePUType(name);
    if (!type) typeNode.Fail(fmt::format("unknown power-up type \"{}\"", name));
    return {*type, node.Required("amount").Int()};
}

HoleData ReadHole(const Node& node) {
    node.Object({"position", "hasScrew"});
    return HoleData(node.Required("position").Vec3(), node.Has("hasScrew") && node.Child("hasScrew").Bool());
}

PlankLevelData ReadPlank(const Node& node) {
    node.Object({"plankType", "plankLayer", "position", "rotation", "scale", "screwsPositions"});
    PlankLevelData plank;
    plank.plankType = ReadPlankType(node.Required("plankType"));
    const Node layer = node.Required("plankLayer");
    plank.plankLayer = layer.Int();
    if (plank.plankLayer < 0) layer.Fail(fmt::format("plank layer {} is negative", plank.plankLayer));
    plank.position = node.Required("position").Vec3();
    if (node.Has("rotation")) plank.rotation = node.Child("rotation").Vec3();
    if (node.Has("scale")) {
        const Node scale = node.Child("scale");
        plank.scale = scale.Vec3();
        // A zero scale makes the hole offsets (divided by the scale) infinite.
        if (plank.scale.x == 0 || plank.scale.y == 0 || plank.scale.z == 0)
            scale.Fail("scale has a zero component");
    }
    if (node.Has("screwsPositions")) {
        plank.screwsPositions = node.Child("screwsPositions").List([](const Node& n) { return n.Vec3(); });
    }
    return plank;
}

StageData ReadStage(const Node& node) {
    node.Object({"holePositions", "planksData", "timerOverride"});
    StageData stage;
    stage.holePositions = node.Required("holePositions").List(ReadHole);
    const Node planks = node.Required("planksData");
    stage.planksData = planks.List(ReadPlank);
    // A stage is cleared when its last plank falls; one without planks could never end.
    if (stage.planksData.empty()) planks.Fail("a stage needs at least one plank");
    if (node.Has("timerOverride")) stage.timerOverride = node.Child("timerOverride").OptFloat();
    return stage;
}

StageDifficultyData ReadStageDifficulty(const Node& node) {
    node.Object({"minMoves", "safeFirstMoves", "stuckShare", "score"});
    StageDifficultyData stage;
    if (node.Has("minMoves")) stage.minMoves = node.Child("minMoves").Int();
    if (node.Has("safeFirstMoves")) stage.safeFirstMoves = node.Child("safeFirstMoves").Int();
    if (node.Has("stuckShare")) stage.stuckShare = node.Child("stuckShare").Float();
    if (node.Has("score")) stage.score = node.Child("score").Float();
    return stage;
}

LevelData ReadLevel(const Node& node) {
    node.Object({"stages", "invalidStageIndex", "presentHolesCount", "requiredHolesCount", "difficulty",
                 "useInRandomizer", "overrideLevelReward", "powerUpsReward"});
    LevelData level;
    const Node stages = node.Required("stages");
    level.stages = stages.List(ReadStage);
    if (level.stages.empty()) stages.Fail("a level needs at least one stage");
    if (node.Has("invalidStageIndex")) level.invalidStageIndex = node.Child("invalidStageIndex").Int();
    if (node.Has("presentHolesCount")) level.presentHolesCount = node.Child("presentHolesCount").Int();
    if (node.Has("requiredHolesCount")) level.requiredHolesCount = node.Child("requiredHolesCount").Int();
    if (node.Has("difficulty")) {
        const Node difficulty = node.Child("difficulty");
        difficulty.Object({"score", "stages"});
        if (difficulty.Has("score")) level.difficulty.score = difficulty.Child("score").Float();
        if (difficulty.Has("stages"))
            level.difficulty.stages = difficulty.Child("stages").List(ReadStageDifficulty);
    }
    if (node.Has("useInRandomizer")) level.useInRandomizer = node.Child("useInRandomizer").Bool();
    if (node.Has("overrideLevelReward"))
        level.overrideLevelReward = node.Child("overrideLevelReward").OptInt();
    if (node.Has("powerUpsReward") && !node.Child("powerUpsReward").Raw().is_null()) {
        level.powerUpsReward = node.Child("powerUpsReward").List(ReadPUPrice);
    }
    return level;
}

GameData ReadGameDataNode(const Node& node) {
    node.Object({"showTutorial", "infiniteLevels", "gameplayTimer", "coinsRewardPerLevel",
                 "replayingLevelRewardPercent", "replayStageCost", "screwShadowColor", "screwHighlightColor",
                 "highlightSizeMultiplier", "highlightBreathingEffect", "screwMovementDuration",
                 "unscrewAnimationSpeedMultiplier", "screwInAnimationSpeedMultiplier",
                 "unscrewPUAnimationSpeedMultiplier", "holeVisibleAmountToEnableScrew",
                 "additionalTimerTimeOnFail"});
    GameData data;
    auto readBool = [&](std::string_view key, bool& field) {
        if (node.Has(key)) field = node.Child(key).Bool();
    };
    auto readInt = [&](std::string_view key, int& field) {
        if (node.Has(key)) field = node.Child(key).Int();
    };
    auto readFloat = [&](std::string_view key, float& field) {
        if (node.Has(key)) field = node.Child(key).Float();
    };
    auto readColor = [&](std::string_view key, ColorRGBA& field) {
        if (node.Has(key)) field = node.Child(key).Color();
    };
    readBool("showTutorial", data.showTutorial);
    readBool("infiniteLevels", data.infiniteLevels);
    if (node.Has("gameplayTimer")) data.gameplayTimer = node.Child("gameplayTimer").OptFloat();
    readInt("coinsRewardPerLevel", data.coinsRewardPerLevel);
    if (node.Has("replayingLevelRewardPercent")) {
        data.replayingLevelRewardPercent = node.Child("replayingLevelRewardPercent").OptInt();
    }
    readInt("replayStageCost", data.replayStageCost);
    readColor("screwShadowColor", data.screwShadowColor);
    readColor("screwHighlightColor", data.screwHighlightColor);
    readFloat("highlightSizeMultiplier", data.highlightSizeMultiplier);
    readBool("highlightBreathingEffect", data.highlightBreathingEffect);
    readFloat("screwMovementDuration", data.screwMovementDuration);
    readFloat("unscrewAnimationSpeedMultiplier", data.unscrewAnimationSpeedMultiplier);
    readFloat("screwInAnimationSpeedMultiplier", data.screwInAnimationSpeedMultiplier);
    readFloat("unscrewPUAnimationSpeedMultiplier", data.unscrewPUAnimationSpeedMultiplier);
    readFloat("holeVisibleAmountToEnableScrew", data.holeVisibleAmountToEnableScrew);
    readFloat("additionalTimerTimeOnFail", data.additionalTimerTimeOnFail);
    return data;
}

std::vector<Float2> ReadPath(const Node& node, std::size_t minPoints) {
    auto points = node.List([](const Node& n) { return n.Vec2(); });
    if (points.size() < minPoints) node.Fail(fmt::format("a path needs at least {} points", minPoints));
    return points;
}

PlankColliderPiece ReadPiece(const Node& node) {
    node.Object({"shape", "center", "radius", "size", "angle", "points"});
    PlankColliderPiece piece;
    const Node shapeNode = node.Required("shape");
    const std::string shape = shapeNode.String();
    if (shape == "Circle") {
        piece.kind = PlankColliderPiece::Kind::Circle;
        piece.center = node.Required("center").Vec2();
        const Node radius = node.Required("radius");
        piece.radius = radius.Float();
        if (piece.radius <= 0) radius.Fail("radius must be positive");
    } else if (shape == "Box") {
        piece.kind = PlankColliderPiece::Kind::Box;
        piece.center = node.Required("center").Vec2();
        const Node size = node.Required("size");
        piece.size = size.Vec2();
        if (piece.size.x <= 0 || piece.size.y <= 0) size.Fail("box size must be positive");
        if (node.Has("angle")) piece.angle = node.Child("angle").Float();
    } else if (shape == "Polygon") {
        piece.kind = PlankColliderPiece::Kind::Polygon;
        piece.points = ReadPath(node.Required("points"), 3);
    } else {
        shapeNode.Fail(fmt::format("unknown collider shape \"{}\"", shape));
    }
    return piece;
}

PlankShapeData ReadShape(const Node& node) {
    node.Object({"type", "size", "outline", "colliderType", "colliders", "polygonCollider", "holeSlots",
                 "useInQuickMode", "quickModeSize"});
    PlankShapeData shape;
    shape.type = ReadPlankType(node.Required("type"));
    shape.size = node.Required("size").Vec2();
    const Node outline = node.Required("outline");
    shape.outline = outline.List([](const Node& n) { return ReadPath(n, 3); });
    if (shape.outline.empty()) outline.Fail("a shape needs an outline");
    const Node typeNode = node.Required("colliderType");
    const std::string colliderType = typeNode.String();
    if (colliderType == "Primitive") {
        shape.colliderType = ColliderType::Primitive;
        const Node colliders = node.Required("colliders");
        shape.colliders = colliders.List(ReadPiece);
        if (shape.colliders.empty()) colliders.Fail("a primitive collider needs at least one piece");
    } else if (colliderType == "Polygon") {
        shape.colliderType = ColliderType::Polygon;
        const Node polygon = node.Required("polygonCollider");
        polygon.Object({"paths"});
        const Node paths = polygon.Required("paths");
        shape.polygonPaths = paths.List([](const Node& n) { return ReadPath(n, 3); });
        if (shape.polygonPaths.empty()) paths.Fail("a polygon collider needs at least one path");
    } else {
        typeNode.Fail(fmt::format("unknown collider type \"{}\"", colliderType));
    }
    if (node.Has("holeSlots"))
        shape.holeSlots = node.Child("holeSlots").List([](const Node& n) { return n.Vec2(); });
    if (node.Has("useInQuickMode")) shape.useInQuickMode = node.Child("useInQuickMode").Bool();
    if (node.Has("quickModeSize")) shape.quickModeSize = node.Child("quickModeSize").Float();
    return shape;
}

// Floats are written in their shortest exact form, so 1.6f appears as 1.6 and reads back as 1.6f.
json Number(float value) {
    return std::stod(fmt::format("{}", value));
}
json Vec(Float2 v) {
    return json::array({Number(v.x), Number(v.y)});
}
json Vec(Float3 v) {
    return json::array({Number(v.x), Number(v.y), Number(v.z)});
}
json Vec(ColorRGBA c) {
    return json::array({Number(c.r), Number(c.g), Number(c.b), Number(c.a)});
}
json Opt(OptionalInt v) {
    return json{{"enabled", v.enabled}, {"value", v.value}};
}
json Opt(OptionalFloat v) {
    return json{{"enabled", v.enabled}, {"value", Number(v.value)}};
}

json Path(const std::vector<Float2>& points) {
    json result = json::array();
    for (Float2 p : points) result.push_back(Vec(p));
    return result;
}

}  // namespace

nlohmann::json ParseContentJson(std::string_view text, const std::string& fileName) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        // A parse_error, or an out_of_range for a number no double holds ("1e400"). nlohmann's message
        // starts with its own "[json.exception.parse_error.101] " tag; drop it.
        std::string message = error.what();
        if (const auto pos = message.find("] "); pos != std::string::npos) message = message.substr(pos + 2);
        throw ContentError(fileName, "", fmt::format("syntax error: {}", message));
    }
}

std::string ReadContentFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "", "cannot open file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ContentError(file.string(), "", "cannot read file");
    return text.str();
}

GameData ReadGameData(std::string_view text, const std::string& fileName) {
    const json root = ParseContentJson(text, fileName);
    return ReadGameDataNode(Node(root, fileName, ""));
}

LevelData ReadLevelData(std::string_view text, const std::string& fileName) {
    const json root = ParseContentJson(text, fileName);
    return ReadLevel(Node(root, fileName, ""));
}

PlankShapeDatabase ReadPlankShapes(std::string_view text, const std::string& fileName) {
    const json root = ParseContentJson(text, fileName);
    const Node node(root, fileName, "");
    node.Object({"shapes"});
    PlankShapeDatabase database;
    const Node shapes = node.Required("shapes");
    database.shapes = shapes.List(ReadShape);
    std::set<PlankType> seen;
    for (std::size_t i = 0; i < database.shapes.size(); ++i) {
        if (!seen.insert(database.shapes[i].type).second) {
            shapes.At(i).Child("type").Fail(
                fmt::format("plank type \"{}\" appears twice", PlankTypeName(database.shapes[i].type)));
        }
    }
    return database;
}

GameData LoadGameData(const std::filesystem::path& file) {
    return ReadGameData(ReadContentFile(file), file.string());
}

LevelData LoadLevelData(const std::filesystem::path& file) {
    return ReadLevelData(ReadContentFile(file), file.string());
}

PlankShapeDatabase LoadPlankShapes(const std::filesystem::path& file) {
    return ReadPlankShapes(ReadContentFile(file), file.string());
}

LevelDatabase LoadLevelDatabase(const std::filesystem::path& file) {
    const std::string fileName = file.string();
    const json root = ParseContentJson(ReadContentFile(file), fileName);
    const Node node(root, fileName, "");
    node.Object({"levels"});
    const Node levels = node.Required("levels");
    auto names = levels.List([](const Node& n) { return n.String(); });
    if (names.empty()) levels.Fail("the level list is empty");
    LevelDatabase database;
    for (const std::string& name : names) {
        database.levels.push_back(LoadLevelData((file.parent_path() / name).lexically_normal()));
    }
    return database;
}

nlohmann::json GameDataToJson(const GameData& data) {
    return json{
        {"showTutorial", data.showTutorial},
        {"infiniteLevels", data.infiniteLevels},
        {"gameplayTimer", Opt(data.gameplayTimer)},
        {"coinsRewardPerLevel", data.coinsRewardPerLevel},
        {"replayingLevelRewardPercent", Opt(data.replayingLevelRewardPercent)},
        {"replayStageCost", data.replayStageCost},
        {"screwShadowColor", Vec(data.screwShadowColor)},
        {"screwHighlightColor", Vec(data.screwHighlightColor)},
        {"highlightSizeMultiplier", Number(data.highlightSizeMultiplier)},
        {"highlightBreathingEffect", data.highlightBreathingEffect},
        {"screwMovementDuration", Number(data.screwMovementDuration)},
        {"unscrewAnimationSpeedMultiplier", Number(data.unscrewAnimationSpeedMultiplier)},
        {"screwInAnimationSpeedMultiplier", Number(data.screwInAnimationSpeedMultiplier)},
        {"unscrewPUAnimationSpeedMultiplier", Number(data.unscrewPUAnimationSpeedMultiplier)},
        {"holeVisibleAmountToEnableScrew", Number(data.holeVisibleAmountToEnableScrew)},
        {"additionalTimerTimeOnFail", Number(data.additionalTimerTimeOnFail)},
    };
}

nlohmann::json LevelDataToJson(const LevelData& level) {
    json stages = json::array();
    for (const StageData& stage : level.stages) {
        json holes = json::array();
        for (const HoleData& hole : stage.holePositions) {
            holes.push_back(json{{"position", Vec(hole.position)}, {"hasScrew", hole.hasScrew}});
        }
        json planks = json::array();
        for (const PlankLevelData& plank : stage.planksData) {
            json screws = json::array();
            for (Float3 offset : plank.screwsPositions) screws.push_back(Vec(offset));
            planks.push_back(json{{"plankType", PlankTypeName(plank.plankType)},
                                  {"plankLayer", plank.plankLayer},
                                  {"position", Vec(plank.position)},
                                  {"rotation", Vec(plank.rotation)},
                                  {"scale", Vec(plank.scale)},
                                  {"screwsPositions", screws}});
        }
        json entry{{"holePositions", holes}, {"planksData", planks}};
        if (stage.timerOverride.enabled) entry["timerOverride"] = Opt(stage.timerOverride);
        stages.push_back(entry);
    }
    json rewards = json::array();
    for (const PUPrice& price : level.powerUpsReward) {
        rewards.push_back(json{{"powerUpType", PUTypeName(price.powerUpType)}, {"amount", price.amount}});
    }
    json difficulty = json::array();
    for (const StageDifficultyData& stage : level.difficulty.stages) {
        difficulty.push_back(json{{"minMoves", stage.minMoves},
                                  {"safeFirstMoves", stage.safeFirstMoves},
                                  {"stuckShare", Number(stage.stuckShare)},
                                  {"score", Number(stage.score)}});
    }
    return json{
        {"stages", stages},
        {"invalidStageIndex", level.invalidStageIndex},
        {"presentHolesCount", level.presentHolesCount},
        {"requiredHolesCount", level.requiredHolesCount},
        {"difficulty", json{{"score", Number(level.difficulty.score)}, {"stages", difficulty}}},
        {"useInRandomizer", level.useInRandomizer},
        {"overrideLevelReward", Opt(level.overrideLevelReward)},
        {"powerUpsReward", rewards},
    };
}

nlohmann::json PlankShapesToJson(const PlankShapeDatabase& database) {
    json shapes = json::array();
    for (const PlankShapeData& shape : database.shapes) {
        json outline = json::array();
        for (const auto& path : shape.outline) outline.push_back(Path(path));
        json entry{{"type", PlankTypeName(shape.type)}, {"size", Vec(shape.size)}, {"outline", outline}};
        if (shape.colliderType == ColliderType::Primitive) {
            entry["colliderType"] = "Primitive";
            json pieces = json::array();
            for (const PlankColliderPiece& piece : shape.colliders) {
                json p{{"shape", PlankColliderPieceKindName(piece.kind)}};
                if (piece.kind == PlankColliderPiece::Kind::Circle) {
                    p["center"] = Vec(piece.center);
                    p["radius"] = Number(piece.radius);
                } else if (piece.kind == PlankColliderPiece::Kind::Box) {
                    p["center"] = Vec(piece.center);
                    p["size"] = Vec(piece.size);
                    p["angle"] = Number(piece.angle);
                } else {
                    p["points"] = Path(piece.points);
                }
                pieces.push_back(p);
            }
            entry["colliders"] = pieces;
        } else {
            entry["colliderType"] = "Polygon";
            json paths = json::array();
            for (const auto& path : shape.polygonPaths) paths.push_back(Path(path));
            entry["polygonCollider"] = json{{"paths", paths}};
        }
        entry["holeSlots"] = Path(shape.holeSlots);
        entry["useInQuickMode"] = shape.useInQuickMode;
        entry["quickModeSize"] = Number(shape.quickModeSize);
        shapes.push_back(entry);
    }
    return json{{"shapes", shapes}};
}

namespace {

// Indented JSON, but arrays of plain values (vectors, colours) kept on one line: level files stay short
// and readable.
std::string DumpReadable(const nlohmann::json& json) {
    const std::string text = json.dump(2);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            const std::size_t end = text.find_first_of("[]{}\"", i + 1);
            if (end != std::string::npos && text[end] == ']') {
                out += '[';
                bool space = false;
                for (std::size_t k = i + 1; k < end; ++k) {
                    const char c = text[k];
                    if (c == ' ' || c == '\n') {
                        space = true;
                        continue;
                    }
                    if (space && out.back() == ',') out += ' ';
                    space = false;
                    out += c;
                }
                out += ']';
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

void WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& json) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw ContentError(file.string(), "", "cannot open file for writing");
    out << DumpReadable(json) << '\n';
    if (!out.flush()) throw ContentError(file.string(), "", "cannot write file");
}

}  // namespace pinfall
