// The browser's Recast/Detour for the game: a small, numeric bridge the game's wasm calls
// synchronously (engine/navigation/web/NavBridge.cpp). Meshes and worlds are named by
// integer ids; vectors travel as separate numbers, arrays as typed-array views of the
// game's heap that are read or filled during the call and never kept.
import { Detour, FloatArray, Raw, UnsignedCharArray, UnsignedIntArray, init } from "@recast-navigation/core";

import { buildNavMesh } from "./NavMeshBuild.mjs";

// Floats per crowd slot in the game's state buffer (NavBridge.h, NavSlot):
// position xyz, velocity xyz, crowd state, target state, metres left along the path.
const kSlotFloats = 9;
// Detour's A* node pool for our own queries; enough for a floor of a few thousand polygons.
const kQueryNodes = 4096;
// Detour's path buffers: a hospital floor path crosses far fewer polygons than this.
const kMaxPathPolygons = 1024;

const vec = (x, y, z) => [x, y, z];
const distance = (ax, ay, az, bx, by, bz) => Math.hypot(bx - ax, by - ay, bz - az);

// The query scratch a world reuses on every call instead of allocating in the package's heap.
class QueryScratch {
  constructor() {
    this.ref = new Raw.UnsignedIntRef();
    this.point = new Raw.Vec3();
    this.over = new Raw.BoolRef();
    this.count = new Raw.IntRef();
    this.hit = new Raw.Module.dtRaycastHit();
    this.polys = new UnsignedIntArray();
    this.corners = new FloatArray();
    this.cornerFlags = new UnsignedCharArray();
    this.cornerRefs = new UnsignedIntArray();
    this.params = new Raw.Module.dtCrowdAgentParams();
  }
  destroy() {
    [this.ref, this.point, this.over, this.count, this.hit, this.params].forEach((o) => Raw.destroy(o));
    [this.polys, this.corners, this.cornerFlags, this.cornerRefs].forEach((a) => a.destroy());
  }
}

// One NavWorld's query and crowd on the mesh it is attached to.
class BridgeWorld {
  constructor(maxAgents, maxAgentRadius, extent) {
    this.maxAgents = maxAgents;
    this.maxAgentRadius = maxAgentRadius;
    this.extent = extent; // half size of the box a point snaps from, metres
    this.scratch = new QueryScratch();
    this.filter = new Raw.Module.dtQueryFilter(); // Detour's defaults: every flag, every area at cost 1
    this.query = null;
    this.crowd = null;
    this.slots = new Set(); // crowd slots in use
    this.tails = new Map(); // crowd slot -> the walk on from its last corner (remaining)
  }

  // Points a fresh query and crowd at the mesh; every agent must be placed again after.
  attach(navMesh) {
    const query = new Raw.Module.NavMeshQuery();
    if (Raw.Detour.statusFailed(query.init(navMesh.raw, kQueryNodes))) {
      Raw.destroy(query);
      return false;
    }
    const crowd = Raw.Detour.allocCrowd();
    if (!crowd.init(this.maxAgents, this.maxAgentRadius, navMesh.raw.getNavMesh())) {
      Raw.Detour.freeCrowd(crowd);
      Raw.destroy(query);
      return false;
    }
    // The crowd's default samples 75 velocities per agent; 45 avoid as well in a hospital's
    // corridors and keep 50 walkers cheap on a phone (the same choice as the desktop).
    const avoidance = crowd.getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    crowd.setObstacleAvoidanceParams(0, avoidance);
    this.detach();
    this.query = query;
    this.crowd = crowd;
    return true;
  }

  detach() {
    if (this.crowd) Raw.Detour.freeCrowd(this.crowd);
    if (this.query) Raw.destroy(this.query);
    this.crowd = null;
    this.query = null;
    this.slots.clear();
    this.tails.clear(); // polygon references of another mesh may name other polygons here
  }

  destroy() {
    this.detach();
    this.scratch.destroy();
    Raw.destroy(this.filter);
  }

  // The polygon nearest (x, y, z) within the half extents, its point written to out[0..2]; 0 when none.
  nearest(x, y, z, ex, ey, ez, out) {
    if (!this.query) return 0;
    const s = this.scratch;
    s.ref.value = 0;
    const status = this.query.findNearestPoly(vec(x, y, z), vec(ex, ey, ez), this.filter, s.ref, s.point, s.over);
    if (Raw.Detour.statusFailed(status) || s.ref.value === 0) return 0;
    if (out) (out[0] = s.point.x), (out[1] = s.point.y), (out[2] = s.point.z);
    return s.ref.value;
  }

