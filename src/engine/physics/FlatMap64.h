#pragma once
// A hash map from 64-bit keys to small values, stored in flat arrays (open addressing, linear
// probing, backward-shift deletion). Unlike std::unordered_map it does not allocate a node per
// entry: once it has grown to the size a board needs, inserting and erasing allocate nothing.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pinfall {

template <typename V>
class FlatMap64 {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    V* Find(std::uint64_t key) {
        if (size_ == 0) return nullptr;
        for (size_t i = Home(key);; i = Next(i)) {
            if (!used_[i]) return nullptr;
            if (keys_[i] == key) return &values_[i];
        }
    }
    const V* Find(std::uint64_t key) const { return const_cast<FlatMap64*>(this)->Find(key); }
    bool Contains(std::uint64_t key) const { return Find(key) != nullptr; }

    // Room for n entries without growing.
    void Reserve(size_t n) {
        while (n * 4 > keys_.size() * 3) Grow();
        doomed_.reserve(n);
    }

    // The value of key, default-made when it was not there; second tells whether it was added.
    std::pair<V*, bool> Insert(std::uint64_t key) {
        if ((size_ + 1) * 4 > keys_.size() * 3) Grow();
        size_t i = Home(key);
        for (; used_[i]; i = Next(i))
            if (keys_[i] == key) return {&values_[i], false};
        used_[i] = 1;
        keys_[i] = key;
        values_[i] = V{};
        ++size_;
        return {&values_[i], true};
    }

    bool Erase(std::uint64_t key) {
        if (size_ == 0) return false;
        size_t i = Home(key);
        for (; used_[i]; i = Next(i)) {
            if (keys_[i] != key) continue;
            RemoveAt(i);
            return true;
        }
        return false;
    }

    // Erases every entry for which pred(key, value) is true; pred sees each entry once.
    template <typename Pred>
    void EraseIf(Pred pred) {
        doomed_.clear();
        for (size_t i = 0; i < keys_.size(); ++i)
            if (used_[i] && pred(keys_[i], values_[i])) doomed_.push_back(keys_[i]);
        for (std::uint64_t key : doomed_) Erase(key);
    }

private:
    static std::uint64_t Mix(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return k;
    }
    size_t Home(std::uint64_t key) const { return static_cast<size_t>(Mix(key)) & (keys_.size() - 1); }
    size_t Next(size_t i) const { return (i + 1) & (keys_.size() - 1); }

    // Empties slot i and moves later entries of its probe run back, so no run has a gap.
    void RemoveAt(size_t i) {
        size_t hole = i;
        for (size_t j = Next(i); used_[j]; j = Next(j)) {
            size_t home = Home(keys_[j]);
            // Entry j may fill the hole when its home is not inside (hole, j] cyclically.
            bool homeInside = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (homeInside) continue;
            keys_[hole] = keys_[j];
            values_[hole] = std::move(values_[j]);
            hole = j;
        }
        used_[hole] = 0;
        --size_;
    }

    void Grow() {
        std::vector<std::uint64_t> keys = std::move(keys_);
        std::vector<V> values = std::move(values_);
        std::vector<std::uint8_t> used = std::move(used_);
        size_t capacity = keys.empty() ? 16 : keys.size() * 2;
        keys_.assign(capacity, 0);
        values_.assign(capacity, V{});
        used_.assign(capacity, 0);
        size_ = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (used[i]) *Insert(keys[i]).first = std::move(values[i]);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<V> values_;
    std::vector<std::uint8_t> used_;
    std::vector<std::uint64_t> doomed_;
    size_t size_ = 0;
};

// The same table used as a set of keys.
struct NoValue {};
using FlatSet64 = FlatMap64<NoValue>;

}  // namespace pinfall
