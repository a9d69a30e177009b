#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/data/FieldReader.h"

// Maps the type names written in scene, template and record files to C++ types
// and their designer fields. Owned by whoever loads data (the app, a test); each
// module adds its types with a Register...Components(ComponentRegistry&) function.
class Scene;

class ComponentRegistry {
public:
    // A rule across the objects of a scene file (two zones sharing a save key, say),
    // run once the file is built and before anything wakes; it throws DataError.
    using SceneCheck = std::function<void(const Scene&)>;

    struct ComponentType {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
        std::function<void(Component&, const nlohmann::json&, LoadContext&)> apply; // sets the fields
        std::function<bool(const Component&)> is; // the component is exactly of this type
    };
    struct RecordType {
        std::string name;
        std::function<std::shared_ptr<Record>()> create;
        std::function<void(Record&, const nlohmann::json&, LoadContext&)> apply;
    };

    // Registers component type T under `name`. T describes its designer fields with
    // `static void Describe(FieldList<T>&)`; a T without it has no fields.
    template <class T> void Register(const std::string& name) {
        ComponentType type;
        type.name = name;
        type.create = [] { return std::make_unique<T>(); };
        type.apply = [](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            static const std::vector<std::string> reserved{"type", "enabled"};
            FieldsOf<T>().Apply(static_cast<T&>(c), j, ctx, reserved);
        };
        type.is = [](const Component& c) { return typeid(c) == typeid(T); };
        _components[name] = std::move(type);
    }

    // Registers a record type (an ...SO) the same way.
    template <class T> void RegisterRecord(const std::string& name) {
        RecordType type;
        type.name = name;
        type.create = [] { return std::make_shared<T>(); };
        type.apply = [](Record& r, const nlohmann::json& j, LoadContext& ctx) {
            static const std::vector<std::string> reserved{"type"};
            FieldsOf<T>().Apply(static_cast<T&>(r), j, ctx, reserved);
        };
        _records[name] = std::move(type);
    }

    void AddSceneCheck(SceneCheck check) { _sceneChecks.push_back(std::move(check)); }
    [[nodiscard]] const std::vector<SceneCheck>& SceneChecks() const { return _sceneChecks; }

    [[nodiscard]] const ComponentType* FindComponent(const std::string& name) const {
        auto it = _components.find(name);
        return it == _components.end() ? nullptr : &it->second;
    }
    [[nodiscard]] const RecordType* FindRecord(const std::string& name) const {
        auto it = _records.find(name);
        return it == _records.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, ComponentType> _components;
    std::map<std::string, RecordType> _records;
    std::vector<SceneCheck> _sceneChecks;
};
