/*
 * Turns the game's JSON content into typed data and back, refusing bad content with an error that
 * names the file and, where there is one, the JSON path. Text is parsed whole, then small readers
 * walk it through Node, a view of one JSON value that knows its path. Readers of objects list the
 * keys they accept, copy fields over the defaults and check ranges as they go; the first problem
 * throws, so a caller gets complete data or none. The ToJson functions write keys that the readers
 * accept, so a new field has to be added on both sides. WriteJsonFile then puts such a value on
 * disk.
 */
#include "game/data/ContentLoader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/LevelSave.h"
#include "game/data/PUPrice.h"

namespace pinfall {

using nlohmann::json;

// The base class is initialised before the members, so the message is formatted while the
// parameters still hold their text; only then are they moved into the fields of the same names.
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
// The path of the Node made last on this thread. Being per thread, files read side by side do not
// mix up their paths.
thread_local std::string noted_content_path;
}

void NoteContentPath(std::string_view path) {
    // Called for each Node made, so it copies into the string's existing room where that is large
    // enough.
    noted_content_path.assign(path);
}

ContentPathScope::ContentPathScope() : outer_(std::move(noted_content_path)) {
    // A moved-from string has no guaranteed content, so it is emptied explicitly. The scope then
    // starts with no path, even when it is opened in the middle of another read.
    noted_content_path.clear();
}

ContentPathScope::~ContentPathScope() {
    // Also runs while an exception unwinds, so a failed inner read still gives the outer one its
    // path back. Path() therefore has to be asked for while the scope is alive.
    noted_content_path = std::move(outer_);
}

std::string ContentPathScope::Path() const {
    // The root value has an empty path, which is shown as "/", the same way Node::Fail shows it.
    return noted_content_path.empty() ? "/" : noted_content_path;
}

namespace {

// The words are chosen to follow "got" in a message. Signed and unsigned integers are one thing to
// the author of a file, so both read "an integer".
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
    // Value and file name are held by reference: the parsed root and the file name string must
    // outlive each Node made from them. Only the path is the Node's own.
    Node(const json& value, const std::string& file, std::string path)
        : value(value), file(file), path(std::move(path)) {
        // The parameter of the same name has just been moved from, so the member has to be named
        // through this.
        NoteContentPath(this->path);
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw ContentError(file, path.empty() ? "/" : path, problem);
    }

    const json& Raw() const { return value; }

    // An object whose keys must all be among `known`; a typo in a key is an error, not a silent default.
    const Node& Object(std::initializer_list<std::string_view> known) const {
        if (!value.is_object()) Fail(fmt::format("expected an object, got {}", TypeName(value)));
        // Goes through the keys that are there, not the known ones, so it finds extra fields;
        // missing ones are the business of Required.
        for (const auto& item : value.items()) {
            bool found = false;
            for (std::string_view key : known) found = found || key == item.key();
            // Fails on the child, so the path ends in the offending key, such as
            // "/stages/0/planks" for a misspelt field of the first stage.
            if (!found) Child(item.key()).Fail(fmt::format("unknown field \"{}\"", item.key()));
        }
        return *this;
    }

    // A key whose value is null counts as present, so a typed read of it then fails with "got
    // null" rather than keeping the default. A value that is not an object has no keys.
    bool Has(std::string_view key) const { return value.is_object() && value.contains(key); }

    Node Child(std::string_view key) const {
        // A default-made json is null. It stands in for an absent key and is static because the
        // returned Node keeps a reference to it; the Node still has the full path, so a caller can
        // fail on a field that the file leaves out.
        static const json missing;
        auto it = value.is_object() ? value.find(key) : value.end();
        const json& child = it != value.end() ? *it : missing;
        // Paths grow from the empty root: "" gives "/stages", At(1) gives "/stages/1", and a child
        // below that "/stages/1/planksData".
        return Node(child, file, fmt::format("{}/{}", path, key));
    }

    Node Required(std::string_view key) const {
        // Reported at the parent, with the key in the message, because the field itself has no
        // place in the file.
        if (!Has(key)) Fail(fmt::format("missing field \"{}\"", key));
        return Child(key);
    }

    std::size_t ArraySize() const {
        if (!value.is_array()) Fail(fmt::format("expected an array, got {}", TypeName(value)));
        return value.size();
    }

    // The index is not checked here; callers stay below ArraySize(), which also makes sure that
    // the value is an array.
    Node At(std::size_t index) const { return Node(value[index], file, fmt::format("{}/{}", path, index)); }

    bool Bool() const {
        if (!value.is_boolean()) Fail(fmt::format("expected a boolean, got {}", TypeName(value)));
        return value.get<bool>();
    }

