#include "bot/WallWatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>

#include "bot/HeardChanges.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/visual/Visual.h"
#include "game/cafe/CafeTable.h"
#include "game/hospital/Customer.h"
#include "game/hospital/RoomBase.h"

namespace {
// A figure standing in the scene: a Person shape, switched on.
bool Standing(const Visual& visual) {
    return visual.shape == VisualShape::Person && visual.Enabled() && visual.GetGameObject().ActiveInHierarchy();
}
bool Wall(const Visual& visual) {
    return visual.cutaway && visual.Enabled() && visual.GetGameObject().ActiveInHierarchy();
}
// Half the wider side of the figure's drawn body, as scaled in the world.
float FootprintRadius(const Visual& figure) {
    const Vector3 scale = figure.GetTransform().LossyScale();
    return 0.5f * std::max(std::abs(figure.size.x * scale.x), std::abs(figure.size.z * scale.z));
}

// How far a circle reaches into a rectangle on the floor: `origin` its centre, `axisX` and
// `axisZ` its two floor axes (unit length), `halfX` and `halfZ` its half sides.
float RectangleOverlap(const Vector3& centre, float radius, const Vector3& origin, const Vector3& axisX,
                       const Vector3& axisZ, float halfX, float halfZ) {
    const Vector3 d(centre.x - origin.x, 0.0f, centre.z - origin.z);
    const float u = glm::dot(d, axisX), v = glm::dot(d, axisZ);
    const float du = std::max(0.0f, std::abs(u) - halfX), dv = std::max(0.0f, std::abs(v) - halfZ);
    // Outside: how far the circle reaches past the nearest edge; inside: the radius plus how deep the centre is.
    const float outside = std::hypot(du, dv);
    const float inside = (du == 0.0f && dv == 0.0f) ? std::min(halfX - std::abs(u), halfZ - std::abs(v)) : 0.0f;
    return std::max(0.0f, radius - outside + inside);
}

std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}
} // namespace

WallWatch::FloorRect WallWatch::RectOf(const Visual& wall) {
    const Matrix4 shapeToWorld = glm::translate(wall.GetTransform().LocalToWorldMatrix(), wall.offset);
    FloorRect rect;
    rect.origin = Vector3(shapeToWorld * glm::vec4(0, 0, 0, 1));
    // The outline's two floor axes as the wall stands in the world (turned and scaled).
    Vector3 axisX(shapeToWorld * glm::vec4(1, 0, 0, 0)), axisZ(shapeToWorld * glm::vec4(0, 0, 1, 0));
    axisX.y = axisZ.y = 0.0f;
    const float lengthX = glm::length(axisX), lengthZ = glm::length(axisZ);
    if (lengthX < 1e-6f || lengthZ < 1e-6f) return rect;
    rect.axisX = axisX / lengthX;
    rect.axisZ = axisZ / lengthZ;
    rect.halfX = 0.5f * wall.size.x * lengthX;
    rect.halfZ = 0.5f * wall.size.z * lengthZ;
    rect.reach = std::hypot(rect.halfX, rect.halfZ);
    rect.flat = false;
    return rect;
}

WallWatch::FloorRect WallWatch::RectOf(const NavBox& obstacle) {
    Vector3 axisX = obstacle.rotation * Vector3(1, 0, 0), axisZ = obstacle.rotation * Vector3(0, 0, 1);
    axisX.y = axisZ.y = 0.0f;
    FloorRect rect;
    rect.origin = obstacle.center;
    const float lengthX = glm::length(axisX), lengthZ = glm::length(axisZ);
    if (lengthX < 1e-6f || lengthZ < 1e-6f) return rect;
    rect.axisX = axisX / lengthX;
    rect.axisZ = axisZ / lengthZ;
    rect.halfX = obstacle.halfExtents.x * lengthX;
    rect.halfZ = obstacle.halfExtents.z * lengthZ;
    rect.reach = std::hypot(rect.halfX, rect.halfZ);
    rect.flat = false;
    return rect;
}

float WallWatch::Overlap(const Vector3& centre, float radius, const FloorRect& rect) {
    if (rect.flat) return 0.0f;
    // Farther than the outline's corners (with a centimetre to spare for rounding) is clear.
    const float dx = centre.x - rect.origin.x, dz = centre.z - rect.origin.z, far = radius + rect.reach + 0.01f;
    if (dx * dx + dz * dz > far * far) return 0.0f;
    return RectangleOverlap(centre, radius, rect.origin, rect.axisX, rect.axisZ, rect.halfX, rect.halfZ);
}

float WallWatch::Overlap(const Vector3& centre, float radius, const Visual& wall) {
    return Overlap(centre, radius, RectOf(wall));
}

