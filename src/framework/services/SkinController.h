#pragma once
// The skin controller: skin databases (one per kind of skin, for example board skins), which skins the
// player has unlocked, and which one is selected in each database.
//
// Skin records derive from SkinData (the game adds what a skin looks like); a database owns its
// records in their authored order. The unlocked ids and the selected id of a database are one save
// record under "Skins:<database name>" ({"unlocked": [...], "selected": "..."}); unlocking and
// selecting ask the save store to save. Ids are unique across databases.
//
// A selected skin is always unlocked. Init makes sure every database has a selection: the stored one
// when it still exists and is unlocked, else the first unlocked skin, else the first skin (which is
// unlocked for it). SkinSelected(skin) is raised when the player's selection changes.
//
// A component of the game scene's root object, initialised by the game controller; the static
// Instance() while it lives.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"
#include "framework/services/CallbackList.h"

namespace pinfall {

class SkinsDatabase;

class SkinData {
public:
    explicit SkinData(std::string skinId) : id(std::move(skinId)) {}
    virtual ~SkinData() = default;

    std::string id;
    SkinsDatabase* database() const { return database_; }
    // Through the skin controller; false without one.
    bool IsUnlocked() const;
    bool IsSelected() const;

private:
    friend class SkinsDatabase;
    SkinsDatabase* database_ = nullptr;
};

class SkinsDatabase {
public:
    explicit SkinsDatabase(std::string name) : name_(std::move(name)) {}
    virtual ~SkinsDatabase() = default;
    SkinsDatabase(const SkinsDatabase&) = delete;
    SkinsDatabase& operator=(const SkinsDatabase&) = delete;

    const std::string& name() const { return name_; }
    SkinData* Add(std::unique_ptr<SkinData> skin);
    template <typename T, typename... A>
    T* Emplace(A&&... args) {
        return static_cast<T*>(Add(std::make_unique<T>(std::forward<A>(args)...)));
    }
    const std::vector<std::unique_ptr<SkinData>>& skins() const { return skins_; }
    SkinData* GetSkin(const std::string& id) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<SkinData>> skins_;
};

struct SkinsSave {
    std::vector<std::string> unlocked;
    std::string selected;

    friend bool operator==(const SkinsSave&, const SkinsSave&) = default;
};
void to_json(nlohmann::json& json, const SkinsSave& save);
void from_json(const nlohmann::json& json, SkinsSave& save);

class SkinController : public Component {
public:
    SkinController();
    ~SkinController() override;

    static SkinController* Instance() { return instance_; }

    // Databases are added before Init.
    void AddDatabase(std::shared_ptr<SkinsDatabase> database);
    // Reads the saved state and settles a selection per database (once).
    void Init();
    bool isInitialised() const { return initialised_; }

    const std::vector<std::shared_ptr<SkinsDatabase>>& databases() const { return databases_; }
    template <typename D>
    D* GetDatabase() const {
        for (auto& db : databases_)
            if (auto* d = dynamic_cast<D*>(db.get())) return d;
        return nullptr;
    }

    // A skin of any database by id, or null.
    SkinData* GetSkin(const std::string& id) const;
    SkinData* GetSelectedSkin(const SkinsDatabase& database) const;
    template <typename T>
    T* GetSelectedSkin(const SkinsDatabase& database) const {
        return dynamic_cast<T*>(GetSelectedSkin(database));
    }

    bool IsSkinUnlocked(const SkinData* skin) const;
    bool IsSkinSelected(const SkinData* skin) const;
    // Unlocks skin (a skin of one of the databases), and selects it when select is set.
    void UnlockSkin(SkinData* skin, bool select = false);
    // Selects an unlocked skin; false (and no change) for a locked or unknown one.
    bool SelectSkin(SkinData* skin);

    CallbackList<SkinData*>& SkinSelected() { return skinSelected_; }

    static std::string SaveKey(const SkinsDatabase& database) { return "Skins:" + database.name(); }

private:
    struct Entry {
        std::shared_ptr<SkinsDatabase> database;
        SkinsSave* save = nullptr;
    };
    Entry* EntryOf(const SkinData* skin);
    const Entry* EntryOf(const SkinData* skin) const;

    static SkinController* instance_;
    std::vector<std::shared_ptr<SkinsDatabase>> databases_;
    std::vector<Entry> entries_;
    bool initialised_ = false;
    CallbackList<SkinData*> skinSelected_;
};

}  // namespace pinfall