    int Int() const {
        if (!value.is_number_integer()) Fail(fmt::format("expected an integer, got {}", TypeName(value)));
        // Has to come before the signed read. 18446744073709551615 would turn into -1 as a signed
        // 64-bit number and pass the range check below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
            Fail(fmt::format("integer {} is out of range", value.get<std::uint64_t>()));
        const auto v = value.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) Fail(fmt::format("integer {} is out of range", v));
        return static_cast<int>(v);
    }

    float Float() const {
        if (!value.is_number()) Fail(fmt::format("expected a number, got {}", TypeName(value)));
        const double v = value.get<double>();
        // Tested after narrowing to float: 1e39 is a fine double but too large for a float.
        // Readers further down can thus rely on finite numbers. Integers are accepted too, so 1
        // works as well as 1.0.
        if (!std::isfinite(static_cast<float>(v))) Fail(fmt::format("number {} is out of range", v));
        return static_cast<float>(v);
    }

    std::string String() const {
        if (!value.is_string()) Fail(fmt::format("expected a string, got {}", TypeName(value)));
        return value.get<std::string>();
    }

    template <typename F>
    auto List(F&& read) const {
        // The element type is whatever the reader returns for a Node, so one function serves
        // strings, points, planks and whole stages.
        std::vector<decltype(read(std::declval<Node>()))> result;
        const std::size_t count = ArraySize();
        result.reserve(count);
        // Elements are read in file order and the first bad one throws, so the error names the
        // earliest bad element and no partial list gets out.
        for (std::size_t i = 0; i < count; ++i) result.push_back(read(At(i)));
        return result;
    }

    std::vector<float> Numbers(std::size_t count, std::string_view what) const {
        // Checks type and length together, so two numbers where a 3D vector is due fail here, and
        // the callers can index the result without looking at its size.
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
        // Both fields are required even when "enabled" is false, so a switched-off option still
        // has to carry a value.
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
    // Kept as a Node of its own so that an unknown name is reported at the field "powerUpType" and
    // not at the object around it.
    const Node typeNode = node.Required("powerUpType");
    const std::string name = typeNode.String();
    const auto type = ParsePUType(name);
    if (!type) typeNode.Fail(fmt::format("unknown power-up type \"{}\"", name));
    const Node amount = node.Required("amount");
    const int n = amount.Int();
    // Zero is allowed; the range is 0 .. MAX_BOOSTER_AMOUNT with both ends included.
    if (n < 0) amount.Fail("an amount cannot be negative");
    if (n > MAX_BOOSTER_AMOUNT) amount.Fail(fmt::format("an amount lies in 0 .. {}", MAX_BOOSTER_AMOUNT));
    return {*type, n};
}

// A position no stage can use: past the limit in any direction.
Float3 ReadPosition(const Node& node) {
    const Float3 p = node.Vec3();
    const float limit = content_limits::MAX_COORDINATE;
    // Each axis is tested by itself, z included, so the allowed space is a box and not a ball. The
    // components are finite by now, since Float() has refused anything else.
    if (std::fabs(p.x) > limit || std::fabs(p.y) > limit || std::fabs(p.z) > limit)
        node.Fail(fmt::format("position ({}, {}, {}) is farther than {} from the board's centre", p.x, p.y,
                              p.z, limit));
    return p;
}

HoleData ReadHole(const Node& node) {
    node.Object({"position", "hasScrew"});
    // A hole without "hasScrew" is an empty one.
    return HoleData(ReadPosition(node.Required("position")),
                    node.Has("hasScrew") && node.Child("hasScrew").Bool());
}

// Where a plank hole lies on the board: the offset turned about z, then mirrored by a half turn about
// x or y, and moved to the plank's centre.
Float2 PlankHoleOnBoard(const PlankLevelData& plank, Float3 offset) {
    // For a plank at (1, 2) turned 90 degrees about z, the offset (0.5, 0) becomes (0, 0.5) and
    // the hole lies at (1, 2.5). A half turn about x as well flips y, giving (1, 1.5). The plank's
    // scale takes no part in this.
    const double a = plank.rotation.z * M_PI / 180.0;
    double x = offset.x * std::cos(a) - offset.y * std::sin(a);
    double y = offset.x * std::sin(a) + offset.y * std::cos(a);
    // Only the sign of the cosine counts: a turn about x or y past 90 degrees mirrors the offset,
    // while a smaller one leaves it as it is and does not shorten it.
    if (std::cos(plank.rotation.x * M_PI / 180.0) < 0) y = -y;
    if (std::cos(plank.rotation.y * M_PI / 180.0) < 0) x = -x;
    return {static_cast<float>(plank.position.x + x), static_cast<float>(plank.position.y + y)};
}

bool OnBoard(Float2 p) {
    using namespace content_limits;
    // A hole on the very edge may come out a hair beyond it after the turn in floating point; up
    // to 0.001 units over still counts as on the board.
    const float slack = 1e-3f;
    return std::fabs(p.x - BOARD_CENTER_X) <= BOARD_WIDTH / 2 + slack &&
           std::fabs(p.y - BOARD_CENTER_Y) <= BOARD_HEIGHT / 2 + slack;
}

bool SameSpot(Float2 a, Float2 b) {
    // Strictly less, so two holes exactly MIN_HOLE_DISTANCE apart are separate. Depth is ignored,
    // as the points are flat.
    return std::hypot(a.x - b.x, a.y - b.y) < content_limits::MIN_HOLE_DISTANCE;
}