float WallWatch::Overlap(const Vector3& centre, float radius, const NavBox& obstacle) {
    return Overlap(centre, radius, RectOf(obstacle));
}

namespace {
// The part of IsFurniture that only the tree can change.
bool FurnitureByTree(const NavMeshBox& box) {
    if (const Visual* visual = box.GetComponent<Visual>(); visual && visual->cutaway) return false;
    // Only the boxes a surface collects are cut out of the mesh.
    return box.GetComponentInParent<NavMeshSurface>() != nullptr;
}
bool FurnitureNow(const NavMeshBox& box) {
    return box.area == NavMeshBox::Area::Obstacle && box.Enabled() && box.GetGameObject().ActiveInHierarchy();
}
} // namespace

bool WallWatch::IsFurniture(const NavMeshBox& box) { return FurnitureNow(box) && FurnitureByTree(box); }

namespace {
int VisualKind(const Component& component) { return dynamic_cast<const Visual*>(&component) ? 0 : -1; }
using HeardVisuals = HeardChangesFor<WallWatch>;
} // namespace

void WallWatch::AddHeardPieces(const HeardChanges& heard) {
    // The visuals made since and still there (an end would follow its coming in the log),
    // in the order they came: the newest components, so they go last, as a walk lists them.
    // A move in the tree tells a kept one again; it stays where it is.
    _born.clear();
    for (const HeardChanges::Event& e : heard.Events()) {
        if (e.type == HeardChanges::Event::Type::Born) {
            if (std::find(_born.begin(), _born.end(), e.item) == _born.end()) _born.push_back(e.item);
        } else if (e.type == HeardChanges::Event::Type::Gone) {
            std::erase(_born, e.item);
        }
    }
    const auto kept = [](const std::vector<Ref<Visual>>& pieces, const Visual* visual) {
        return std::any_of(pieces.begin(), pieces.end(), [visual](const Ref<Visual>& p) { return p.Get() == visual; });
    };
    for (Component* item : _born) {
        auto* visual = static_cast<Visual*>(item); // the log's only kind
        // Read now, with its designer data set since it was made.
        if (visual->cutaway && !kept(_wallPieces, visual)) _wallPieces.emplace_back(visual);
        if (visual->shape == VisualShape::Person && !kept(_figurePieces, visual)) _figurePieces.emplace_back(visual);
    }
}

void WallWatch::DropGonePieces() {
    const auto gone = [](const auto& piece) { return piece.Get() == nullptr; };
    std::erase_if(_wallPieces, gone);
    std::erase_if(_figurePieces, gone);
    std::erase_if(_boxPieces, gone);
}

void WallWatch::ScanVisuals(Scene& scene) {
    if (_scanned != &scene) _outlinesKept = false; // another scene's pieces may share ids and counts
    _scanned = &scene;
    _wallPieces.clear();
    _figurePieces.clear();
    for (Visual* visual : scene.ObjectsOfType<Visual>(true)) {
        if (visual->cutaway) _wallPieces.emplace_back(visual);
        if (visual->shape == VisualShape::Person) _figurePieces.emplace_back(visual);
    }
}

void WallWatch::ScanBoxes(Scene& scene) {
    _boxesGeneration = scene.TreeGeneration();
    _boxPieces.clear();
    for (NavMeshBox* box : scene.ObjectsOfType<NavMeshBox>(true))
        if (FurnitureByTree(*box)) _boxPieces.emplace_back(box);
}

bool WallWatch::Gather() {
    _walls.clear();
    _figures.clear();
    _furniture.clear();
    for (const Ref<Visual>& piece : _wallPieces) {
        const Visual* visual = piece.Get();
        if (!visual) return false;
        if (Wall(*visual)) _walls.push_back(visual);
    }
    for (const Ref<Visual>& piece : _figurePieces) {
        const Visual* visual = piece.Get();
        if (!visual) return false;
        if (Standing(*visual)) _figures.push_back(visual);
    }
    for (const Ref<NavMeshBox>& piece : _boxPieces) {
        const NavMeshBox* box = piece.Get();
        if (!box) return false;
        if (FurnitureNow(*box)) _furniture.push_back(box);
    }
    return true;
}

namespace {
// How far beyond an outline's corners the grid lists it: more than the centimetre Overlap
// allows for rounding, so every outline Overlap can find is among a point's near ones.
constexpr float GridMargin = 0.02f;
constexpr float GridCell = 2.0f; // metres: a few walls or pieces a cell
constexpr int GridMaxSide = 512; // cells; a wider level gets wider cells
} // namespace

int WallWatch::OutlineGrid::CellX(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - _minX) / _cell)), 0, _columns - 1);
}
int WallWatch::OutlineGrid::CellZ(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - _minZ) / _cell)), 0, _rows - 1);
}

