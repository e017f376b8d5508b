/*
 * Keeps each configured currency's amount directly in its save record, so there is no second copy
 * to keep in step. The constructor binds every entry to a record, and the static calls then look
 * the entry up by type through the current instance. Add, Subtract and Set check their argument
 * and pass the resulting amount to Change, the one place that stores it, requests a save and tells
 * subscribers.
 */
#include "framework/services/CurrencyStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "framework/save/SaveFields.h"
#include "framework/save/SaveStore.h"

namespace pinfall {

CurrencyStore* CurrencyStore::instance_ = nullptr;

void to_json(nlohmann::json& json, const CurrencySave& save) {
    json = nlohmann::json{{"amount", save.amount}};
}
void from_json(const nlohmann::json& json, CurrencySave& save) {
    // The lower bound is -1 rather than 0 so that the "never set up" mark survives being read.
    save.amount = ReadSaveField(json, "amount", CurrencySave{}.amount, -1, MAX_SAVED_AMOUNT);
}

CurrencyStore::CurrencyStore(std::vector<Currency> currencies) {
    if (instance_) Log::Warning("[Currency]: a second currency store replaces the first");
    instance_ = this;
    for (auto& c : currencies) {
        if (Find(c.type)) {
            Log::Warning("[Currency]: currency {} is configured twice; the first one counts", c.name);
            continue;
        }
        CurrencySave& save = SaveStore::GetSaveObject<CurrencySave>(SaveKey(c));
        // Only a negative amount takes the default: a player who spent down to 0 stays at 0, and a
        // default of -5 gives 0.
        if (save.amount < 0) save.amount = c.defaultAmount < 0 ? 0 : c.defaultAmount;
        entries_.push_back({std::move(c), &save});
    }
}

CurrencyStore::~CurrencyStore() {
    // When a newer store has taken over, destroying the older one must leave the newer registered.
    if (instance_ == this) instance_ = nullptr;
}

CurrencyStore::Entry* CurrencyStore::Find(CurrencyType type) {
    for (auto& e : entries_)
        if (e.currency.type == type) return &e;
    return nullptr;
}

int CurrencyStore::Get(CurrencyType type) {
    Entry* e = instance_ ? instance_->Find(type) : nullptr;
    return e ? e->save->amount : 0;
}

bool CurrencyStore::HasEnough(CurrencyType type, int amount) {
    Entry* e = instance_ ? instance_->Find(type) : nullptr;
    return e && e->save->amount >= amount;
}

// The amount is stored before subscribers run, so a callback that calls Get sees the new value.
// Going from 50 to 30 raises (type, 30, -20); an unchanged amount neither saves nor notifies.
void CurrencyStore::Change(Entry& entry, int newAmount) {
    int old = entry.save->amount;
    if (newAmount == old) return;
    entry.save->amount = newAmount;
    SaveStore::MarkAsSaveIsRequired();
    changed_.Invoke(entry.currency.type, newAmount, newAmount - old);
}

void CurrencyStore::Add(CurrencyType type, int amount) {
    Entry* e = instance_ ? instance_->Find(type) : nullptr;
    if (!e) return;
    if (amount < 0) {
        Log::Warning("[Currency]: refused to add a negative amount ({}) of {}", amount, e->currency.name);
        return;
    }
    // Held at the most a save may hold, so the next reading finds the amount as it was written.
    instance_->Change(*e, SaturatingAdd(e->save->amount, amount, 0, MAX_SAVED_AMOUNT));
}

bool CurrencyStore::Subtract(CurrencyType type, int amount) {
    Entry* e = instance_ ? instance_->Find(type) : nullptr;
    if (!e) return false;
    if (amount < 0) {
        Log::Warning("[Currency]: refused to subtract a negative amount ({}) of {}", amount,
                     e->currency.name);
        return false;
    }
    // Checking first keeps the result at 0 or above. Subtracting 0 succeeds without raising
    // Changed.
    if (e->save->amount < amount) return false;
    instance_->Change(*e, e->save->amount - amount);
    return true;
}

void CurrencyStore::Set(CurrencyType type, int amount) {
    Entry* e = instance_ ? instance_->Find(type) : nullptr;
    if (!e) return;
    if (amount < 0) {
        Log::Warning("[Currency]: refused to set a negative amount ({}) of {}", amount, e->currency.name);
        return;
    }
    instance_->Change(*e, std::min(amount, MAX_SAVED_AMOUNT));
}

const Currency* CurrencyStore::GetCurrency(CurrencyType type) {
    Entry* e = instance_ ? instance_->Find(type) : nullptr;
    return e ? &e->currency : nullptr;
}

CallbackList<CurrencyType, int, int>& CurrencyStore::Changed() {
    static CallbackList<CurrencyType, int, int> none;
    if (instance_) return instance_->changed_;
    // Emptied on every call, so callbacks added while no store exists do not pile up; they are not
    // carried over to a later store.
    none.Clear();
    return none;
}

}  // namespace pinfall