PlankLevelData ReadPlank(const Node& node) {
    node.Object({"plankType", "plankLayer", "position", "rotation", "scale", "screwsPositions"});
    PlankLevelData plank;
    plank.plankType = ReadPlankType(node.Required("plankType"));
    const Node layer = node.Required("plankLayer");
    plank.plankLayer = layer.Int();
    // Layer 0 is the lowest allowed. The two bounds have messages of their own, and both are
    // reported at the layer field.
    if (plank.plankLayer < 0) layer.Fail(fmt::format("plank layer {} is negative", plank.plankLayer));
    if (plank.plankLayer > content_limits::MAX_LAYER)
        layer.Fail(fmt::format("plank layer {} is past the limit of {}", plank.plankLayer,
                               content_limits::MAX_LAYER));
    plank.position = ReadPosition(node.Required("position"));
    // Rotation and scale are optional and keep the PlankLevelData defaults. Position and rotation
    // must be in place before the holes are checked below, because PlankHoleOnBoard uses both.
    if (node.Has("rotation")) {
        const Node rotation = node.Child("rotation");
        plank.rotation = rotation.Vec3();
        const float limit = content_limits::MAX_ANGLE;
        if (std::fabs(plank.rotation.x) > limit || std::fabs(plank.rotation.y) > limit ||
            std::fabs(plank.rotation.z) > limit)
            rotation.Fail(fmt::format("an angle is past ±{} degrees", limit));
    }
    if (node.Has("scale")) {
        const Node scale = node.Child("scale");
        plank.scale = scale.Vec3();
        // A zero scale makes the hole offsets (divided by the scale) infinite.
        if (plank.scale.x == 0 || plank.scale.y == 0 || plank.scale.z == 0)
            scale.Fail("scale has a zero component");
        const float low = content_limits::MIN_SCALE, high = content_limits::MAX_SCALE;
        // Compared by absolute value, so a negative scale is allowed as long as its size is within
        // the limits. Zero has been refused above with a message of its own.
        for (float s : {plank.scale.x, plank.scale.y, plank.scale.z})
            if (std::fabs(s) < low || std::fabs(s) > high)
                scale.Fail(fmt::format("scale {} is outside {} .. {} (either sign)", s, low, high));
    }
    const Node holes = node.Required("screwsPositions");
    if (holes.ArraySize() == 0) holes.Fail("a plank needs at least one hole");
    // Tested before the list is read, so an overlong one is turned away without building it. It
    // also bounds the pair-by-pair comparison of holes below.
    if (holes.ArraySize() > content_limits::MAX_HOLES_PER_PLANK)
        holes.Fail(fmt::format("{} holes are more than the {} a plank may have", holes.ArraySize(),
                               content_limits::MAX_HOLES_PER_PLANK));
    plank.screwsPositions = holes.List([](const Node& n) { return n.Vec3(); });
    std::vector<Float2> spots;
    for (std::size_t i = 0; i < plank.screwsPositions.size(); ++i) {
        // The offsets are relative to the plank, so they can be judged only after being carried
        // over to the board, where the edge and the distance between holes are measured.
        const Float2 spot = PlankHoleOnBoard(plank, plank.screwsPositions[i]);
        if (!OnBoard(spot))
            holes.At(i).Fail(fmt::format("the hole lies off the board, at ({}, {})", spot.x, spot.y));
        // Each hole is compared with the ones before it. Every hole that passes adds exactly one
        // spot, so j is also the number of the earlier hole in the file.
        for (std::size_t j = 0; j < spots.size(); ++j)
            if (SameSpot(spot, spots[j]))
                holes.At(i).Fail(fmt::format("the hole is in the same spot as hole {}", j));
        spots.push_back(spot);
    }
    return plank;
}

StageData ReadStage(const Node& node) {
    node.Object({"holePositions", "planksData", "timerOverride"});
    using namespace content_limits;
    StageData stage;
    const Node holes = node.Required("holePositions");
    if (holes.ArraySize() > MAX_HOLES_PER_STAGE)
        holes.Fail(fmt::format("{} holes are more than the {} a stage may have", holes.ArraySize(),
                               MAX_HOLES_PER_STAGE));
    stage.holePositions = holes.List(ReadHole);
    if (stage.holePositions.empty()) holes.Fail("a stage needs at least one hole");
    std::size_t screws = 0;
    for (std::size_t i = 0; i < stage.holePositions.size(); ++i) {
        const Float3 p = stage.holePositions[i].position;
        // hasScrew counts as 0 or 1. The sum feeds both screw checks further down: a stage needs
        // at least one and may not exceed the limit.
        screws += stage.holePositions[i].hasScrew;
        if (!OnBoard({p.x, p.y}))
            holes.At(i).Fail(fmt::format("the hole lies off the board, at ({}, {})", p.x, p.y));
    }
    // Two base holes in one spot: a hash of the rounded spot finds them without comparing every pair.
    std::unordered_map<std::int64_t, std::size_t> cells;
    for (std::size_t i = 0; i < stage.holePositions.size(); ++i) {
        const Float3 p = stage.holePositions[i].position;
        // Cells are MIN_HOLE_DISTANCE wide. Holes at 0.9 and 1.1 of that width are close but fall
        // into cells 0 and 1, hence the look into neighbouring cells. Rounding down keeps cells
        // equally wide on both sides of zero; cutting off the fraction would make cell 0 twice as
        // wide.
        const auto cx = static_cast<std::int64_t>(std::floor(p.x / MIN_HOLE_DISTANCE));
        const auto cy = static_cast<std::int64_t>(std::floor(p.y / MIN_HOLE_DISTANCE));
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells.find((cx + dx) * 1'000'003 + (cy + dy));
                if (it == cells.end()) continue;
                const Float3 q = stage.holePositions[it->second].position;
                if (SameSpot({p.x, p.y}, {q.x, q.y}))
                    holes.At(i).Fail(fmt::format("the hole is in the same spot as hole {}", it->second));
            }
        cells.emplace(cx * 1'000'003 + cy, i);
    }
    if (screws == 0) holes.Fail("a stage needs at least one hole with a screw");
    if (screws > MAX_SCREWS_PER_STAGE)
        holes.Fail(
            fmt::format("{} screws are more than the {} a stage may have", screws, MAX_SCREWS_PER_STAGE));
    const Node planks = node.Required("planksData");
    if (planks.ArraySize() > MAX_PLANKS_PER_STAGE)
        planks.Fail(fmt::format("{} planks are more than the {} a stage may have", planks.ArraySize(),
                                MAX_PLANKS_PER_STAGE));
    stage.planksData = planks.List(ReadPlank);
    // A stage is cleared when its last plank falls; one without planks could never end.
    if (stage.planksData.empty()) planks.Fail("a stage needs at least one plank");
    if (node.Has("timerOverride")) {
        const Node timer = node.Child("timerOverride");
        stage.timerOverride = timer.OptFloat();
        // The length matters only for an enabled countdown; a disabled one may hold 0 or any other
        // number.
        if (stage.timerOverride.enabled && !(stage.timerOverride.value > 0))
            timer.Child("value").Fail("a countdown needs a length above 0 seconds");
    }
    return stage;
}

