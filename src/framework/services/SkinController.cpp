/*
 * Keeps which skins are unlocked and selected in save records, one per database, and answers
 * questions about them by skin pointer. Databases are added first; Init then binds each one to its
 * record in an Entry and settles its selection, and later queries and changes go through that
 * Entry. Before Init there are no entries, so every skin counts as locked and unselected.
 */
#include "framework/services/SkinController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "framework/save/SaveStore.h"

namespace pinfall {

SkinController* SkinController::instance_ = nullptr;

bool SkinData::IsUnlocked() const {
    auto* c = SkinController::Instance();
    return c && c->IsSkinUnlocked(this);
}

bool SkinData::IsSelected() const {
    auto* c = SkinController::Instance();
    return c && c->IsSkinSelected(this);
}

// Takes ownership of skin. A duplicate id returns null and destroys the rejected record; otherwise
// the returned pointer stays valid as the list grows, because only the owning pointers move.
SkinData* SkinsDatabase::Add(std::unique_ptr<SkinData> skin) {
    if (!skin) return nullptr;
    if (GetSkin(skin->id)) {
        Log::Warning("[Skins]: database \"{}\" already has a skin \"{}\"; the second is ignored", name_,
                     skin->id);
        return nullptr;
    }
    skin->database_ = this;
    skins_.push_back(std::move(skin));
    return skins_.back().get();
}

SkinData* SkinsDatabase::GetSkin(const std::string& id) const {
    for (auto& s : skins_)
        if (s->id == id) return s.get();
    return nullptr;
}

void to_json(nlohmann::json& json, const SkinsSave& save) {
    json = nlohmann::json{{"unlocked", save.unlocked}, {"selected", save.selected}};
}
void from_json(const nlohmann::json& json, SkinsSave& save) {
    // A missing field reads as empty, which Init then treats as nothing unlocked or nothing
    // selected.
    save.unlocked = json.value("unlocked", std::vector<std::string>{});
    save.selected = json.value("selected", std::string{});
}

SkinController::SkinController() {
    if (instance_) Log::Warning("[Skins]: a second skin controller replaces the first");
    instance_ = this;
}

SkinController::~SkinController() {
    // A newer controller may have taken over; its registration must survive the end of the older
    // one.
    if (instance_ == this) instance_ = nullptr;
}

void SkinController::AddDatabase(std::shared_ptr<SkinsDatabase> database) {
    if (!database) return;
    if (initialised_) {
        Log::Warning("[Skins]: database \"{}\" added after Init is ignored", database->name());
        return;
    }
    databases_.push_back(std::move(database));
}

void SkinController::Init() {
    if (initialised_) return;
    initialised_ = true;
    entries_.clear();
    for (auto& db : databases_) {
        for (auto& skin : db->skins())
            for (auto& other : databases_)
                if (other != db && other->GetSkin(skin->id))
                    Log::Warning("[Skins]: skin id \"{}\" is used in two databases", skin->id);

        SkinsSave& save = SaveStore::GetSaveObject<SkinsSave>(SaveKey(*db));
        // The entry points into the save store's own record, so later unlocks and selections write
        // straight to it. A database without skins gets an entry too, but no selection.
        entries_.push_back({db, &save});
        if (db->skins().empty()) continue;

        SkinData* selected = db->GetSkin(save.selected);
        auto unlocked = [&](const SkinData* s) {
            return std::find(save.unlocked.begin(), save.unlocked.end(), s->id) != save.unlocked.end();
        };
        // A stored selection counts only if its skin exists and is unlocked. With "gold" stored
        // but only "red" unlocked, "red" is selected; the search follows database order, not the
        // order of unlocking.
        if (!selected || !unlocked(selected)) {
            selected = nullptr;
            for (auto& s : db->skins())
                if (unlocked(s.get())) {
                    selected = s.get();
                    break;
                }
            if (!selected) {
                selected = db->skins().front().get();
                save.unlocked.push_back(selected->id);
            }
            save.selected = selected->id;
        }
    }
}

SkinController::Entry* SkinController::EntryOf(const SkinData* skin) {
    return const_cast<Entry*>(static_cast<const SkinController*>(this)->EntryOf(skin));
}

// Matches by owning database, not by id; null for a null skin, a skin of an unregistered database,
// or any skin before Init.
const SkinController::Entry* SkinController::EntryOf(const SkinData* skin) const {
    if (!skin) return nullptr;
    for (auto& e : entries_)
        if (e.database.get() == skin->database()) return &e;
    return nullptr;
}

SkinData* SkinController::GetSkin(const std::string& id) const {
    for (auto& db : databases_)
        if (SkinData* s = db->GetSkin(id)) return s;
    return nullptr;
}

SkinData* SkinController::GetSelectedSkin(const SkinsDatabase& database) const {
    for (auto& e : entries_)
        if (e.database.get() == &database) return database.GetSkin(e.save->selected);
    return nullptr;
}

bool SkinController::IsSkinUnlocked(const SkinData* skin) const {
    const Entry* e = EntryOf(skin);
    if (!e) return false;
    auto& u = e->save->unlocked;
    return std::find(u.begin(), u.end(), skin->id) != u.end();
}

bool SkinController::IsSkinSelected(const SkinData* skin) const {
    const Entry* e = EntryOf(skin);
    return e && e->save->selected == skin->id;
}

void SkinController::UnlockSkin(SkinData* skin, bool select) {
    Entry* e = EntryOf(skin);
    if (!e) {
        Log::Warning("[Skins]: cannot unlock \"{}\": it is not in a database of the skin controller",
                     skin ? skin->id : "");
        return;
    }
    if (!IsSkinUnlocked(skin)) {
        e->save->unlocked.push_back(skin->id);
        SaveStore::MarkAsSaveIsRequired();
    }
    if (select) SelectSkin(skin);
}

bool SkinController::SelectSkin(SkinData* skin) {
    Entry* e = EntryOf(skin);
    if (!e || !IsSkinUnlocked(skin)) {
        Log::Warning("[Skins]: cannot select \"{}\": it is not unlocked", skin ? skin->id : "");
        return false;
    }
    // Selecting the current skin again succeeds without a save request or callback.
    if (e->save->selected == skin->id) return true;
    e->save->selected = skin->id;
    SaveStore::MarkAsSaveIsRequired();
    // Raised after the record has changed, so listeners that call IsSelected() see the new choice.
    skinSelected_.Invoke(skin);
    return true;
}

}  // namespace pinfall
