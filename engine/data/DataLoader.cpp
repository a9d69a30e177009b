/*
 * Turns JSON descriptions into live object trees. A scene file is built whole by one FileBuilder;
 * a template gets a builder per copy. The builder creates objects and components while it collects
 * their field descriptions, applies those fields once every id of the file is known, and leaves
 * its root inactive for the caller to switch on last. Reapplier makes the same walk over an
 * existing copy to put it back to what its file says. Errors travel as DataError, gaining file and
 * object on the way, until a building or loading call logs them and returns null or false.
 */
#include "engine/data/DataLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

// Ids of one file's objects, for references between them.
class FileContext : public LoadContext {
public:
    explicit FileContext(DataLoader& loader) : _loader(loader) {}
    // Sees the ids of this file alone. A nested template is built with a context of its own, so
    // its inner ids neither clash with nor resolve from the outer file; the outer file reaches
    // just its root, under the id it gives it.
    GameObject* ObjectById(const std::string& id) override {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    }
    std::shared_ptr<Template> LoadTemplate(const std::string& path) override { return _loader.LoadTemplate(path); }
    std::shared_ptr<Record> LoadRecord(const std::string& path) override { return _loader.LoadRecord(path); }

    std::map<std::string, GameObject*> ids;

private:
    DataLoader& _loader;
};

// One component waiting for its designer fields. `description` points into the JSON being built,
// so that document must stay alive and unchanged until ApplyFields has run.
struct PendingFields {
    Component* component;
    const ComponentRegistry::ComponentType* type;
    const nlohmann::json* description;
    std::string objectPath;
};

// The keys an object may carry; one outside this list stops the build, so a misspelt key is
// reported instead of ignored. A new key has to be added here as well as read in Create and in
// Reapplier.
const std::vector<std::string> kObjectKeys = {"id",       "name",  "tag",        "layer",    "active",  "position",
                                              "rotation", "scale", "components", "children", "template"};

// The invisible object that holds a scene file's roots while the file is built.
const std::string kSceneHolder = "__scene__";

std::string Where(const std::string& file, const std::string& objectPath) {
    return file + ": object '" + objectPath + "'";
}

// Sets just the parts the description gives. A missing key leaves the transform as it is, which
// lets a nested template's root keep its own file's placement.
void ReadPlacement(const nlohmann::json& d, Transform& t, LoadContext& ctx) {
    if (d.contains("position")) {
        Vector3 p;
        FieldReader<Vector3>::Read(d["position"], ctx, p);
        t.SetLocalPosition(p);
    }
    if (d.contains("rotation")) {
        Quaternion q;
        FieldReader<Quaternion>::Read(d["rotation"], ctx, q);
        t.SetLocalRotation(q);
    }
    if (d.contains("scale")) {
        // A single number scales all three axes alike: 2 gives (2, 2, 2).
        if (d["scale"].is_number()) {
            t.SetLocalScale(Vector3(d["scale"].get<float>()));
        } else {
            Vector3 s;
            FieldReader<Vector3>::Read(d["scale"], ctx, s);
            t.SetLocalScale(s);
        }
    }
}

} // namespace

// Builds one file's object tree in two passes: objects and components first (the
// root stays inactive so nothing wakes up half-built), then the designer fields, so
// references may point at objects that come later in the file.
class FileBuilder {
public:
    FileBuilder(DataLoader& loader, Scene& scene, std::string fileName, bool stableIds)
        : _loader(loader), _scene(scene), _file(std::move(fileName)), _stableIds(stableIds), _context(loader) {}