StageDifficultyData ReadStageDifficulty(const Node& node) {
    node.Object({"minimumProven", "minMoves", "bestMoves", "lowerBound", "screws", "parkingMoves",
                 "planningDepth", "deadEndShare", "freeHoles", "safeFirstMoves", "score"});
    StageDifficultyData stage;
    if (node.Has("minimumProven")) stage.minimumProven = node.Child("minimumProven").Bool();
    // A minimum is only ever written as proven; an unproven stage carries its best and its bound.
    if (stage.minimumProven) {
        stage.minMoves = node.Required("minMoves").Int();
        // A proven minimum is also the best solution and the bound, so 12 proven moves set all
        // three to 12. A "bestMoves" or "lowerBound" beside it is accepted as a key but not read.
        stage.bestMoves = stage.lowerBound = stage.minMoves;
    } else {
        if (node.Has("minMoves")) node.Child("minMoves").Fail("a minimum is written only when proven");
        if (node.Has("bestMoves")) stage.bestMoves = node.Child("bestMoves").Int();
        if (node.Has("lowerBound")) stage.lowerBound = node.Child("lowerBound").Int();
    }
    // Pairs each key with the member it fills, so the optional whole numbers share one loop. A key
    // that is absent leaves its field at the default.
    for (auto [name, field] : {std::pair{"screws", &StageDifficultyData::screws},
                               {"parkingMoves", &StageDifficultyData::parkingMoves},
                               {"planningDepth", &StageDifficultyData::planningDepth},
                               {"freeHoles", &StageDifficultyData::freeHoles},
                               {"safeFirstMoves", &StageDifficultyData::safeFirstMoves}}) {
        if (node.Has(name)) stage.*field = node.Child(name).Int();
    }
    if (node.Has("deadEndShare")) stage.deadEndShare = node.Child("deadEndShare").Float();
    if (node.Has("score")) stage.score = node.Child("score").Float();
    return stage;
}

LevelData ReadLevel(const Node& node) {
    node.Object({"stages", "invalidStageIndex", "presentHolesCount", "requiredHolesCount", "difficulty",
                 "useInRandomizer", "overrideLevelReward", "powerUpsReward"});
    LevelData level;
    const Node stages = node.Required("stages");
    // The count is checked first, so that a file with far too many stages is refused before one of
    // them is read.
    if (stages.ArraySize() > content_limits::MAX_STAGES_PER_LEVEL)
        stages.Fail(fmt::format("{} stages are more than the {} a level may have", stages.ArraySize(),
                                content_limits::MAX_STAGES_PER_LEVEL));
    level.stages = stages.List(ReadStage);
    if (level.stages.empty()) stages.Fail("a level needs at least one stage");
    if (node.Has("invalidStageIndex")) level.invalidStageIndex = node.Child("invalidStageIndex").Int();
    if (node.Has("presentHolesCount")) level.presentHolesCount = node.Child("presentHolesCount").Int();
    if (node.Has("requiredHolesCount")) level.requiredHolesCount = node.Child("requiredHolesCount").Int();
    if (node.Has("difficulty")) {
        // The whole block is optional, and so is each part of it. Nothing here compares the number
        // of difficulty entries with the number of stages.
        const Node difficulty = node.Child("difficulty");
        difficulty.Object({"score", "stages"});
        if (difficulty.Has("score")) level.difficulty.score = difficulty.Child("score").Float();
        if (difficulty.Has("stages"))
            level.difficulty.stages = difficulty.Child("stages").List(ReadStageDifficulty);
    }
    if (node.Has("useInRandomizer")) level.useInRandomizer = node.Child("useInRandomizer").Bool();
    if (node.Has("overrideLevelReward")) {
        const Node reward = node.Child("overrideLevelReward");
        level.overrideLevelReward = reward.OptInt();
        // Checked whether or not the override is enabled, so a file cannot carry a bad number that
        // shows up only once somebody switches it on.
        if (level.overrideLevelReward.value < 0) reward.Child("value").Fail("a reward cannot be negative");
        if (level.overrideLevelReward.value > content_limits::MAX_COINS)
            reward.Child("value").Fail(fmt::format("a reward lies in 0 .. {}", content_limits::MAX_COINS));
    }
    // An explicit null means the same as leaving the field out: no boosters as a reward. List
    // would refuse null, as it insists on an array.
    if (node.Has("powerUpsReward") && !node.Child("powerUpsReward").Raw().is_null()) {
        level.powerUpsReward = node.Child("powerUpsReward").List(ReadPUPrice);
    }
    return level;
}

