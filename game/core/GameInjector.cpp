/*
 * Collects the objects marked for injection and has the resolver inject each one.
 */
#include "game/core/GameInjector.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/core/Injector.h"

void GameInjector::Construct(IObjectResolver* objectResolver) {
    _objectResolver = objectResolver;
    FindAllInjectors();
    for (GameObject* object : *_listInjectable) _objectResolver->InjectGameObject(*object);
}

void GameInjector::FindAllInjectors() {
    if (!_listInjectable) _listInjectable = std::make_unique<std::vector<GameObject*>>();
    for (IGetInjected* marker : GetScene().FindObjectsOfType<IGetInjected>(false)) {
        GameObject* object = &marker->InjectedObject();
        // Two markers can name the same object; the search keeps it listed once, so it is not
        // injected twice by this loop.
        if (std::find(_listInjectable->begin(), _listInjectable->end(), object) == _listInjectable->end())
            _listInjectable->push_back(object);
    }
}