    // Returns the root, inactive; `active` receives the flag the file gives it.
    GameObject* BuildRoot(const nlohmann::json& d, Transform* parent, bool& active) {
        // The empty parent path is what marks this object as the root in Create. The order
        // matters: the fields are applied after the whole tree exists, and the root is still off
        // when the caller gets it.
        GameObject* root = Create(d, parent, "");
        active = _rootActive;
        ApplyFields();
        return root;
    }

private:
    // Creates one object, then its components, then its children by recursion. Anything wrong
    // throws DataError, which ends the whole build.
    GameObject* Create(const nlohmann::json& d, Transform* parent, const std::string& parentPath) {
        if (!d.is_object()) throw DataError(_file + ": an object description must be a JSON object");
        if (!d.contains("id") || !d["id"].is_string())
            throw DataError(_file + ": an object under '" + (parentPath.empty() ? "<root>" : parentPath) +
                            "' has no string \"id\"");
        const std::string id = d["id"].get<std::string>();
        // The path is built from ids, not names, for messages and stable ids: "door" under "room"
        // gives "room/door". The scene holder is left out, so a scene's root object has its bare
        // id as its path.
        const std::string path = (parentPath.empty() || parentPath == kSceneHolder) ? id : parentPath + "/" + id;
        // Ids must be unique in the whole file, not just among siblings, because references look
        // them up by id alone.
        if (_context.ids.count(id)) throw DataError(Where(_file, path) + ": the id '" + id + "' is used twice");
        for (auto it = d.begin(); it != d.end(); ++it)
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
                throw DataError(Where(_file, path) + ": unknown key '" + it.key() + "'");

        const bool isRoot = parentPath.empty();
        GameObject* object = nullptr;
        bool active = true;
        if (d.contains("template")) {
            if (!d["template"].is_string()) throw DataError(Where(_file, path) + ": \"template\" must be a path");
            // The template is built completely, fields included, before this file adds anything to
            // its root. `tpl` keeps the description alive while the nested builder points into it.
            std::shared_ptr<Template> tpl = _loader.LoadTemplate(d["template"].get<std::string>());
            FileBuilder nested(_loader, _scene, tpl->Path(), false);
            object = nested.BuildRoot(tpl->Description(), parent, active); // comes back inactive
        } else {
            // With stable ids the same file and path give the same instance id in every run;
            // otherwise 0 is passed. Objects that come from a template are built by the nested
            // builder with 0, even inside a scene file.
            const int instanceId = _stableIds ? DataLoader::StableId(_file, path) : 0;
            object = _scene.CreateGameObject(d.value("name", id), parent, instanceId);
            // The root stays off until the whole file is built, so nothing wakes up half-made.
            if (isRoot) object->SetActive(false);
        }
        // The file's own flag wins over the one the nested template gave through `active`.
        if (d.contains("active")) {
            if (!d["active"].is_boolean()) throw DataError(Where(_file, path) + ": \"active\" must be true or false");
            active = d["active"].get<bool>();
        }
        // The root's flag is only remembered, for BuildRoot to hand out. Other objects take theirs
        // at once, which wakes nothing while the root above them is off.
        if (isRoot)
            _rootActive = active;
        else
            object->SetActive(active);
        // Registered during the first pass; by the time ApplyFields resolves references, objects
        // further down the file are in the map too.
        _context.ids[id] = object;
        try {
            // For an object from a template these keys override what the template set, and missing
            // keys leave the template's values alone.
            if (d.contains("name")) object->SetName(d["name"].get<std::string>());
            if (d.contains("tag")) object->SetTag(d["tag"].get<std::string>());
            if (d.contains("layer")) object->SetLayer(d["layer"].get<int>());
            ReadPlacement(d, object->GetTransform(), _context);
        } catch (const nlohmann::json::exception& e) {
            // The readers know neither file nor object, so both kinds of error are rethrown here
            // as a DataError that names them.
            throw DataError(Where(_file, path) + ": " + e.what());
        } catch (const DataError& e) {
            throw DataError(Where(_file, path) + ": " + e.what());
        }

        if (d.contains("components")) {
            if (!d["components"].is_array()) throw DataError(Where(_file, path) + ": \"components\" must be a list");
            for (const auto& c : d["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    throw DataError(Where(_file, path) + ": a component needs a string \"type\"");
                const std::string typeName = c["type"].get<std::string>();
                const auto* type = _loader.Registry().FindComponent(typeName);
                if (!type)
                    throw DataError(Where(_file, path) + ": unknown component type '" + typeName +
                                    "' (is its module's Register...Components called?)");
                // On an object made from a template, the file's components come after the
                // template's own. Reapplier relies on that order when it matches them by position.
                Component* component = object->AddComponent(type->create());
                // Switched off now, while the tree is inactive, so a disabled component is already
                // disabled when the root is switched on. Leaving the key out, or giving it a value
                // that is not a boolean, leaves the component as created.
                if (c.contains("enabled") && c["enabled"].is_boolean() && !c["enabled"].get<bool>())
                    component->SetEnabled(false);
                // Only noted for now: its fields may refer to objects that do not exist yet. `c`
                // is a reference into the document, so its address outlasts this loop.
                _pending.push_back({component, type, &c, path});
            }
        }
        if (d.contains("children")) {
            if (!d["children"].is_array()) throw DataError(Where(_file, path) + ": \"children\" must be a list");
            for (const auto& child : d["children"]) Create(child, &object->GetTransform(), path);
        }
        return object;
    }

