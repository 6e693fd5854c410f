/*
 * Drops holders of the block shared by a target and its Refs, freeing it with the last one.
 */
#include "platform/scene/ref.h"

#include "platform/scene/game_object.h"

namespace tv::detail {

void releaseRefBlock(RefBlock* b) {
    if (b && --b->holders == 0) delete b;
}

RefBlock* objectRefBlock(const GameObject* o) { return o->refBlock(); }

}  // namespace tv::detail