void WallWatch::OutlineGrid::Build(const std::vector<FloorRect>& rects) {
    _columns = _rows = 0;
    _start.clear();
    _items.clear();
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    bool any = false;
    for (const FloorRect& rect : rects) {
        if (rect.flat) continue;
        const float reach = rect.reach + GridMargin;
        if (!any) {
            minX = rect.origin.x - reach;
            minZ = rect.origin.z - reach;
            maxX = rect.origin.x + reach;
            maxZ = rect.origin.z + reach;
            any = true;
        }
        minX = std::min(minX, rect.origin.x - reach);
        minZ = std::min(minZ, rect.origin.z - reach);
        maxX = std::max(maxX, rect.origin.x + reach);
        maxZ = std::max(maxZ, rect.origin.z + reach);
    }
    if (!any || !std::isfinite(minX + minZ + maxX + maxZ)) return;
    _minX = minX;
    _minZ = minZ;
    _cell = std::max({GridCell, (maxX - minX) / GridMaxSide, (maxZ - minZ) / GridMaxSide});
    _columns = std::max(1, static_cast<int>(std::ceil((maxX - minX) / _cell)));
    _rows = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / _cell)));
    // Two passes: count each cell's outlines, then place them, so each cell's run is ascending.
    _start.assign(static_cast<size_t>(_columns) * static_cast<size_t>(_rows) + 1, 0);
    const auto cells = [this](const FloorRect& rect, auto&& each) {
        const float reach = rect.reach + GridMargin;
        const int x0 = CellX(rect.origin.x - reach), x1 = CellX(rect.origin.x + reach);
        const int z0 = CellZ(rect.origin.z - reach), z1 = CellZ(rect.origin.z + reach);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) each(static_cast<size_t>(z) * static_cast<size_t>(_columns) + static_cast<size_t>(x));
    };
    for (const FloorRect& rect : rects)
        if (!rect.flat) cells(rect, [this](size_t cell) { ++_start[cell + 1]; });
    for (size_t c = 1; c < _start.size(); ++c) _start[c] += _start[c - 1];
    _items.resize(_start.back());
    _fill.assign(_start.begin(), _start.end() - 1);
    for (size_t i = 0; i < rects.size(); ++i)
        if (!rects[i].flat) cells(rects[i], [this, i](size_t cell) { _items[_fill[cell]++] = static_cast<unsigned>(i); });
}

void WallWatch::OutlineGrid::Near(const Vector3& centre, float radius, std::vector<unsigned>& out) const {
    if (_columns == 0 || !std::isfinite(centre.x + centre.z + radius)) return;
    const int x0 = CellX(centre.x - radius), x1 = CellX(centre.x + radius);
    const int z0 = CellZ(centre.z - radius), z1 = CellZ(centre.z + radius);
    const size_t from = out.size();
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t cell = static_cast<size_t>(z) * static_cast<size_t>(_columns) + static_cast<size_t>(x);
            out.insert(out.end(), _items.begin() + static_cast<std::ptrdiff_t>(_start[cell]),
                       _items.begin() + static_cast<std::ptrdiff_t>(_start[cell + 1]));
        }
    if (x0 == x1 && z0 == z1) return; // one cell's run is ascending and once each already
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(from), out.end()), out.end());
}

bool WallWatch::RefreshOutlines() {
    bool changed = !_outlinesKept;
    const auto keep = [&changed](const auto& pieces, std::vector<FloorRect>& rects, std::vector<OutlineKey>& keys,
                                 auto keyOf, auto rectOf) {
        if (keys.size() != pieces.size()) changed = true;
        rects.resize(pieces.size());
        keys.resize(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto& piece = *pieces[i];
            OutlineKey key = keyOf(piece);
            key.changes = piece.GetTransform().ChangeCount();
            if (keys[i] == key) continue;
            // The placement is read first and its count taken after, so any later move shows.
            rects[i] = rectOf(piece);
            key.changes = piece.GetTransform().ChangeCount();
            keys[i] = key;
            changed = true;
        }
    };
    keep(
        _walls, _wallRects, _wallKeys,
        [](const Visual& wall) { return OutlineKey{wall.GetInstanceID(), 0, wall.size, wall.offset}; },
        [](const Visual& wall) { return RectOf(wall); });
    keep(
        _furniture, _furnitureRects, _furnitureKeys,
        [](const NavMeshBox& box) { return OutlineKey{box.GetInstanceID(), 0, box.size, box.center}; },
        [](const NavMeshBox& box) { return RectOf(box.WorldBox()); });
    if (changed) {
        _wallGrid.Build(_wallRects);
        _furnitureGrid.Build(_furnitureRects);
    }
    _outlinesKept = true;
    return !changed;
}

