#include "app/SimReport.h"

#include <algorithm>

#include "engine/core/World.h"

void SimReport::Observe(World& world) {
    const std::string& name = world.GetScene().Name();
    if (std::find(_scenes.begin(), _scenes.end(), name) == _scenes.end()) _scenes.push_back(name);
}

nlohmann::json SimReport::Summary(World& world) const {
    nlohmann::json j;
    j["scene"] = world.GetScene().Name();
    j["scenes"] = _scenes;
    return j;
}
