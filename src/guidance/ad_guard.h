#pragma once
// Handlers given to an ad network outlive nothing: once their component is gone (its token
// expired) a late report is dropped instead of reaching freed memory.
#include <memory>
#include <utility>

namespace tv {

template <class F>
auto whileAlive(std::weak_ptr<const void> alive, F f) {
    return [alive = std::move(alive), f = std::move(f)](auto&&... args) {
        if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace tv