  crowdParams(radius, height, acceleration, speed, collisionRange, optimizationRange, separation, flags) {
    const p = this.scratch.params;
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = collisionRange;
    p.pathOptimizationRange = optimizationRange;
    p.separationWeight = separation;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  // Straight-line corners of the shortest walk between two mesh points, summed or copied.
  straightPath(startRef, sx, sy, sz, endRef, ex, ey, ez) {
    const s = this.scratch;
    s.polys.resize(kMaxPathPolygons);
    this.query.findPath(startRef, endRef, vec(sx, sy, sz), vec(ex, ey, ez), this.filter, s.polys.raw, kMaxPathPolygons);
    if (s.polys.size === 0) return 0;
    s.corners.resize(kMaxPathPolygons * 3);
    s.cornerFlags.resize(kMaxPathPolygons);
    s.cornerRefs.resize(kMaxPathPolygons);
    s.count.value = 0;
    this.query.findStraightPath(vec(sx, sy, sz), vec(ex, ey, ez), s.polys.raw, s.corners.raw, s.cornerFlags.raw,
      s.cornerRefs.raw, s.count, kMaxPathPolygons, 0);
    return s.count.value;
  }

  // Metres left along the agent's path: the crowd's own corners, and from the last of them on,
  // unless they reach the end, the walk planned from that corner to the target. That walk is
  // kept per slot rather than planned for every walker every step: it depends only on the
  // corner, the target and the mesh, and as the agent rounds each bend the crowd's next last
  // corner is one of its own vertices.
  remaining(slot, agent) {
    if (agent.targetState !== Detour.DT_CROWDAGENT_TARGET_VALID) return 0;
    let px = agent.get_npos(0), py = agent.get_npos(1), pz = agent.get_npos(2);
    const n = agent.ncorners;
    let sum = 0;
    for (let i = 0; i < n; ++i) {
      const cx = agent.get_cornerVerts(i * 3), cy = agent.get_cornerVerts(i * 3 + 1), cz = agent.get_cornerVerts(i * 3 + 2);
      sum += distance(px, py, pz, cx, cy, cz);
      (px = cx), (py = cy), (pz = cz);
    }
    if (n > 0 && agent.get_cornerFlags(n - 1) & Detour.DT_STRAIGHTPATH_END) return sum;
    const tx = agent.get_targetPos(0), ty = agent.get_targetPos(1), tz = agent.get_targetPos(2);
    const offMesh = n > 0 && agent.get_cornerFlags(n - 1) & Detour.DT_STRAIGHTPATH_OFFMESH_CONNECTION;
    if (n > 0 && !offMesh) {
      const kept = this.tails.get(slot);
      if (kept && kept.targetRef === agent.targetRef && kept.tx === tx && kept.ty === ty && kept.tz === tz) {
        const v = kept.vertices;
        for (let i = 0; i < v.length; i += 3)
          if (v[i] === px && v[i + 1] === py && v[i + 2] === pz) return sum + kept.toEnd[i / 3];
      }
      const tail = this.walkFrom(px, py, pz, agent.targetRef, tx, ty, tz);
      if (tail) {
        this.tails.set(slot, tail);
        return sum + tail.toEnd[0];
      }
    }
    // No corner to go on from: the walk from where the agent stands, planned again.
    px = agent.get_npos(0), py = agent.get_npos(1), pz = agent.get_npos(2);
    const r = this.maxAgentRadius;
    const startRef = this.nearest(px, py, pz, r * 2, r * 1.5, r * 2, null); // the crowd's own placement box
    if (startRef === 0) return distance(px, py, pz, tx, ty, tz);
    const count = this.straightPath(startRef, px, py, pz, agent.targetRef, tx, ty, tz);
    const c = this.scratch.corners;
    sum = 0;
    for (let i = 0; i < count; ++i) {
      const cx = c.get(i * 3), cy = c.get(i * 3 + 1), cz = c.get(i * 3 + 2);
      sum += distance(px, py, pz, cx, cy, cz);
      (px = cx), (py = cy), (pz = cz);
    }
    return sum;
  }

  // The walk from a corner of the crowd's to the target: its vertices (the corner first, as the
  // crowd holds it) and the metres from each to the end; null when the corner is off the mesh.
  walkFrom(x, y, z, targetRef, tx, ty, tz) {
    // The corner lies on the edge between two polygons, either will do; the crowd's own
    // placement height, as the mesh's polygons sit a little off its detail surface.
    const e = 0.05; // metres
    const startRef = this.nearest(x, y, z, e, this.maxAgentRadius * 1.5, e, null);
    if (startRef === 0) return null;
    const count = this.straightPath(startRef, x, y, z, targetRef, tx, ty, tz);
    if (count === 0) return null;
    const c = this.scratch.corners;
    const vertices = new Array(count * 3);
    for (let i = 0; i < count * 3; ++i) vertices[i] = c.get(i);
    (vertices[0] = x), (vertices[1] = y), (vertices[2] = z);
    const toEnd = new Array(count).fill(0);
    for (let i = count - 2; i >= 0; --i)
      toEnd[i] = toEnd[i + 1] + distance(vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2],
        vertices[i * 3 + 3], vertices[i * 3 + 4], vertices[i * 3 + 5]);
    return { targetRef, tx, ty, tz, vertices, toEnd };
  }

