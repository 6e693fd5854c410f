#pragma once
// The scene's lists in creation order (objects, roots, components). Removing an entry leaves a
// hole that iteration skips, so a removal costs the same in a scene of any size; the holes are
// closed once they make up a quarter of the list, which spreads that cost over the removals.
// Each element keeps its own position (the `Slot` member) so it is found without a search.
#include <cassert>
#include <cstddef>
#include <iterator>
#include <vector>

namespace tv {

inline constexpr size_t kNoSlot = static_cast<size_t>(-1);

template <class T, size_t T::*Slot>
class SlotList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;
        iterator() = default;
        iterator(T* const* at, T* const* end) : at_(at), end_(end) { skip(); }
        reference operator*() const { return *at_; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        void skip() {
            while (at_ != end_ && !*at_) ++at_;
        }
        T* const* at_ = nullptr;
        T* const* end_ = nullptr;
    };
    using const_iterator = iterator;

    iterator begin() const { return iterator(items_.data(), items_.data() + items_.size()); }
    iterator end() const { return iterator(items_.data() + items_.size(), items_.data() + items_.size()); }
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    T* front() const { return *begin(); }
    bool contains(const T* item) const { return item && item->*Slot != kNoSlot; }
    /// A copy without holes, for code that keeps a list of its own.
    operator std::vector<T*>() const { return std::vector<T*>(begin(), end()); }

    void push_back(T* item) {
        assert(item->*Slot == kNoSlot && "SlotList: the item is already listed");
        item->*Slot = items_.size();
        items_.push_back(item);
    }
    void remove(T* item) {
        const size_t slot = item->*Slot;
        if (slot == kNoSlot) return;
        assert(slot < items_.size() && items_[slot] == item);
        items_[slot] = nullptr;
        item->*Slot = kNoSlot;
        ++holes_;
    }
    /// Closes the holes if there are enough of them to be worth a pass over the list.
    void compactIfSparse() {
        if (holes_ > 0 && holes_ * 4 >= items_.size()) compact();
    }
    void compact() {
        size_t n = 0;
        for (T* item : items_) {
            if (!item) continue;
            item->*Slot = n;
            items_[n++] = item;
        }
        items_.resize(n);
        holes_ = 0;
    }

    // Raw access for the frame steps, which index the list so that entries added meanwhile wait
    // for the next frame; holes read as null.
    size_t rawSize() const { return items_.size(); }
    T* raw(size_t i) const { return items_[i]; }

private:
    std::vector<T*> items_;
    size_t holes_ = 0;
};

}  // namespace tv
