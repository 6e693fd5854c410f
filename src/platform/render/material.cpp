/*
 * Keeps materials in a map whose entries never move, so a reference from get lasts until clear;
 * find creates nothing and returns null.
 */
#include "platform/render/material.h"

namespace tv {

Material& MaterialLibrary::get(const std::string& name) {
    auto [it, inserted] = materials_.try_emplace(name);
    if (inserted) it->second.name = name;
    return it->second;
}

const Material* MaterialLibrary::find(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

}  // namespace tv
