#include "publisher/SimulatedAdScreen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Mesh.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/Text.h"
#include "publisher/PublisherWidgets.h"

namespace pinfall {

namespace {

// The fourth number is the opacity, so at 0.82 the game still shows faintly behind the advert.
const Color kDim{0.02f, 0.02f, 0.05f, 0.82f};
const Color kVideo = Color::FromHex("#1B2640");
const Color kVideoEdge = Color::FromHex("#2E3F66");
const Color kAccent = Color::FromHex("#FFC83D");
const Color kMuted{1, 1, 1, 0.6f};

// A play symbol: a triangle pointing right, centred on its area.
MeshPtr PlayTriangle(float size) {
    const float h = size * 0.5f;
    // For size 96, h is 48 and the corners are (-38.4, -48), (48, 0) and (-38.4, 48),
    // counter-clockwise with y up.
    auto mesh = std::make_shared<Mesh>(shapes::Polygon({{-h * 0.8f, -h}, {h, 0}, {-h * 0.8f, h}}));
    return mesh;
}

}  // namespace

// The order matters: Build reads kind_, and both the listener and SetSecondsLeft use widgets that
// exist only after Build.
SimulatedAdScreen* SimulatedAdScreen::Create(Kind kind, const std::string& posId, float totalSeconds,
                                             std::function<void()> onClose) {
    GameObject* root = GameObject::Create(OBJECT_NAME);
    root->DontDestroyOnLoad();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = SORT_ORDER;
    auto* screen = root->AddComponent<SimulatedAdScreen>();
    screen->kind_ = kind;
    // Keeps the divisions in SetSecondsLeft away from zero. A length of 0 becomes 0.001, and with
    // 0 seconds left the bar starts full and the ring empty.
    screen->total_ = std::max(totalSeconds, 0.001f);
    screen->Build(posId);
    screen->close_->AddListener(std::move(onClose));
    // Sets the opening state, as Build leaves the countdown and hint texts blank: for a positive
    // length of at least 0.001 the bar starts empty and the ring full.
    screen->SetSecondsLeft(totalSeconds);
    return screen;
}

void SimulatedAdScreen::Build(const std::string& posId) {
    using namespace widgets;
    GameObject* root = gameObject();
    const bool rewarded = kind_ == Kind::RewardedVideo;

    // Takes every tap, so nothing of the game below reacts while the advert plays.
    AddImage(root, "Dim", Stretch(), kDim);

    // The frame is 32 units larger than the video each way, which leaves a 16-unit border around
    // it.
    Image* frame = AddImage(root, "VideoFrame", At({0.5f, 0.5f}, {0, 80}, {992, 582}), kVideoEdge, 36);
    Image* video = AddImage(frame->gameObject(), "Video", At({0.5f, 0.5f}, {0, 0}, {960, 550}), kVideo, 28);
    GameObject* v = video->gameObject();
    AddImage(v, "PlayDisc", At({0.5f, 0.5f}, {0, 30}, {200, 200}), Color{1, 1, 1, 0.14f})->shape =
        ImageShape::Circle;
    // The shift of 12 to the right balances the triangle on the disc: its corners average (-38.4 -
    // 38.4 + 48) / 3 = -9.6, so its centroid lands 2.4 right of the disc's centre.
    Image* play = AddImage(v, "Play", At({0.5f, 0.5f}, {12, 30}, {96, 96}), Color{1, 1, 1, 0.9f});
    play->shape = ImageShape::Mesh;
    play->mesh = PlayTriangle(96);
    AddText(v, "Caption", At({0.5f, 0.0f}, {0, 90}, {900, 60}),
            TextId(rewarded ? "ad.caption.rewarded" : "ad.caption.interstitial"), 40, kMuted);
    // The placement names the store's advert slot; a build of no store has none to show.
    if (!posId.empty())
        AddText(v, "Placement", At({0.5f, 0.0f}, {0, 40}, {900, 44}), TextId("ad.placement", {posId}), 30,
                Color{1, 1, 1, 0.4f});

    // At uses the anchor as the pivot too, so (24, -24) insets the tag's own top-left corner from
    // that of the video.
    Image* tag = AddImage(v, "AdTag", At({0.0f, 1.0f}, {24, -24}, {120, 56}), kAccent, 14);
    AddText(tag->gameObject(), "Label", Stretch(), TextId("ad.tag"), 34, Color::FromHex("#1B2640"))->shadow =
        false;

    // Progress of the video along the bottom edge of the frame.
    AddImage(frame->gameObject(), "ProgressTrack", At({0.5f, 0.0f}, {0, -40}, {960, 14}),
             Color{1, 1, 1, 0.15f}, 7);
    // Same place and size as the track, so the filled part covers it exactly. The bar lies below
    // the frame, from 40 to 26 units under its bottom edge.
    progress_ = AddImage(frame->gameObject(), "Progress", At({0.5f, 0.0f}, {0, -40}, {960, 14}), kAccent, 7);
    progress_->fillMethod = FillMethod::Horizontal;
    progress_->raycastTarget = false;

    Image* badge =
        AddImage(root, "CountdownBadge", At({0.0f, 1.0f}, {48, -96}, {150, 150}), Color{0, 0, 0, 0.55f});
    badge->shape = ImageShape::Circle;
    // The ring fills the 150-unit badge and the 126-unit hole covers its middle, leaving a rim 12
    // units wide to show the radial fill.
    Image* ring = AddImage(badge->gameObject(), "Ring", Stretch(), Color{1, 1, 1, 0.9f});
    ring->shape = ImageShape::Circle;
    ring->fillMethod = FillMethod::Radial;
    ring->raycastTarget = false;
    AddImage(badge->gameObject(), "Hole", At({0.5f, 0.5f}, {0, 0}, {126, 126}), Color::FromHex("#141A2B"))
        ->shape = ImageShape::Circle;
    countdown_ = AddText(badge->gameObject(), "Seconds", Stretch(), "", 64);

    hint_ = AddText(root, "Hint", At({0.5f, 0.5f}, {0, -330}, {1000, 70}), "", 46);

    // No listener is added here; Create attaches the caller's callback once Build returns.
    close_ = AddButton(root, "Close", At({1.0f, 1.0f}, {-48, -110}, {220, 110}), TextId("ad.close"),
                       Color{1, 1, 1, 0.18f}, Color::White(), 50);
    // The countdown ring follows the seconds left.
    ring_ = ring;
}

void SimulatedAdScreen::SetSecondsLeft(float secondsLeft) {
    secondsLeft = std::clamp(secondsLeft, 0.0f, total_);
    const float done = 1.0f - secondsLeft / total_;
    progress_->SetFillAmount(done);
    ring_->SetFillAmount(secondsLeft / total_);
    // Rounding up keeps 1 on the badge through the last second, so 0 appears only when no time is
    // left.
    const int seconds = static_cast<int>(std::ceil(secondsLeft));
    // The texts change once per whole second, however often this is called; anything that must
    // move smoothly belongs above this line.
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    countdown_->SetText(std::to_string(seconds));
    if (kind_ == Kind::RewardedVideo) {
        hint_->SetLocalized("ad.hint.rewarded", {std::to_string(seconds)});
    } else {
        hint_->SetLocalized("ad.hint.interstitial", {std::to_string(seconds)});
    }
}

void SimulatedAdScreen::OnDestroy() {
    // Runs however the object comes to be destroyed, not just after the close button. The callback
    // is moved into a local first, so it stays alive during the call even if it changes
    // onDestroyed; an empty one is skipped.
    if (auto callback = std::move(onDestroyed)) callback();
}

}  // namespace pinfall
