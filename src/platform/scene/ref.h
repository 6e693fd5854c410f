#pragma once
// Weak references to scene objects and components. Game code tests a reference before it uses
// it ("if (main_game_car) ..."), so a reference whose target was removed must read as null, not
// as the freed memory it pointed to. Every field, array element, shared field and routine local
// that keeps a scene object or a component past the frame that looked it up is a Ref.
//
//     Ref<GameObject> main_game_car;
//     if (main_game_car) main_game_car->setPosition(p);   // null once the car was removed
//
// The target and its Refs share one small counted block (made on the first Ref) that the scene
// marks when the removal takes effect at the end of the frame; reading a Ref is one flag test.
// Main thread only, like the scene itself.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tv {

class GameObject;

namespace detail {
struct RefBlock {
    uint32_t holders = 1;  // the target itself, until it is freed, plus one per Ref
    bool alive = true;
};
// Out of line: inlined into a function that drops two Refs to one block, GCC warns of a use
// after free it cannot tell from the count.
void releaseRefBlock(RefBlock* b);
// Headers hold Ref<GameObject> fields with the class only declared; this needs no definition.
RefBlock* objectRefBlock(const GameObject* o);
}  // namespace detail

/// Base of GameObject and Component: what a Ref watches.
class RefTarget {
public:
    RefTarget() = default;
    RefTarget(const RefTarget&) = delete;
    RefTarget& operator=(const RefTarget&) = delete;
    ~RefTarget() {
        markGone();
        detail::releaseRefBlock(block_);
    }

    /// The block shared with Refs; made on first use so objects nobody refers to pay nothing.
    detail::RefBlock* refBlock() const {
        if (!block_) {
            block_ = new detail::RefBlock;
            block_->alive = !gone_;
        }
        return block_;
    }

private:
    friend class Scene;
    /// From now on every Ref to this reads as null. The scene calls it when a removal takes effect.
    void markGone() {
        gone_ = true;
        if (block_) block_->alive = false;
    }

private:
    mutable detail::RefBlock* block_ = nullptr;
    bool gone_ = false;
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            if constexpr (std::is_same_v<std::remove_cv_t<T>, GameObject>)
                block_ = detail::objectRefBlock(target);
            else
                block_ = static_cast<const RefTarget*>(target)->refBlock();
            ++block_->holders;
        }
    }
    Ref(const Ref& o) noexcept : ptr_(o.ptr_), block_(o.block_) { retain(); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), block_(o.block_) {
        o.ptr_ = nullptr;
        o.block_ = nullptr;
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& o) : ptr_(o.ptr_), block_(o.block_) {
        retain();
    }
    ~Ref() { detail::releaseRefBlock(block_); }

    Ref& operator=(const Ref& o) noexcept {
        Ref copy(o);
        swap(copy);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref moved(static_cast<Ref&&>(o));
        swap(moved);
        return *this;
    }

    /// The target, or null when it was never set or has been removed since.
    T* get() const noexcept { return block_ && block_->alive ? ptr_ : nullptr; }
    operator T*() const noexcept { return get(); }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref: the target is null or was removed; test the reference before using it");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void reset() noexcept { *this = Ref(); }

private:
    template <class U>
    friend class Ref;
    void retain() noexcept {
        if (block_) ++block_->holders;
    }
    void swap(Ref& o) noexcept {
        T* p = ptr_;
        ptr_ = o.ptr_;
        o.ptr_ = p;
        detail::RefBlock* b = block_;
        block_ = o.block_;
        o.block_ = b;
    }

    T* ptr_ = nullptr;
    detail::RefBlock* block_ = nullptr;
};

}  // namespace tv