GameData ReadGameDataNode(const Node& node) {
    node.Object({"showTutorial", "infiniteLevels", "gameplayTimer", "gameplayTimerFirstLevel",
                 "coinsRewardPerLevel", "replayingLevelRewardPercent", "replayStageCost", "screwShadowColor",
                 "screwHighlightColor", "highlightSizeMultiplier", "highlightBreathingEffect",
                 "screwMovementDuration", "unscrewAnimationSpeedMultiplier",
                 "screwInAnimationSpeedMultiplier", "unscrewPUAnimationSpeedMultiplier",
                 "holeVisibleAmountToEnableScrew", "additionalTimerTimeOnFail"});
    // Starts with the defaults of GameData, and the small readers below touch a field only when
    // its key is in the file. An empty object is therefore a valid file as long as the defaults
    // pass the checks.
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
    if (node.Has("gameplayTimer")) {
        data.gameplayTimer = node.Child("gameplayTimer").OptFloat();
        // The comparison is turned round with a negation, so anything that is not clearly above 0
        // fails, and only when the countdown is enabled.
        if (data.gameplayTimer.enabled && !(data.gameplayTimer.value > 0))
            node.Child("gameplayTimer").Child("value").Fail("a countdown needs a length above 0 seconds");
    }
    readInt("gameplayTimerFirstLevel", data.gameplayTimerFirstLevel);
    // The check sees the final value, from the file or from the default. Child also works for an
    // absent key, so the error can name the field in both cases.
    if (data.gameplayTimerFirstLevel < 1 || data.gameplayTimerFirstLevel > MAX_SAVED_LEVEL_INDEX)
        node.Child("gameplayTimerFirstLevel")
            .Fail(fmt::format("a level number lies in 1 .. {}", MAX_SAVED_LEVEL_INDEX));
    readInt("coinsRewardPerLevel", data.coinsRewardPerLevel);
    if (data.coinsRewardPerLevel < 0 || data.coinsRewardPerLevel > content_limits::MAX_COINS)
        node.Child("coinsRewardPerLevel")
            .Fail(fmt::format("a reward lies in 0 .. {}", content_limits::MAX_COINS));
    if (node.Has("replayingLevelRewardPercent")) {
        const Node percent = node.Child("replayingLevelRewardPercent");
        data.replayingLevelRewardPercent = percent.OptInt();
        // Both ends are allowed, 0 for no coins on a replay and 100 for the full reward, and the
        // range holds even while the option is disabled.
        if (data.replayingLevelRewardPercent.value < 0 || data.replayingLevelRewardPercent.value > 100)
            percent.Child("value").Fail("a percentage lies in 0 .. 100");
    }
    readInt("replayStageCost", data.replayStageCost);
    if (data.replayStageCost < 0 || data.replayStageCost > content_limits::MAX_COINS)
        node.Child("replayStageCost").Fail(fmt::format("a price lies in 0 .. {}", content_limits::MAX_COINS));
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
    if (!(data.additionalTimerTimeOnFail > 0))
        node.Child("additionalTimerTimeOnFail").Fail("a countdown needs a length above 0 seconds");
    // Zero is fine here, unlike for the extra time above, which has to be longer than nothing.
    if (!(data.screwMovementDuration >= 0))
        node.Child("screwMovementDuration").Fail("a duration cannot be negative");
    return data;
}

std::vector<Float2> ReadPath(const Node& node, std::size_t minPoints) {
    auto points = node.List([](const Node& n) { return n.Vec2(); });
    // Callers pass 3, the fewest points that enclose an area. The error names the path as a whole,
    // while a bad point inside it has already been reported by its own index.
    if (points.size() < minPoints) node.Fail(fmt::format("a path needs at least {} points", minPoints));
    return points;
}

