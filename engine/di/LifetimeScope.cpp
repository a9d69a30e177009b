/*
 * Builds a scene's container once, turning a DiError from registration or injection into a log
 * line and a false result; other exceptions pass through.
 */
#include "engine/di/LifetimeScope.h"

#include "engine/core/Log.h"

bool LifetimeScope::Build() {
    if (_container) {
        Debug::LogWarning("{}: the container is built already; Build is done once per scene", Name());
        return true;
    }
    try {
        ContainerBuilder builder(&GetScene());
        Configure(builder);
        _container = builder.Build();
        return true;
    } catch (const DiError& e) {
        Debug::LogError("{}: {}", Name(), e.what());
    }
    return false;
}