    // The second pass, in the order the components were created. Each error is given the object's
    // path and the component type, since the field readers see neither.
    void ApplyFields() {
        for (const auto& p : _pending) {
            try {
                p.type->apply(*p.component, *p.description, _context);
            } catch (const DataError& e) {
                throw DataError(Where(_file, p.objectPath) + ", component '" + p.type->name + "', " + e.what());
            } catch (const nlohmann::json::exception& e) {
                throw DataError(Where(_file, p.objectPath) + ", component '" + p.type->name + "': " + e.what());
            }
        }
    }

    DataLoader& _loader;
    Scene& _scene;
    std::string _file;
    bool _stableIds;
    bool _rootActive = true;
    FileContext _context;
    std::vector<PendingFields> _pending;
};

// Keeps a reference to the loader and uses it for each copy, so the loader must outlive its
// templates.
Template::Template(DataLoader& loader, std::string path, nlohmann::json description)
    : _loader(loader), _path(std::move(path)), _description(std::move(description)) {}

// Returns a reference into the description when it holds a string name, else to a shared static
// string, so neither case copies.
const std::string& Template::Name() const {
    static const std::string unnamed = "template";
    auto it = _description.find("name");
    if (it != _description.end() && it->is_string()) return it->get_ref<const std::string&>();
    return unnamed;
}

// Keeps the placement the file gives the root. Returns null, with the error logged by Build, when
// the description is faulty.
GameObject* Template::Instantiate(Scene& scene, Transform* parent) {
    GameObject* root = _loader.Build(scene, _description, _path, parent, false);
    return root;
}

