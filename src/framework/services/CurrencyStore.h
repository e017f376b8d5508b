#pragma once
// The currency store: how much of each currency the player holds. Coins are the only currency.
//
// Each currency is a save record under "Currency:<name>" ({"amount": n}); a new player starts with
// the currency's defaultAmount. Amounts never go negative: Subtract refuses when there is not
// enough, and negative arguments are refused with a warning. Every change raises
// Changed(type, newAmount, difference) and asks the save store to save (a purchase must not be lost).
//
// A component of the module initializer's object, created after the save store; the static
// Instance() while it lives. Without it the static calls answer 0 / false and change nothing.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"
#include "framework/services/CallbackList.h"

namespace pinfall {

enum class CurrencyType { Coins = 0 };

struct Currency {
    CurrencyType type = CurrencyType::Coins;
    std::string name = "Coins";
    std::string icon = "coin";  // picture name for panels and flying icons
    int defaultAmount = 0;
};

struct CurrencySave {
    int amount = -1;  // -1: never set up

    friend bool operator==(const CurrencySave&, const CurrencySave&) = default;
};
// The most of a currency a save may hold; more is brought down to it, with a warning, on reading,
// and Add and Set stop at it.
inline constexpr int MAX_SAVED_AMOUNT = 999'999'999;
void to_json(nlohmann::json& json, const CurrencySave& save);
void from_json(const nlohmann::json& json, CurrencySave& save);

class CurrencyStore : public Component {
public:
    explicit CurrencyStore(std::vector<Currency> currencies = {Currency{}});
    ~CurrencyStore() override;

    static CurrencyStore* Instance() { return instance_; }

    static int Get(CurrencyType type);
    static bool HasEnough(CurrencyType type, int amount);
    static void Add(CurrencyType type, int amount);
    // Takes amount away when there is enough; false (and no change) otherwise.
    static bool Subtract(CurrencyType type, int amount);
    static void Set(CurrencyType type, int amount);
    // The currency's settings, or null when it is not configured.
    static const Currency* GetCurrency(CurrencyType type);

    // (type, new amount, difference)
    static CallbackList<CurrencyType, int, int>& Changed();

    static std::string SaveKey(const Currency& currency) { return "Currency:" + currency.name; }

private:
    struct Entry {
        Currency currency;
        CurrencySave* save;
    };
    Entry* Find(CurrencyType type);
    void Change(Entry& entry, int newAmount);

    static CurrencyStore* instance_;
    std::vector<Entry> entries_;
    CallbackList<CurrencyType, int, int> changed_;
};

}  // namespace pinfall
