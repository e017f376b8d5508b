/*
 * Keeps one toast canvas and reuses it for each message. ShowMessage builds it if there is none,
 * fits the pill to the text and starts two tweens: a fade-in and a hold. When the hold ends it
 * starts the fade-out, and the end of that disables the canvas.
 */
#include "framework/pages/SystemMessage.h"

#include <algorithm>

#include "engine/Engine.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

SystemMessage* SystemMessage::instance_ = nullptr;

SystemMessage::~SystemMessage() {
    if (instance_ == this) instance_ = nullptr;
}

SystemMessage* SystemMessage::Instance() {
    return instance_;
}

SystemMessage* SystemMessage::Create(GameObject* parent) {
    Canvas* canvas = ui_style::MakeCanvas(parent, "System Message", kSortOrder, true);
    GameObject* root = canvas->gameObject();
    auto* m = root->AddComponent<SystemMessage>();
    instance_ = m;
    m->canvas_ = canvas;
    m->group_ = root->AddComponent<CanvasGroup>();
    m->group_->blocksRaycasts = false;  // a message never takes taps
    m->panel_ = ui_style::MakePanel(root, {760, 130}, ui_style::kPanel.WithAlpha(0.92f), 65);
    auto* prt = m->panel_->rectTransform();
    prt->SetAnchors({0.5f, 0.22f}, {0.5f, 0.22f});
    m->text_ = ui_style::MakeText(m->panel_->gameObject(), "", 52, {700, 110});
    canvas->SetEnabled(false);
    return m;
}

void SystemMessage::ShowMessage(std::string_view text, float duration) {
    SystemMessage* m = instance_;
    if (!m) {
        Engine* e = Engine::Current();
        // With no active scene the message is dropped, not queued.
        if (!e || !e->scenes.active()) return;
        m = Create(nullptr);
    }
    // Both must go: a hold left from the previous message would fade this one out early.
    m->fade_.Kill();
    m->hold_.Kill();
    m->text_->SetText(text);
    // The pill grows with the text.
    float w = std::clamp(m->text_->preferredWidth() + 120, 420.0f, 1000.0f);
    // Text 60 high keeps the minimum of 130; text 120 high gives 170.
    float h = std::max(130.0f, m->text_->preferredHeight() + 50);
    m->panel_->rectTransform()->SetSize({w, h});
    m->text_->rectTransform()->SetSize({w - 60, h - 20});
    m->canvas_->SetEnabled(true);
    m->group_->alpha = 0;
    m->fade_ = Tween::DoAlpha(m->group_, 1, 0.2f).SetUnscaledTime(true);
    // The hold runs from the start of the fade-in, so the default 2 seconds begins the fade-out at
    // 2.2.
    m->hold_ = Tween::DelayedCall(
        0.2f + std::max(0.0f, duration),
        [m] {
            m->fade_ = Tween::DoAlpha(m->group_, 0, 0.3f).SetUnscaledTime(true).OnComplete([m] {
                m->canvas_->SetEnabled(false);
            });
        },
        m->gameObject(), true);
}

bool SystemMessage::IsShowing() {
    // Still true during the fade-out, since the canvas goes off only when that completes.
    return instance_ && instance_->canvas_->enabled();
}

}  // namespace pinfall