PlankColliderPiece ReadPiece(const Node& node) {
    // The list covers the fields of all three shapes together, so a "radius" on a box is accepted
    // but has no effect. What is required depends on the shape, in the branches below.
    node.Object({"shape", "center", "radius", "size", "angle", "points"});
    PlankColliderPiece piece;
    const Node shapeNode = node.Required("shape");
    const std::string shape = shapeNode.String();
    if (shape == "Circle") {
        piece.kind = PlankColliderPiece::Kind::Circle;
        piece.center = node.Required("center").Vec2();
        const Node radius = node.Required("radius");
        piece.radius = radius.Float();
        // A circle of radius 0 would have no area to collide with. A box is held to the same rule
        // on both its sides.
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
    // An outline is a list of closed or open point paths, each with at least 3 points, so one
    // shape can be made of several paths.
    shape.outline = outline.List([](const Node& n) { return ReadPath(n, 3); });
    if (shape.outline.empty()) outline.Fail("a shape needs an outline");
    const Node typeNode = node.Required("colliderType");
    const std::string colliderType = typeNode.String();
    // The collider type decides which section is required: "colliders" for Primitive,
    // "polygonCollider" for Polygon. If the other section is there as well, it is not read.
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

PUSettingsData ReadPUSettings(const Node& node) {
    node.Object({"type", "icon", "customAudioClip", "defaultAmount", "description", "requiredLevel",
                 "visualiseActiveState", "backgroundColor", "purchaseOption", "currencyType", "price",
                 "purchaseAmount", "floatingMessage", "usePlankShape", "usePlankColor",
                 "timeFreezeDuration"});
    PUSettingsData pu;
    const Node typeNode = node.Required("type");
    const std::string typeName = typeNode.String();
    const auto type = ParsePUType(typeName);
    if (!type) typeNode.Fail(fmt::format("unknown power-up type \"{}\"", typeName));
    // Set before anything else, because the check on booster-specific fields near the end compares
    // its owner with this type.
    pu.type = *type;
    const Node iconNode = node.Required("icon");
    const std::string iconName = iconNode.String();
    const auto icon = ParsePUIcon(iconName);
    if (!icon) iconNode.Fail(fmt::format("unknown power-up icon \"{}\"", iconName));
    pu.icon = *icon;
    if (node.Has("customAudioClip")) {
        const Node clip = node.Child("customAudioClip");
        clip.Object({"enabled", "clip"});
        // The clip block is optional, but once there it needs both fields, even when it is
        // disabled.
        pu.customAudioClipEnabled = clip.Required("enabled").Bool();
        pu.customAudioClip = clip.Required("clip").String();
    }
    // Reads an optional whole number and checks it against its bounds, both included. An absent
    // key returns early, so the default is not checked, unlike in the game settings reader.
    auto count = [&](std::string_view key, int& field, int least, int most) {
        if (!node.Has(key)) return;
        const Node n = node.Child(key);
        field = n.Int();
        if (field < least || field > most)
            n.Fail(fmt::format("expected {} .. {}, got {}", least, most, field));
    };
    count("defaultAmount", pu.defaultAmount, 0, MAX_BOOSTER_AMOUNT);
    count("requiredLevel", pu.requiredLevel, 0, MAX_SAVED_LEVEL_INDEX);
    count("price", pu.price, 0, content_limits::MAX_COINS);
    // The lower bound is 1 and not 0 as for its neighbours: a purchase has to hand over at least
    // one booster.
    count("purchaseAmount", pu.purchaseAmount, 1, MAX_BOOSTER_AMOUNT);
    pu.description = node.Required("description").String();
    if (node.Has("floatingMessage")) pu.floatingMessage = node.Child("floatingMessage").String();
    if (node.Has("visualiseActiveState")) pu.visualiseActiveState = node.Child("visualiseActiveState").Bool();
    if (node.Has("backgroundColor")) pu.backgroundColor = node.Child("backgroundColor").Color();
    if (node.Has("purchaseOption")) {
        const Node option = node.Child("purchaseOption");
        const std::string name = option.String();
        const auto parsed = ParsePUPurchaseType(name);
        if (!parsed) option.Fail(fmt::format("unknown purchase option \"{}\"", name));
        pu.purchaseOption = *parsed;
    }
    if (node.Has("currencyType")) {
        const Node currency = node.Child("currencyType");
        // Coins are the one currency accepted. The field is checked and then dropped, since
        // nothing in the result stores it.
        if (currency.String() != "Coins")
            currency.Fail(fmt::format("unknown currency \"{}\"", currency.String()));
    }
    // The booster-specific fields belong to one booster each.
    auto only = [&](std::string_view key, PUType owner) {
        // Returns whether the key is present, and throws when it sits on the wrong booster.
        // "timeFreezeDuration" on a DestroyPlank entry is an error, while leaving it out of a
        // Timer entry just keeps the default.
        if (node.Has(key) && pu.type != owner)
            node.Child(key).Fail(fmt::format("only the {} booster has \"{}\"", PUTypeName(owner), key));
        return node.Has(key);
    };
    if (only("usePlankShape", PUType::DestroyPlank)) pu.usePlankShape = node.Child("usePlankShape").Bool();
    if (only("usePlankColor", PUType::DestroyPlank)) pu.usePlankColor = node.Child("usePlankColor").Bool();
    if (only("timeFreezeDuration", PUType::Timer)) {
        const Node freeze = node.Child("timeFreezeDuration");
        pu.timeFreezeDuration = freeze.Float();
        if (pu.timeFreezeDuration <= 0) freeze.Fail("the freeze needs a positive length");
    }
    return pu;
}

// Floats are written in their shortest exact form, so 1.6f appears as 1.6 and reads back as 1.6f.
json Number(float value) {
    // Going through text matters: widening 1.6f straight to double would put 1.600000023841858
    // into the file.
    return std::stod(fmt::format("{}", value));
}
json Vec(Float2 v) {
    // Vectors are plain arrays in x, y order, the form that Numbers() expects, and DumpReadable
    // later keeps them on one line.
    return json::array({Number(v.x), Number(v.y)});
}
json Vec(Float3 v) {
    return json::array({Number(v.x), Number(v.y), Number(v.z)});
}
json Vec(ColorRGBA c) {
    return json::array({Number(c.r), Number(c.g), Number(c.b), Number(c.a)});
}
json Opt(OptionalInt v) {
    // The JSON library makes an object of a braced list when each entry is a pair that starts with
    // a string. The value is written even when disabled, because the reader requires both fields.
    return json{{"enabled", v.enabled}, {"value", v.value}};
}
json Opt(OptionalFloat v) {
    return json{{"enabled", v.enabled}, {"value", Number(v.value)}};
}

json Path(const std::vector<Float2>& points) {
    // Begins as an empty array and not as the null of a default json: a shape without hole slots
    // has to come out as [], since the reader refuses null where it expects a list.
    json result = json::array();
    for (Float2 p : points) result.push_back(Vec(p));
    return result;
}

}  // namespace

namespace {

// A character iterator of this file's own, so the parser it instantiates is compiled with this
// file's optimisation (see src/game/CMakeLists.txt) rather than shared with unoptimised copies
// elsewhere in a debug build: the game reads megabytes of level files at every start.
struct ContentChars {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    // Points into the caller's text without owning it, so the text has to stay alive until parsing
    // is over.
    const char* p = nullptr;
    reference operator*() const { return *p; }
    ContentChars& operator++() {
        ++p;
        return *this;
    }
    ContentChars operator++(int) {
        ContentChars old = *this;
        ++p;
        return old;
    }
    // Compares the addresses, not the characters, and != follows from it. The end is thus found by
    // position, and the text needs no closing zero byte.
    bool operator==(const ContentChars&) const = default;
};

}  // namespace

nlohmann::json ParseContentJson(std::string_view text, const std::string& fileName) {
    try {
        return json::parse(ContentChars{text.data()}, ContentChars{text.data() + text.size()});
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
    // Copies the whole file byte for byte. An empty file marks only the output stream as failed,
    // which is not tested, so it comes back as an empty string and is then reported by the parser
    // as a syntax error.
    text << in.rdbuf();
    if (in.bad()) throw ContentError(file.string(), "", "cannot read file");
    return text.str();
}

GameData ReadGameData(std::string_view text, const std::string& fileName) {
    return ReadingContentFile(fileName, [&] {
        // The parsed tree lives inside the lambda for as long as the Nodes that refer to it. The
        // result holds copies of the values, so it may outlive the tree.
        const json root = ParseContentJson(text, fileName);
        return ReadGameDataNode(Node(root, fileName, ""));
    });
}

LevelData ReadLevelData(std::string_view text, const std::string& fileName) {
    return ReadingContentFile(fileName, [&] {
        const json root = ParseContentJson(text, fileName);
        return ReadLevel(Node(root, fileName, ""));
    });
}

namespace {

PlankShapeDatabase ReadShapesFile(std::string_view text, const std::string& fileName) {
    const json root = ParseContentJson(text, fileName);
    const Node node(root, fileName, "");
    node.Object({"shapes"});
    PlankShapeDatabase database;
    const Node shapes = node.Required("shapes");
    database.shapes = shapes.List(ReadShape);
    std::set<PlankType> seen;
    for (std::size_t i = 0; i < database.shapes.size(); ++i) {
        // insert reports false in .second when the type is already in the set. The error therefore
        // points at the second of the two entries, and the first is taken as the right one.
        if (!seen.insert(database.shapes[i].type).second) {
            shapes.At(i).Child("type").Fail(
                fmt::format("plank type \"{}\" appears twice", PlankTypeName(database.shapes[i].type)));
        }
    }
    return database;
}

}  // namespace

PlankShapeDatabase ReadPlankShapes(std::string_view text, const std::string& fileName) {
    return ReadingContentFile(fileName, [&] { return ReadShapesFile(text, fileName); });
}

namespace {

PUDatabaseData ReadPUDatabaseFile(std::string_view text, const std::string& fileName) {
    const json root = ParseContentJson(text, fileName);
    const Node node(root, fileName, "");
    node.Object({"powerUps"});
    PUDatabaseData database;
    const Node list = node.Required("powerUps");
    database.powerUps = list.List(ReadPUSettings);
    std::set<PUType> seen;
    for (std::size_t i = 0; i < database.powerUps.size(); ++i) {
        // The same rule as for plank shapes: one entry per booster type, with the later entry
        // named in the error. Nothing here demands that each type is present.
        if (!seen.insert(database.powerUps[i].type).second) {
            list.At(i).Child("type").Fail(
                fmt::format("power-up type \"{}\" appears twice", PUTypeName(database.powerUps[i].type)));
        }
    }
    return database;
}

}  // namespace

PUDatabaseData ReadPUDatabase(std::string_view text, const std::string& fileName) {
    return ReadingContentFile(fileName, [&] { return ReadPUDatabaseFile(text, fileName); });
}

PUDatabaseData LoadPUDatabase(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / PU_DATABASE_FILE;
    return ReadPUDatabase(ReadContentFile(file), file.string());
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

void CheckPlankTypesHaveShapes(const LevelData& level, const PlankShapeDatabase& shapes,
                               const std::string& fileName) {
    // The known types are gathered once, so each plank costs one lookup and not a walk through all
    // shapes. This check stands apart from the level reader because it needs two files at a time.
    std::set<PlankType> known;
    for (const PlankShapeData& shape : shapes.shapes) known.insert(shape.type);
    for (std::size_t s = 0; s < level.stages.size(); ++s) {
        const auto& planks = level.stages[s].planksData;
        for (std::size_t p = 0; p < planks.size(); ++p) {
            if (known.count(planks[p].plankType)) continue;
            // The level's JSON is gone by now, so the path is put together from the indices, in
            // the same form as Node would give it, for example "/stages/1/planksData/3/plankType".
            throw ContentError(fileName, fmt::format("/stages/{}/planksData/{}/plankType", s, p),
                               fmt::format("plank type \"{}\" has no shape in the plank shapes",
                                           PlankTypeName(planks[p].plankType)));
        }
    }
}

LevelDatabase OpenLevelDatabase(const std::filesystem::path& file,
                                std::shared_ptr<const PlankShapeDatabase> shapes) {
    const std::string fileName = file.string();
    const json root = ParseContentJson(ReadContentFile(file), fileName);
    const Node node(root, fileName, "");
    node.Object({"levels"});
    const Node levels = node.Required("levels");
    // Just the names are read here; this function opens none of the level files itself. An empty
    // list is refused.
    auto names = levels.List([](const Node& n) { return n.String(); });
    if (names.empty()) levels.Fail("the level list is empty");
    // Names in the list are relative to the folder of the list file and not to the working
    // directory.
    const std::filesystem::path folder = file.parent_path().lexically_normal();
    std::vector<std::filesystem::path> files;
    files.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Every level lives in the database's own folder or below it.
        const std::filesystem::path entry(names[i]);
        const std::filesystem::path relative = entry.lexically_normal();
        // Judged by the normalised text, without touching the disk: "a/../level_001.json" becomes
        // "level_001.json" and passes, "a/../../x.json" becomes "../x.json" and fails, and "a/.."
        // becomes "." and fails. The test for an empty path has to come before begin() is read.
        if (names[i].empty() || entry.is_absolute() || entry.has_root_name() || relative.empty() ||
            *relative.begin() == ".." || relative == ".")
            levels.At(i).Fail(fmt::format("\"{}\" is not a file inside the level folder", names[i]));
        // The normalised name is used, so the path that was checked is also the path that will be
        // opened. The order of the list is kept.
        files.push_back(folder / relative);
    }
    return LevelDatabase(std::move(files), std::move(shapes));
}

LevelDatabase LoadLevelDatabase(const std::filesystem::path& file, const PlankShapeDatabase* shapes) {
    LevelDatabase database =
        OpenLevelDatabase(file, shapes ? std::make_shared<const PlankShapeDatabase>(*shapes) : nullptr);
    database.Levels();
    return database;
}

nlohmann::json GameDataToJson(const GameData& data) {
    // Each key here must also be in the list of ReadGameDataNode, which refuses unknown fields; a
    // key added only on this side would make the written file unreadable.
    return json{
        {"showTutorial", data.showTutorial},
        {"infiniteLevels", data.infiniteLevels},
        {"gameplayTimer", Opt(data.gameplayTimer)},
        {"gameplayTimerFirstLevel", data.gameplayTimerFirstLevel},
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
            // The flag is written for empty holes as well, although the reader would take a
            // missing one as false.
            holes.push_back(json{{"position", Vec(hole.position)}, {"hasScrew", hole.hasScrew}});
        }
        json planks = json::array();
        for (const PlankLevelData& plank : stage.planksData) {
            json screws = json::array();
            for (Float3 offset : plank.screwsPositions) screws.push_back(Vec(offset));
            // Types go out by name and not by number, as the reader looks them up by name.
            planks.push_back(json{{"plankType", PlankTypeName(plank.plankType)},
                                  {"plankLayer", plank.plankLayer},
                                  {"position", Vec(plank.position)},
                                  {"rotation", Vec(plank.rotation)},
                                  {"scale", Vec(plank.scale)},
                                  {"screwsPositions", screws}});
        }
        json entry{{"holePositions", holes}, {"planksData", planks}};
        // A disabled override is left out altogether, so a value it may have held is not kept;
        // reading the file back gives the default.
        if (stage.timerOverride.enabled) entry["timerOverride"] = Opt(stage.timerOverride);
        stages.push_back(entry);
    }
    json rewards = json::array();
    for (const PUPrice& price : level.powerUpsReward) {
        rewards.push_back(json{{"powerUpType", PUTypeName(price.powerUpType)}, {"amount", price.amount}});
    }
    json difficulty = json::array();
    for (const StageDifficultyData& stage : level.difficulty.stages) {
        json entry{{"minimumProven", stage.minimumProven}};
        // Mirrors the reader, which refuses "minMoves" on an unproven stage. For a proven one the
        // single number is enough, since the reader fills the best and the bound from it.
        if (stage.minimumProven) {
            entry["minMoves"] = stage.minMoves;
        } else {
            entry["bestMoves"] = stage.bestMoves;
            entry["lowerBound"] = stage.lowerBound;
        }
        // Merges the fields common to both cases into the object begun above and leaves the keys
        // already there in place.
        entry.update(json{{"screws", stage.screws},
                          {"parkingMoves", stage.parkingMoves},
                          {"planningDepth", stage.planningDepth},
                          {"deadEndShare", Number(stage.deadEndShare)},
                          {"freeHoles", stage.freeHoles},
                          {"safeFirstMoves", stage.safeFirstMoves},
                          {"score", Number(stage.score)}});
        difficulty.push_back(entry);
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
        // Writes just the section that belongs to the collider type, which is the one the reader
        // will require.
        if (shape.colliderType == ColliderType::Primitive) {
            entry["colliderType"] = "Primitive";
            json pieces = json::array();
            for (const PlankColliderPiece& piece : shape.colliders) {
                json p{{"shape", PlankColliderPieceKindName(piece.kind)}};
                // Each kind writes its own fields only, and these match what ReadPiece asks for:
                // centre and radius, centre, size and angle, or a list of points.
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
        // Hole slots are a list of 2D points just like a path, so the same helper serves. With no
        // slots it gives [], which the reader accepts.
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
            // Looks for the next bracket, brace or quote after the opening bracket. If that is the
            // closing bracket, the array holds plain values only and goes on one line; an array
            // with strings, objects or arrays in it keeps its indented form.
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
                    // Line breaks and indentation shrink to one blank after a comma and to nothing
                    // elsewhere: a bracket, 1.5 and 2.0 on four lines become [1.5, 2.0]. A blank
                    // after the opening bracket is dropped because the last character written is
                    // not a comma.
                    if (space && out.back() == ',') out += ' ';
                    space = false;
                    out += c;
                }
                out += ']';
                // Jumps to the closing bracket, which has been written already; the loop's own
                // step then moves past it.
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
    // Written beside the file and renamed over it: a run cut short leaves the old file or the new one,
    // never half of one.
    std::filesystem::path temporary = file;
    // Added to the full name, so level_007.json is written as level_007.json.tmp in the same
    // folder, where a rename need not cross to another disk.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw ContentError(file.string(), "", "cannot open file for writing");
        out << DumpReadable(json) << '\n';
        // Closed by hand because buffered data may reach the disk only now. A full disk can show
        // up at this point, and the destructor would swallow the failure.
        out.close();
        if (!out) {
            std::error_code ignored;
            // Uses the form that reports through an error code, so trouble with the clean-up
            // cannot hide the real error. The target file has not been touched yet.
            std::filesystem::remove(temporary, ignored);
            throw ContentError(file.string(), "", "cannot write file");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The leftover is removed and the old file stays as it was. Reusing ec is fine, because
        // the throw below no longer depends on it.
        std::filesystem::remove(temporary, ec);
        throw ContentError(file.string(), "", "cannot replace file");
    }
}

}  // namespace pinfall
