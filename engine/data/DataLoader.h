#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/ComponentRegistry.h"

class DataLoader;
class Scene;
class World;

// A template file: an object description that is instantiated by copying the
// description (never by cloning a live object). Shared by every field naming it.
class Template {
public:
    Template(DataLoader& loader, std::string path, nlohmann::json description);
    [[nodiscard]] const std::string& Path() const { return _path; }
    [[nodiscard]] const nlohmann::json& Description() const { return _description; }
    [[nodiscard]] const std::string& Name() const;

    // Builds a fresh copy under `parent` (local placement from the file) or at the
    // scene root. The copy is awake and enabled as the file says when this returns.
    // Returns null after logging when the description cannot be built.
    GameObject* Instantiate(Scene& scene, Transform* parent = nullptr);
    GameObject* Instantiate(Scene& scene, const Vector3& position, const Quaternion& rotation);

    // Puts the file's values back on a switched-off copy of this template, through the
    // same readers that built it: the objects' names, tags, layers and placement (the
    // root's placement and active flag are left to the caller, who places it), the
    // children's active flags, and every component's enabled flag and designer fields.
    // Run-time state outside the designer fields is each component's to clear when it
    // wakes again. False, after logging, when the copy no longer has the file's shape
    // (objects or components added or removed since it was built). placeRoot: the root's
    // placement too (a template nested in another file's object).
    bool Reapply(GameObject& root, bool placeRoot = false);

    struct ReapplyPending {
        Component* component = nullptr;
        const ComponentRegistry::ComponentType* type = nullptr;
        const nlohmann::json* description = nullptr;
    };

private:
    DataLoader& _loader;
    std::string _path;
    nlohmann::json _description;
    // Kept between reapplies so that putting a copy back takes no new memory: the file's
    // objects by id, and the fields to set once they are all known.
    std::vector<std::pair<const std::string*, GameObject*>> _reapplyIds;
    std::vector<ReapplyPending> _reapplyPending;
};

// Called once on every component that implements it after a scene file has been
// built and every object in it has been activated, before any Start.
class ISceneLoadedListener {
public:
    virtual ~ISceneLoadedListener() = default;
    virtual void OnSceneLoaded() = 0;
};

// Reads scene, template and record files (JSON). Paths in files are relative to the
// asset root. A wrong file stops loading with one message naming the file, the
// object, the component and the field. Records and templates are cached by path.
class DataLoader {
public:
    DataLoader(const ComponentRegistry& registry, std::filesystem::path assetRoot);

    // Builds the scene file "scenes/<name>.json" into `scene`. Logs and returns false
    // on any error; objects built before the error are removed again.
    bool LoadScene(Scene& scene, const std::string& name);
    // Why the last LoadScene failed ("scenes/MainScene.json: ..."); empty after a success.
    [[nodiscard]] const std::string& LastSceneError() const { return _lastSceneError; }
    // Builds a scene from a JSON document already in memory (tests, tools).
    bool LoadSceneFromJson(Scene& scene, const nlohmann::json& document, const std::string& fileName);

    // Throw DataError naming the file on failure.
    std::shared_ptr<Template> LoadTemplate(const std::string& path);
    std::shared_ptr<Record> LoadRecord(const std::string& path);
    template <class R> std::shared_ptr<R> LoadRecordAs(const std::string& path) {
        return std::dynamic_pointer_cast<R>(LoadRecord(path));
    }

    // A World scene loader that calls LoadScene.
    [[nodiscard]] std::function<bool(World&, Scene&, const std::string&)> SceneLoader();

    [[nodiscard]] const ComponentRegistry& Registry() const { return _registry; }
    [[nodiscard]] const std::filesystem::path& AssetRoot() const { return _assetRoot; }

    // Stable id of an object of a file: the same file and object id give the same
    // number on every run (saved choices are keyed by it). Always > 0.
    static int StableId(const std::string& fileName, const std::string& objectPath);

private:
    friend class Template;
    GameObject* Build(Scene& scene, const nlohmann::json& description, const std::string& fileName, Transform* parent,
                      bool stableIds);
    nlohmann::json ReadJson(const std::string& path) const;

    const ComponentRegistry& _registry;
    std::filesystem::path _assetRoot;
    std::map<std::string, std::shared_ptr<Template>> _templates;
    std::map<std::string, std::shared_ptr<Record>> _records;
    std::string _lastSceneError;
};