const Transform* WallWatch::RestingPlace(const GameObject& figure) {
    const auto* patient = figure.GetComponent<Customer>();
    if (!patient) return nullptr;
    if (const auto* agent = figure.GetComponent<NavMeshAgent>(); agent && agent->Enabled()) return nullptr; // walking
    const Transform* parent = figure.GetTransform().Parent();
    if (const RoomBase* room = patient->TargetRoom(); room && room->customerHolder && parent == room->customerHolder)
        return room->customerHolder;
    if (const CafeTable* table = patient->TargetCafeTable();
        table && table->customerPoint && patient->TargetLocation() == LocationType::Cafe)
        return table->customerPoint; // its seat
    return nullptr;
}

void WallWatch::Observe(World& world) {
    // A quarter frame of slack keeps the sixth frame at 60 per second from rounding past the mark;
    // a clock that went back is a new scene or session.
    const GameTime& time = world.Time();
    if (_lastSample && time.time >= *_lastSample &&
        time.time + 0.25 * static_cast<double>(time.frameDeltaTime) < *_lastSample + SampleSeconds)
        return;
    if (_lastSample && time.time < *_lastSample) _outlinesKept = false; // a new session: nothing kept holds
    _lastSample = time.time;
    Scene& scene = world.GetScene();
    auto* heard = world.GetSystem<HeardVisuals>();
    if (!heard) {
        heard = &world.AddSystem(std::make_unique<HeardVisuals>(&VisualKind, HeardChanges::None));
        _scanned = nullptr; // a new world: nothing kept was heard in it
    }
    const bool afresh = _scanned != &scene || heard->Lost();
    if (afresh)
        ScanVisuals(scene);
    else
        AddHeardPieces(*heard);
    heard->Clear();
    if (afresh || _boxesGeneration != scene.TreeGeneration()) ScanBoxes(scene);
    if (!Gather()) {
        // A kept piece has gone since: the others stay in their order.
        DropGonePieces();
        (void)Gather();
    }
    const bool outlinesSame = RefreshOutlines();
    bool player = false, other = false, playerInFurniture = false, otherInFurniture = false;
    _seen.Begin();
    for (const Visual* figure : _figures) {
        const Vector3 at = figure->GetTransform().Position();
        const float radius = FootprintRadius(*figure);
        const int id = figure->GetInstanceID();
        // Clear at its last sample, where it stands now, among the same outlines: clear still.
        if (const FigureSeen* before = _seen.Last(id);
            outlinesSame && before && before->clear && before->at == at && before->radius == radius) {
            _seen.Set(id, *before);
            continue;
        }
        bool touched = false;
        const GameObject& body = figure->GetGameObject();
        const bool isPlayer = body.CompareTag("Player");
        _near.clear();
        _wallGrid.Near(at, radius, _near);
        for (const unsigned w : _near) {
            const float overlap = Overlap(at, radius, _wallRects[w]);
            if (overlap <= 0.0f) continue;
            touched = true;
            player = player || isPlayer;
            other = other || !isPlayer;
            _deepest = std::max(_deepest, overlap);
            if (_first.empty())
                _first = "'" + body.Name() + "' " + std::to_string(overlap) + " m into wall '" +
                         _walls[w]->GetGameObject().Name() + "' at " + std::to_string(world.Time().time) + " s";
        }
        std::optional<const Transform*> place; // found at the first piece the figure reaches
        _near.clear();
        _furnitureGrid.Near(at, radius, _near);
        for (const unsigned f : _near) {
            const NavMeshBox* box = _furniture[f];
            const FloorRect& outline = _furnitureRects[f];
            const float overlap = Overlap(at, radius, outline);
            if (overlap <= 0.0f) continue;
            touched = true; // excused or not: whether it is excused can change where it stands
            if (!place) place = RestingPlace(body);
            if (*place && Overlap((*place)->Position(), 0.0f, outline) > 0.0f) continue; // on its bed, at its table
            playerInFurniture = playerInFurniture || isPlayer;
            otherInFurniture = otherInFurniture || !isPlayer;
            _deepestFurniture = std::max(_deepestFurniture, overlap);
            if (_firstFurniture.empty())
                _firstFurniture = "'" + body.Name() + "' " + Metres(overlap) + " m into '" + box->GetGameObject().Name() +
                                  "' (" + Metres(outline.origin.x) + ", " + Metres(outline.origin.z) + ") at (" +
                                  Metres(at.x) + ", " + Metres(at.z) + ") " + std::to_string(world.Time().time) + " s";
        }
        _seen.Set(id, {at, radius, !touched});
    }
    _seen.Commit();
    _playerOverlaps += player ? 1 : 0;
    _otherOverlaps += other ? 1 : 0;
    _playerFurniture += playerInFurniture ? 1 : 0;
    _otherFurniture += otherInFurniture ? 1 : 0;
}