  writeSlot(slot, state) {
    const a = this.crowd.getAgent(slot);
    const o = slot * kSlotFloats;
    for (let i = 0; i < 3; ++i) (state[o + i] = a.get_npos(i)), (state[o + 3 + i] = a.get_vel(i));
    state[o + 6] = a.state;
    state[o + 7] = a.targetState;
    state[o + 8] = this.remaining(slot, a);
  }
}

function createBridge() {
  const meshes = new Map(); // id -> { navMesh, islands }
  const worlds = new Map(); // id -> BridgeWorld
  let nextId = 1;
  let lastError = "";
  const stats = { builds: 0, lastBuildMs: 0, totalBuildMs: 0 };
  const world = (id) => worlds.get(id);

  return {
    version: 3,
    slotFloats: kSlotFloats,
    stats: () => ({ ...stats, meshes: meshes.size, worlds: worlds.size }),
    // Every agent of every world as [x, y, z, vx, vy, vz, state, targetState], for the page's
    // end-to-end checks and for looking at a running game from the console.
    snapshot() {
      return [...worlds].map(([id, w]) => ({
        world: id,
        agents: [...w.slots].map((slot) => {
          const a = w.crowd.getAgent(slot);
          return [0, 1, 2].map((i) => a.get_npos(i)).concat([0, 1, 2].map((i) => a.get_vel(i)), [a.state, a.targetState]);
        }),
      }));
    },
    error: () => lastError,

    // A tiled mesh from the game's prepared input; its id, or 0 with error() saying why.
    // result receives tiles, polygons, islands, the mesh's tile slots and the tiles Recast ran for;
    // keep and previousId let unchanged tiles be taken from the mesh this one replaces.
    buildMesh(config, vertices, triangles, chunkRanges, chunkBounds, obstacles, result, keep, previousId) {
      const started = performance.now();
      const built = buildNavMesh(config, vertices, triangles, chunkRanges, chunkBounds, obstacles, keep,
        meshes.get(previousId));
      stats.lastBuildMs = performance.now() - started;
      stats.totalBuildMs += stats.lastBuildMs;
      stats.builds += 1;
      if (built.error) {
        lastError = built.error;
        return 0;
      }
      const id = nextId++;
      meshes.set(id, built);
      result[0] = built.tiles;
      result[1] = built.polygons;
      result[2] = built.islands.count;
      result[3] = built.islands.labels.length;
      result[4] = built.rebuilt;
      return id;
    },
    // Each tile's polygon count in build order (z, then x), as many as out holds; how many written.
    meshTilePolygons(meshId, out) {
      const mesh = meshes.get(meshId);
      if (!mesh) return 0;
      const count = Math.min(out.length, mesh.tilePolygons.length);
      for (let t = 0; t < count; ++t) out[t] = mesh.tilePolygons[t];
      return count;
    },
    // Island ids per polygon: for each tile with polygons, its slot, its count, then its ids.
    meshIslands(meshId, out) {
      const mesh = meshes.get(meshId);
      let at = 0;
      if (!mesh) return 0;
      mesh.islands.labels.forEach((labels, tile) => {
        if (!labels || at + 2 + labels.length > out.length) return;
        out[at] = tile;
        out[at + 1] = labels.length;
        out.set(labels, at + 2);
        at += 2 + labels.length;
      });
      return at;
    },
    destroyMesh(meshId) {
      const mesh = meshes.get(meshId);
      if (!mesh) return;
      for (const w of worlds.values()) if (w.mesh === mesh) w.detach();
      mesh.navMesh.destroy();
      meshes.delete(meshId);
    },

    createWorld(maxAgents, maxAgentRadius, ex, ey, ez) {
      const id = nextId++;
      worlds.set(id, new BridgeWorld(maxAgents, maxAgentRadius, [ex, ey, ez]));
      return id;
    },
    destroyWorld(w) {
      world(w)?.destroy();
      worlds.delete(w);
    },
    attach(w, meshId) {
      const target = world(w);
      const mesh = meshes.get(meshId);
      if (!target || !mesh || !target.attach(mesh.navMesh)) return 0;
      target.mesh = mesh;
      return 1;
    },

    // Adds an agent at the mesh point nearest (px, py, pz); an agent that cannot be snapped
    // stays exactly there. Its slot, or -1 when the crowd is full.
    place(w, px, py, pz, vx, vy, vz, radius, height, acceleration, speed, collisionRange, optimizationRange, separation, flags, state) {
      const t = world(w);
      if (!t || !t.crowd) return -1;
      const near = [px, py, pz];
      t.nearest(px, py, pz, t.extent[0], t.extent[1], t.extent[2], near);
      const params = t.crowdParams(radius, height, acceleration, speed, collisionRange, optimizationRange, separation, flags);
      const slot = t.crowd.addAgent(near, params);
      if (slot < 0) return -1;
      const agent = t.crowd.getEditableAgent(slot);
      // The crowd snaps only within its own small box; an agent we could not snap stays put.
      if (agent.state === Detour.DT_CROWDAGENT_STATE_INVALID) [px, py, pz].forEach((v, i) => agent.set_npos(i, v));
      [vx, vy, vz].forEach((v, i) => agent.set_vel(i, v));
      t.slots.add(slot);
      t.writeSlot(slot, state);
      return slot;
    },
    remove(w, slot) {
      const t = world(w);
      if (!t || !t.crowd || !t.slots.has(slot)) return;
      t.crowd.removeAgent(slot);
      t.slots.delete(slot);
    },
    setParams(w, slot, radius, height, acceleration, speed, collisionRange, optimizationRange, separation, flags) {
      const t = world(w);
      if (!t || !t.slots.has(slot)) return;
      t.crowd.updateAgentParameters(slot,
        t.crowdParams(radius, height, acceleration, speed, collisionRange, optimizationRange, separation, flags));
    },
    requestTarget(w, slot, ref, x, y, z, state) {
      const t = world(w);
      if (!t || !t.slots.has(slot)) return 0;
      const ok = t.crowd.requestMoveTarget(slot, ref >>> 0, [x, y, z]);
      t.writeSlot(slot, state);
      return ok ? 1 : 0;
    },
    requestVelocity(w, slot, vx, vy, vz, state) {
      const t = world(w);
      if (!t || !t.slots.has(slot)) return;
      t.crowd.requestMoveVelocity(slot, [vx, vy, vz]);
      t.writeSlot(slot, state);
    },
    // One crowd step, then every agent's position, velocity and states into state.
    update(w, dt, state) {
      const t = world(w);
      if (!t || !t.crowd) return;
      t.crowd.update(dt, undefined);
      for (const slot of t.slots) t.writeSlot(slot, state);
    },
    // The polygon the agent stands on, 0 off the mesh.
    agentPoly(w, slot) {
      const t = world(w);
      if (!t || !t.slots.has(slot)) return 0;
      const a = t.crowd.getAgent(slot);
      const r = t.maxAgentRadius;
      return t.nearest(a.get_npos(0), a.get_npos(1), a.get_npos(2), r * 2, r * 1.5, r * 2, null);
    },

    nearest(w, x, y, z, ex, ey, ez, out) {
      return world(w)?.nearest(x, y, z, ex, ey, ez, out) ?? 0;
    },
    // A walk along the surface from a point on startRef; out gets t (FLT_MAX when nothing
    // is hit) and the hit border's normal.
    raycast(w, startRef, sx, sy, sz, tx, ty, tz, out) {
      const t = world(w);
      if (!t || !t.query) return 0;
      const hit = t.scratch.hit;
      const status = t.query.raycast(startRef >>> 0, vec(sx, sy, sz), vec(tx, ty, tz), t.filter, 0, hit, 0);
      out[0] = hit.t;
      for (let i = 0; i < 3; ++i) out[1 + i] = hit.get_hitNormal(i);
      return Raw.Detour.statusFailed(status) ? 0 : 1;
    },
    // Corners of the shortest walk into out (xyz each), at most maxCorners; their count.
    findPath(w, startRef, sx, sy, sz, endRef, ex, ey, ez, out, maxCorners) {
      const t = world(w);
      if (!t || !t.query) return 0;
      const count = Math.min(t.straightPath(startRef >>> 0, sx, sy, sz, endRef >>> 0, ex, ey, ez), maxCorners);
      const corners = t.scratch.corners.getHeapView();
      out.set(corners.subarray(0, count * 3));
      return count;
    },
  };
}

// Loads the package and publishes the bridge as target.clinicNav. The page passes the
// navigation wasm it downloaded and checked itself (options.wasmBinary) to the plain glue;
// without it (Node's tests) the package's default, the wasm inlined as base64, loads.
export async function installClinicNav(target, options = {}) {
  if (options.wasmBinary) {
    const glue = (await import("@recast-navigation/wasm")).default;
    await init(() => glue({ wasmBinary: options.wasmBinary }));
  } else {
    await init();
  }
  target.clinicNav = createBridge();
  return target.clinicNav;
}
