#pragma once
// An event: a list of callbacks raised synchronously on the main loop. Add returns an id for Remove.
// A callback may add or remove callbacks (itself included) while the list is being raised: removed
// ones are not called again, added ones are called from the next raise on.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace pinfall {

template <typename... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    int Add(Callback cb) {
        if (!cb) return 0;
        int id = nextId_++;
        entries_.push_back({id, std::move(cb)});
        return id;
    }
    // Removing an unknown id or 0 does nothing.
    void Remove(int id) {
        if (id == 0) return;
        for (auto& e : entries_)
            if (e.id == id) {
                e.id = 0;
                e.fn = nullptr;
                dirty_ = true;
            }
        if (raising_ == 0) Compact();
    }
    void Clear() {
        for (auto& e : entries_) {
            e.id = 0;
            e.fn = nullptr;
        }
        dirty_ = true;
        if (raising_ == 0) Compact();
    }
    void Invoke(Args... args) {
        ++raising_;
        size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].id == 0) continue;
            // Copy: the callback may remove itself, which clears the stored function.
            Callback fn = entries_[i].fn;
            fn(args...);
        }
        --raising_;
        if (raising_ == 0 && dirty_) Compact();
    }
    size_t size() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.id != 0;
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        int id;
        Callback fn;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dirty_ = false;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace pinfall