GameObject* Template::Instantiate(Scene& scene, const Vector3& position, const Quaternion& rotation) {
    bool active = true;
    try {
        FileBuilder builder(_loader, scene, _path, false);
        GameObject* root = builder.BuildRoot(_description, nullptr, active);
        // The placement replaces the file's position and rotation (its scale stays) and comes
        // before SetActive, so components waking up already see the object where the caller wants
        // it.
        root->GetTransform().SetPosition(position);
        root->GetTransform().SetRotation(rotation);
        root->SetActive(active);
        return root;
    } catch (const DataError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

namespace {

// The readers' view while a copy is put back: the file's ids name the copy's objects.
class ReapplyContext : public LoadContext {
public:
    ReapplyContext(DataLoader& loader, const std::vector<std::pair<const std::string*, GameObject*>>& ids)
        : _loader(loader), _ids(ids) {}
    // A linear search over the ids noted on the walk. FileBuilder refuses duplicate ids in a file,
    // so the first match is the only one.
    GameObject* ObjectById(const std::string& id) override {
        for (const auto& [name, object] : _ids)
            if (*name == id) return object;
        return nullptr;
    }
    std::shared_ptr<Template> LoadTemplate(const std::string& path) override { return _loader.LoadTemplate(path); }
    std::shared_ptr<Record> LoadRecord(const std::string& path) override { return _loader.LoadRecord(path); }

private:
    DataLoader& _loader;
    const std::vector<std::pair<const std::string*, GameObject*>>& _ids;
};

// The value under `key`, or null when the key is missing; the pointer is good as long as the
// description is.
const nlohmann::json* Member(const nlohmann::json& d, const char* key) {
    const auto it = d.find(key);
    return it == d.end() ? nullptr : &*it;
}

// Walks one file's description beside the copy it built, in the order the builder made
// it, putting back what the file says and what a fresh object has where it says nothing.
class Reapplier {
public:
    Reapplier(DataLoader& loader, const std::string& file, std::vector<std::pair<const std::string*, GameObject*>>& ids,
              std::vector<Template::ReapplyPending>& pending)
        : _loader(loader), _file(file), _ids(ids), _pending(pending) {}

    // Walks the whole tree first and applies fields afterwards, as the builder does, so that
    // references can point forward. It also means this file's own fields are written only once the
    // whole copy has matched the file's shape.
    void Root(const nlohmann::json& d, GameObject& root, bool placeRoot) {
        // Both lists belong to the template and are reused from call to call; clearing them keeps
        // their capacity, so repeated calls need not allocate them afresh.
        _ids.clear();
        _pending.clear();
        Object(d, root, true, placeRoot);
        ReapplyContext context(_loader, _ids);
        for (const Template::ReapplyPending& p : _pending) {
            try {
                p.type->apply(*p.component, *p.description, context);
            } catch (const DataError& e) {
                throw DataError(_file + ": object '" + p.component->GetGameObject().Name() + "', component '" +
                                p.type->name + "', " + e.what());
            } catch (const nlohmann::json::exception& e) {
                throw DataError(_file + ": object '" + p.component->GetGameObject().Name() + "', component '" +
                                p.type->name + "': " + e.what());
            }
        }
    }

private:
    // Puts one object back and recurses into its children. `isRoot` leaves the active flag to the
    // caller, and `placeRoot` says whether the root's transform is put back as well.
    void Object(const nlohmann::json& d, GameObject& object, bool isRoot, bool placeRoot) {
        const std::string& id = d.at("id").get_ref<const std::string&>();
        // These count on from the nested template's share. If the template lists two components
        // and the file adds one, matching starts at own[2] and ends with a count of 3.
        size_t components = 0; // the object's components (and children) the template put there
        size_t children = 0;
        const nlohmann::json* nested = Member(d, "template");
        if (nested) {
            std::shared_ptr<Template> tpl = _loader.LoadTemplate(nested->get<std::string>());
            // The nested template restores its own part first, so the keys of this file then
            // override it, as when built. It has logged its own reason when it returns false;
            // throwing here makes the outer copy fail too.
            if (!tpl->Reapply(object, true))
                throw DataError("its template '" + tpl->Path() + "' could not be put back");
            components = CountOf(tpl->Description(), "components");
            children = CountOf(tpl->Description(), "children");
        }
        _ids.emplace_back(&id, &object);
        // Name and tag are set only where they differ. With no key, a plain object goes back to
        // its id and the untagged state, while a nested template's root keeps what the template
        // has just restored.
        if (const nlohmann::json* name = Member(d, "name")) {
            if (object.Name() != name->get_ref<const std::string&>()) object.SetName(name->get<std::string>());
        } else if (!nested && object.Name() != id) {
            object.SetName(id);
        }
        if (const nlohmann::json* tag = Member(d, "tag")) {
            if (!object.CompareTag(tag->get_ref<const std::string&>())) object.SetTag(tag->get<std::string>());
        } else if (!nested && !object.CompareTag(GameObject::Untagged)) {
            object.SetTag(GameObject::Untagged);
        }
        if (const nlohmann::json* layer = Member(d, "layer"))
            object.SetLayer(layer->get<int>());
        else if (!nested)
            object.SetLayer(0);
        if (!isRoot) {
            // As built: the file's flag, else a nested template's own, else on.
            const nlohmann::json* active = Member(d, "active");
            if (!active && nested)
                active = Member(_loader.LoadTemplate(nested->get<std::string>())->Description(), "active");
            object.SetActive(active ? active->get<bool>() : true);
        }
        // The root of a top-level call with `placeRoot` false keeps its present transform, so a
        // caller can place the copy itself.
        if (!isRoot || placeRoot) Place(d, object.GetTransform(), nested != nullptr);

        const auto& own = object.Components();
        if (const nlohmann::json* list = Member(d, "components")) {
            for (const auto& c : *list) {
                const auto* type = _loader.Registry().FindComponent(c.at("type").get_ref<const std::string&>());
                // The bounds test comes before the index, so a copy that has lost components ends
                // in an error instead of a read past the end. The type must match exactly; a
                // derived type does not count.
                if (!type || components >= own.size() || !type->is(*own[components]))
                    throw ShapeError(object, "its component " + std::to_string(components + 1) +
                                                 " is not the file's '" + c.at("type").get<std::string>() + "'");
                Component& component = *own[components++];
                const nlohmann::json* enabled = Member(c, "enabled");
                // The same rule as in the builder: only an explicit false switches it off. A
                // component disabled during play is therefore enabled again.
                component.SetEnabled(!(enabled && enabled->is_boolean() && !enabled->get<bool>()));
                _pending.push_back({&component, type, &c});
            }
        }
        // A template nested in another file's object has that file's components and
        // children after its own.
        const bool more = isRoot && placeRoot;
        if (more ? components > own.size() : components != own.size())
            throw ShapeError(object, "it has " + std::to_string(own.size()) + " components, its file makes " +
                                         std::to_string(components));
        // The file's children come after those of a nested template.
        const auto& kids = object.GetTransform().Children();
        // Checked before the recursion, so kids[children++] below stays in range. Children added
        // to or removed from the copy during play make the call fail rather than pair the wrong
        // objects.
        const size_t made = children + CountOf(d, "children");
        if (more ? made > kids.size() : kids.size() != made)
            throw ShapeError(object, "it has " + std::to_string(kids.size()) + " children, its file makes " +
                                         std::to_string(made));
        if (const nlohmann::json* list = Member(d, "children"))
            for (const auto& child : *list) Object(child, kids[children++]->GetGameObject(), false, false);
    }
    // Counts a list in the description; a missing key, or a value that is not a list, counts as 0.
    static size_t CountOf(const nlohmann::json& d, const char* key) {
        const nlohmann::json* list = Member(d, key);
        return list && list->is_array() ? list->size() : 0;
    }

    // The file's placement, or a fresh object's where it gives none (a nested template's
    // root keeps what its own file gave).
    static void Place(const nlohmann::json& d, Transform& t, bool nested) {
        FileContextFree free;
        if (const nlohmann::json* p = Member(d, "position")) {
            Vector3 v;
            FieldReader<Vector3>::Read(*p, free, v);
            t.SetLocalPosition(v);
        } else if (!nested) {
            t.SetLocalPosition(Vector3(0.0f));
        }
        if (const nlohmann::json* r = Member(d, "rotation")) {
            Quaternion q;
            FieldReader<Quaternion>::Read(*r, free, q);
            t.SetLocalRotation(q);
        } else if (!nested) {
            t.SetLocalRotation(Math::Identity());
        }
        if (const nlohmann::json* scale = Member(d, "scale")) {
            Vector3 v(1.0f);
            if (scale->is_number())
                v = Vector3(scale->get<float>());
            else
                FieldReader<Vector3>::Read(*scale, free, v);
            t.SetLocalScale(v);
        } else if (!nested) {
            t.SetLocalScale(Vector3(1.0f));
        }
    }

    // Placement readers need no references.
    class FileContextFree : public LoadContext {
    public:
        GameObject* ObjectById(const std::string&) override { return nullptr; }
        std::shared_ptr<Template> LoadTemplate(const std::string&) override { return nullptr; }
        std::shared_ptr<Record> LoadRecord(const std::string&) override { return nullptr; }
    };

    // Builds the error and leaves the throwing to the caller.
    DataError ShapeError(const GameObject& object, const std::string& what) const {
        return DataError(_file + ": object '" + object.Name() + "' no longer has the file's shape (" + what + ")");
    }

    DataLoader& _loader;
    const std::string& _file;
    std::vector<std::pair<const std::string*, GameObject*>>& _ids;
    std::vector<Template::ReapplyPending>& _pending;
};

} // namespace

// Puts a copy back in place instead of building a new one. The root must have been made from this
// template and still have its components and children in file order. On false the reason is
// logged, and what was restored before the failure stays restored.
bool Template::Reapply(GameObject& root, bool placeRoot) {
    try {
        Reapplier(_loader, _path, _reapplyIds, _reapplyPending).Root(_description, root, placeRoot);
        return true;
    } catch (const DataError& e) {
        Debug::LogError("{}", e.what());
    } catch (const nlohmann::json::exception& e) {
        Debug::LogError("{}: {}", _path, e.what());
    }
    return false;
}

DataLoader::DataLoader(const ComponentRegistry& registry, std::filesystem::path assetRoot)
    : _registry(registry), _assetRoot(std::move(assetRoot)) {}

// Hashes "file#path", so renaming the file, an id on the path or a parent changes the number. The
// cast to uint8_t gives the same bytes whether char is signed or not.
int DataLoader::StableId(const std::string& fileName, const std::string& objectPath) {
    uint32_t h = 2166136261u; // FNV-1a: stable across runs and platforms
    const std::string key = fileName + "#" + objectPath;
    for (char c : key) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    // The mask drops the sign bit, so the id is never negative. A result of 0 becomes 1, because
    // Create passes 0 for objects without a stable id.
    const int id = static_cast<int>(h & 0x7fffffffu);
    return id == 0 ? 1 : id;
}

nlohmann::json DataLoader::ReadJson(const std::string& path) const {
    const std::filesystem::path relative(path);
    if (relative.is_absolute()) throw DataError(path + ": data paths are relative to the asset folder");
    // Compared part by part: "a/../b" is refused although it would end up inside the folder, while
    // a file name such as "a..b" passes.
    for (const auto& part : relative)
        if (part == "..") throw DataError(path + ": data paths may not leave the asset folder");
    const std::filesystem::path full = _assetRoot / relative;
    std::ifstream in(full);
    if (!in) throw DataError(path + ": cannot open " + full.string());
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(path + ": not valid JSON (" + e.what() + ")");
    }
}

// The cache key is the path as written, and each later call with it shares the same Template. A
// file that fails to read throws before the insert, so the next call tries it again.
std::shared_ptr<Template> DataLoader::LoadTemplate(const std::string& path) {
    if (auto it = _templates.find(path); it != _templates.end()) return it->second;
    nlohmann::json d = ReadJson(path);
    // The object may be the whole document or sit under an "object" key.
    if (d.contains("object")) d = d["object"];
    auto tpl = std::make_shared<Template>(*this, path, std::move(d));
    _templates[path] = tpl;
    return tpl;
}

// Each caller asking for the same path shares one record, so a change to it is seen by all of
// them. Unlike the building calls it throws on failure instead of logging.
std::shared_ptr<Record> DataLoader::LoadRecord(const std::string& path) {
    if (auto it = _records.find(path); it != _records.end()) return it->second;
    const nlohmann::json d = ReadJson(path);
    if (!d.is_object() || !d.contains("type") || !d["type"].is_string())
        throw DataError(path + ": a record file needs a string \"type\"");
    const std::string typeName = d["type"].get<std::string>();
    const auto* type = _registry.FindRecord(typeName);
    if (!type) throw DataError(path + ": unknown record type '" + typeName + "'");
    std::shared_ptr<Record> record = type->create();
    // A record file has no objects, so its id map stays empty and an object reference resolves to
    // null; templates and other records can still be loaded through it.
    FileContext ctx(*this);
    try {
        type->apply(*record, d, ctx);
    } catch (const DataError& e) {
        throw DataError(path + ": record '" + typeName + "', " + e.what());
    } catch (const nlohmann::json::exception& e) {
        throw DataError(path + ": record '" + typeName + "': " + e.what());
    }
    // Stored only after its fields were applied, so a record that failed halfway is never handed
    // out.
    _records[path] = record;
    return record;
}

GameObject* DataLoader::Build(Scene& scene, const nlohmann::json& description, const std::string& fileName,
                              Transform* parent, bool stableIds) {
    GameObject* root = nullptr;
    try {
        bool active = true;
        FileBuilder builder(*this, scene, fileName, stableIds);
        root = builder.BuildRoot(description, parent, active);
        // Switched on last, when the fields of the whole tree are set.
        root->SetActive(active);
        return root;
    } catch (const DataError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

// Catches what ReadJson throws. Errors found while building are caught and logged inside
// LoadSceneFromJson, which reports them by returning false.
bool DataLoader::LoadScene(Scene& scene, const std::string& name) {
    const std::string path = "scenes/" + name + ".json";
    _lastSceneError.clear();
    try {
        return LoadSceneFromJson(scene, ReadJson(path), path);
    } catch (const DataError& e) {
        _lastSceneError = e.what();
        Debug::LogError("scene \"{}\" not loaded: {}", name, e.what());
        return false;
    }
}

// Builds all roots under a temporary holder, lifts them out inactive, runs the scene checks and
// only then switches anything on, so no component wakes in a scene that is about to be refused.
bool DataLoader::LoadSceneFromJson(Scene& scene, const nlohmann::json& document, const std::string& fileName) {
    _lastSceneError.clear();
    std::vector<std::pair<GameObject*, bool>> roots;
    try {
        if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
            throw DataError(fileName + ": a scene file needs an \"objects\" list");
        // One builder for the whole file, so references cross between root objects.
        nlohmann::json wrapper = {{"id", kSceneHolder}, {"children", document["objects"]}};
        FileBuilder builder(*this, scene, fileName, true);
        bool unused = true;
        GameObject* holder = builder.BuildRoot(wrapper, nullptr, unused);
        // Lift the roots out of the holder, keeping them inactive until all are out.
        std::vector<Transform*> children = holder->GetTransform().Children();
        for (Transform* child : children) {
            GameObject& o = child->GetGameObject();
            // The flag has to be read before it is switched off. Without SetActive(false), leaving
            // the inactive holder would activate this root while its siblings are still inside.
            roots.emplace_back(&o, o.ActiveSelf());
            o.SetActive(false);
            child->SetParent(nullptr, true);
        }
        scene.Destroy(holder);
        // Run now instead of at the end of the frame, so the holder is gone before the checks look
        // at the scene.
        scene.ProcessDestroyQueue(scene.GetWorld().Time().time);
        for (const auto& check : _registry.SceneChecks()) {
            try {
                check(scene);
            } catch (const DataError& e) {
                throw DataError(fileName + ": " + e.what());
            }
        }
    } catch (const DataError& e) {
        _lastSceneError = e.what();
        Debug::LogError(e.what());
        // Clears every root object of the scene, including a half-built holder and anything that
        // was there before the load, so a failed load leaves it empty.
        for (GameObject* o : scene.RootObjects()) scene.Destroy(o);
        scene.ProcessDestroyQueue(scene.GetWorld().Time().time);
        return false;
    }
    // Flags are restored in file order, with all fields set and all roots out of the holder.
    // Listeners are told in a separate loop, after the last root has its flag back.
    for (auto& [object, active] : roots) object->SetActive(active);
    for (Component* c : scene.FindObjectsOfType<Component>(false))
        if (auto* listener = dynamic_cast<ISceneLoadedListener*>(c)) listener->OnSceneLoaded();
    return true;
}

// The returned function holds a bare pointer to this loader, so the loader must outlive the world
// it is given to.
std::function<bool(World&, Scene&, const std::string&)> DataLoader::SceneLoader() {
    return [this](World&, Scene& scene, const std::string& name) { return LoadScene(scene, name); };
}
