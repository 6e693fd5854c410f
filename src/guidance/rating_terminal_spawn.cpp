/*
 * At start, draws one point at random and instantiates the terminal template there, unless the
 * saved "no_rating_save" key, an empty point list or an invalid template stops it first.
 */
#include "guidance/rating_terminal_spawn.h"

#include "platform/base/random.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace tv {

void Rating_terminal_spawn::start() {
    if (store().HasKey("no_rating_save") || spawn_terminal_points.empty() || !rate_terminal_template.valid()) return;
    // The empty check above must stay ahead of this draw: with no points the upper bound would be
    // -1. With three points the bounds are 0 and 2.
    spawn_point = spawn_terminal_points[static_cast<size_t>(random().range(0, static_cast<int>(spawn_terminal_points.size()) - 1))];
    scene().instantiate(rate_terminal_template, spawn_point.position, quatFromEuler(spawn_point.rotation));
}

void Rating_terminal_spawn::describe(ComponentSchema<Rating_terminal_spawn>& s) {
    s.field("rate_terminal_template", &Rating_terminal_spawn::rate_terminal_template)
        .field("spawn_terminal_points", &Rating_terminal_spawn::spawn_terminal_points)
        .field("spawn_point", &Rating_terminal_spawn::spawn_point);
}

TV_REGISTER_COMPONENT(Rating_terminal_spawn)

}  // namespace tv
