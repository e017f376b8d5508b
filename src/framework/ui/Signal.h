#pragma once
// A list of callbacks raised together (events of the framework). Subscribing returns an id for
// Unsubscribe. Raising works on a copy, so handlers may subscribe or unsubscribe while it runs;
// a handler removed during a raise is not called afterwards.
#include <functional>
#include <utility>
#include <vector>

namespace pinfall {

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler h) {
        int id = nextId_++;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    void Unsubscribe(int id) {
        for (size_t i = 0; i < handlers_.size(); ++i)
            if (handlers_[i].id == id) {
                handlers_.erase(handlers_.begin() + static_cast<long>(i));
                return;
            }
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    void Raise(Args... args) {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (auto& e : snapshot) {
            if (!Contains(e.id)) continue;
            e.fn(args...);
        }
    }

private:
    bool Contains(int id) const {
        for (auto& e : handlers_)
            if (e.id == id) return true;
        return false;
    }
    struct Entry {
        int id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace pinfall
