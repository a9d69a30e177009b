// The tile pipeline of the desktop build (engine/navigation/NavTileBuilder.cpp), step for step,
// on the package's Recast: the browser's mesh must carve, erode and partition exactly as the
// desktop's does, so the generators' ready-made pipeline (no obstacle carving) is not used.
import {
  Detour,
  FloatArray,
  IntArray,
  NavMesh,
  NavMeshCreateParams,
  NavMeshParams,
  Raw,
  Recast,
  RecastBuildContext,
  UnsignedCharArray,
  allocCompactHeightfield,
  allocContourSet,
  allocHeightfield,
  allocPolyMesh,
  allocPolyMeshDetail,
  buildCompactHeightfield,
  buildContours,
  buildDistanceField,
  buildLayerRegions,
  buildPolyMesh,
  buildPolyMeshDetail,
  buildRegions,
  buildRegionsMonotone,
  createHeightfield,
  createNavMeshData,
  erodeWalkableArea,
  filterLedgeSpans,
  filterLowHangingWalkableObstacles,
  filterWalkableLowHeightSpans,
  freeCompactHeightfield,
  freeContourSet,
  freeHeightfield,
  freePolyMesh,
  freePolyMeshDetail,
  markConvexPolyArea,
  markWalkableTriangles,
  rasterizeTriangles,
} from "@recast-navigation/core";

// Slots of the build configuration the game sends (engine/navigation/web/NavBridge.h, NavBridgeConfig).
export const Cfg = Object.freeze({
  cs: 0, ch: 1, slope: 2, walkableHeight: 3, walkableClimb: 4, walkableRadius: 5, maxEdgeLen: 6,
  maxSimplificationError: 7, minRegionArea: 8, mergeRegionArea: 9, tileSize: 10, borderSize: 11,
  detailSampleDist: 12, detailSampleMaxError: 13, partition: 14, agentHeight: 15, agentRadius: 16,
  agentMaxClimb: 17, originX: 18, originY: 19, originZ: 20, topY: 21, tilesX: 22, tilesY: 23,
  maxTiles: 24, maxPolys: 25, empty: 26, firstTileX: 27, firstTileY: 28,
});
// The partition order of NavPartition (engine/navigation/NavMeshSettings.h).
const Partition = Object.freeze({ Watershed: 0, Layers: 1, Monotone: 2 });
// Polygons of the walkable area carry this flag; the crowd's default filter accepts any set flag.
const kWalkFlag = 1;
// Floats of one obstacle's header before its outline: vertex count, hmin, hmax, footprint x/z bounds.
const kObstacleHeader = 7;

const f = Math.fround; // the desktop computes tile bounds in 32-bit floats; so do we

// Recast's own error lines, kept with the tile they came from.
class BuildLog {
  constructor() {
    this.context = new RecastBuildContext(true);
    this.context.raw.enableTimer(false); // the step timers cost JS calls and nobody reads them
  }
  errors() {
    return this.context.logs.filter((l) => l.category === Recast.RC_LOG_ERROR).map((l) => "Recast: " + l.msg);
  }
  destroy() {
    this.context.destroy();
  }
}

function recastFloats(view) {
  const a = new FloatArray();
  a.copy(view);
  return a;
}

function recastInts(view) {
  const a = new IntArray();
  a.copy(view);
  return a;
}

// One triangle chunk per walkable box or mesh, in the game's order.
function readChunks(vertices, triangles, chunkRanges, chunkBounds) {
  const chunks = [];
  for (let i = 0; i * 4 < chunkRanges.length; ++i) {
    const [vFirst, vCount, tFirst, tCount] = chunkRanges.subarray(i * 4, i * 4 + 4);
    chunks.push({
      vertices: recastFloats(vertices.subarray(vFirst * 3, (vFirst + vCount) * 3)),
      vertexCount: vCount,
      triangles: recastInts(triangles.subarray(tFirst * 3, (tFirst + tCount) * 3)),
      triangleCount: tCount,
      min: Array.from(chunkBounds.subarray(i * 6, i * 6 + 3)),
      max: Array.from(chunkBounds.subarray(i * 6 + 3, i * 6 + 6)),
    });
  }
  return chunks;
}

function readObstacles(packed) {
  const obstacles = [];
  for (let at = 0; at < packed.length; ) {
    const count = packed[at];
    obstacles.push({
      count,
      hmin: packed[at + 1],
      hmax: packed[at + 2],
      min: [packed[at + 3], packed[at + 4]], // x, z
      max: [packed[at + 5], packed[at + 6]],
      outline: count >= 3 ? recastFloats(packed.subarray(at + kObstacleHeader, at + kObstacleHeader + count * 3)) : null,
    });
    at += kObstacleHeader + count * 3;
  }
  return obstacles;
}

// Builds one tile; returns { data } (data null for an empty tile) or { error }.
function buildTile(c, chunks, obstacles, tileX, tileY, log) {
  const ctx = log.context;
  const fail = (step) => ({ error: `${step} failed in tile (${tileX}, ${tileY})` });
  const tileWorld = f(c[Cfg.tileSize] * c[Cfg.cs]);
  const border = f(c[Cfg.borderSize] * c[Cfg.cs]);
  const size = c[Cfg.tileSize] + c[Cfg.borderSize] * 2;
  const bmin = [
    f(f(c[Cfg.originX] + f(tileX * tileWorld)) - border),
    c[Cfg.originY],
    f(f(c[Cfg.originZ] + f(tileY * tileWorld)) - border),
  ];
  const bmax = [
    f(f(c[Cfg.originX] + f((tileX + 1) * tileWorld)) + border),
    c[Cfg.topY],
    f(f(c[Cfg.originZ] + f((tileY + 1) * tileWorld)) + border),
  ];
  const held = [];
  const release = () => held.forEach((free) => free());

  const solid = allocHeightfield();
  let solidFreed = false;
  held.push(() => solidFreed || freeHeightfield(solid));
  if (!createHeightfield(ctx, solid, size, size, bmin, bmax, c[Cfg.cs], c[Cfg.ch])) return release(), fail("rcCreateHeightfield");

  let anyTriangle = false;
  for (const chunk of chunks) {
    if (chunk.max[0] < bmin[0] || chunk.min[0] > bmax[0] || chunk.max[2] < bmin[2] || chunk.min[2] > bmax[2]) continue;
    const areas = new UnsignedCharArray();
    areas.copy(new Uint8Array(chunk.triangleCount)); // every triangle starts as RC_NULL_AREA
    markWalkableTriangles(ctx, c[Cfg.slope], chunk.vertices, chunk.vertexCount, chunk.triangles, chunk.triangleCount, areas);
    const ok = rasterizeTriangles(ctx, chunk.vertices, chunk.vertexCount, chunk.triangles, areas, chunk.triangleCount,
      solid, c[Cfg.walkableClimb]);
    areas.destroy();
    if (!ok) return release(), fail("rcRasterizeTriangles");
    anyTriangle = true;
  }
  if (!anyTriangle) return release(), { data: null };

  filterLowHangingWalkableObstacles(ctx, c[Cfg.walkableClimb], solid);
  filterLedgeSpans(ctx, c[Cfg.walkableHeight], c[Cfg.walkableClimb], solid);
  filterWalkableLowHeightSpans(ctx, c[Cfg.walkableHeight], solid);

  const chf = allocCompactHeightfield();
  held.push(() => freeCompactHeightfield(chf));
  if (!buildCompactHeightfield(ctx, c[Cfg.walkableHeight], c[Cfg.walkableClimb], solid, chf))
    return release(), fail("rcBuildCompactHeightfield");
  freeHeightfield(solid);
  solidFreed = true;

  // Obstacles carve before erosion, so agents keep their radius from walls and furniture too.
  for (const o of obstacles) {
    if (o.max[0] < bmin[0] || o.min[0] > bmax[0] || o.max[1] < bmin[2] || o.min[1] > bmax[2] || !o.outline) continue;
    markConvexPolyArea(ctx, o.outline, o.count, o.hmin, o.hmax, Recast.RC_NULL_AREA, chf);
  }

  if (!erodeWalkableArea(ctx, c[Cfg.walkableRadius], chf)) return release(), fail("rcErodeWalkableArea");
  switch (c[Cfg.partition]) {
    case Partition.Watershed:
      if (!buildDistanceField(ctx, chf)) return release(), fail("rcBuildDistanceField");
      if (!buildRegions(ctx, chf, c[Cfg.borderSize], c[Cfg.minRegionArea], c[Cfg.mergeRegionArea]))
        return release(), fail("rcBuildRegions");
      break;
    case Partition.Monotone:
      if (!buildRegionsMonotone(ctx, chf, c[Cfg.borderSize], c[Cfg.minRegionArea], c[Cfg.mergeRegionArea]))
        return release(), fail("rcBuildRegionsMonotone");
      break;
    default:
      if (!buildLayerRegions(ctx, chf, c[Cfg.borderSize], c[Cfg.minRegionArea])) return release(), fail("rcBuildLayerRegions");
  }

  const contours = allocContourSet();
  held.push(() => freeContourSet(contours));
  if (!buildContours(ctx, chf, c[Cfg.maxSimplificationError], c[Cfg.maxEdgeLen], contours, Recast.RC_CONTOUR_TESS_WALL_EDGES))
    return release(), fail("rcBuildContours");
  if (contours.nconts() === 0) return release(), { data: null };

  const polys = allocPolyMesh();
  held.push(() => freePolyMesh(polys));
  if (!buildPolyMesh(ctx, contours, Detour.DT_VERTS_PER_POLYGON, polys)) return release(), fail("rcBuildPolyMesh");
  const detail = allocPolyMeshDetail();
  held.push(() => freePolyMeshDetail(detail));
  if (!buildPolyMeshDetail(ctx, polys, chf, c[Cfg.detailSampleDist], c[Cfg.detailSampleMaxError], detail))
    return release(), fail("rcBuildPolyMeshDetail");
  if (polys.npolys() === 0) return release(), { data: null };
  if (polys.nverts() >= 0xffff) return release(), fail("vertex count check");

  for (let i = 0; i < polys.npolys(); ++i) polys.setFlags(i, polys.areas(i) === Recast.RC_WALKABLE_AREA ? kWalkFlag : 0);

  const params = new NavMeshCreateParams();
  params.setPolyMeshCreateParams(polys);
  params.setPolyMeshDetailCreateParams(detail);
  params.setWalkableHeight(c[Cfg.agentHeight]);
  params.setWalkableRadius(c[Cfg.agentRadius]);
  params.setWalkableClimb(c[Cfg.agentMaxClimb]);
  params.setCellSize(c[Cfg.cs]);
  params.setCellHeight(c[Cfg.ch]);
  params.setBuildBvTree(true);
  params.setTileX(tileX);
  params.setTileY(tileY);
  const created = createNavMeshData(params);
  params.destroy();
  release();
  if (!created.success) return fail("dtCreateNavMeshData");
  return { data: created.navMeshData };
}

// Flood fill over polygon links in tile order, as the desktop's NavMeshData does, so island
// ids are the same on both. Returns { labels: Int32Array per tile slot (or null), count }.
function labelIslands(navMesh) {
  const raw = navMesh.raw;
  const maxTiles = raw.getMaxTiles();
  const labels = new Array(maxTiles).fill(null);
  const salt = new Raw.UnsignedIntRef();
  const tileOf = new Raw.UnsignedIntRef();
  const polyOf = new Raw.UnsignedIntRef();
  const tiles = [];
  for (let t = 0; t < maxTiles; ++t) {
    const tile = navMesh.getTile(t);
    const header = tile && tile.header();
    if (!header) continue;
    labels[t] = new Int32Array(header.polyCount());
    tiles.push({ index: t, tile, base: navMesh.getPolyRefBase(tile), count: header.polyCount() });
  }
  let count = 0;
  const open = [];
  for (const { index, base, count: polyCount } of tiles) {
    for (let p = 0; p < polyCount; ++p) {
      if (labels[index][p] !== 0) continue;
      const island = ++count;
      labels[index][p] = island;
      open.length = 0;
      open.push((base | p) >>> 0);
      for (let head = 0; head < open.length; ++head) {
        const { tile, poly } = navMesh.getTileAndPolyByRefUnsafe(open[head]);
        for (let link = poly.firstLink(); link !== Detour.DT_NULL_LINK; link = tile.links(link).next()) {
          const next = tile.links(link).ref();
          if (!next) continue;
          raw.decodePolyId(next, salt, tileOf, polyOf);
          const tileLabels = labels[tileOf.value];
          if (tileLabels[polyOf.value] !== 0) continue;
          tileLabels[polyOf.value] = island;
          open.push(next);
        }
      }
    }
  }
  [salt, tileOf, polyOf].forEach((r) => Raw.destroy(r));
  return { labels, count };
}

// Polygons of one tile's Detour data: dtMeshHeader's seventh field (magic, version, x, y,
// layer, userId, polyCount), little-endian as the heap is.
function polyCountOf(bytes) {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getInt32(24, true);
}

// A whole tiled mesh from the game's prepared input. keep has one flag per tile in build order
// (z, then x): 1 takes the tile as it was from previous (a mesh this function returned), its
// input being unchanged; tiles go in in the same order either way, so the mesh is the one a
// build from scratch gives. Returns { navMesh, islands, tiles, polygons, tilePolygons, tileBytes,
// rebuilt } (tilePolygons: each tile's polygon count in build order) or { error } with every
// Recast error line appended.
export function buildNavMesh(config, vertices, triangles, chunkRanges, chunkBounds, obstacleData, keep, previous) {
  const c = config;
  const navMesh = new NavMesh();
  const params = NavMeshParams.create({
    orig: { x: c[Cfg.originX], y: c[Cfg.originY], z: c[Cfg.originZ] },
    tileWidth: f(c[Cfg.tileSize] * c[Cfg.cs]),
    tileHeight: f(c[Cfg.tileSize] * c[Cfg.cs]),
    maxTiles: c[Cfg.maxTiles],
    maxPolys: c[Cfg.maxPolys],
  });
  const ok = navMesh.initTiled(params);
  Raw.destroy(params.raw);
  if (!ok) {
    navMesh.destroy();
    return { error: "dtNavMesh init" };
  }
  const chunks = readChunks(vertices, triangles, chunkRanges, chunkBounds);
  const obstacles = readObstacles(obstacleData);
  const log = new BuildLog();
  let error = null;
  // Each tile's Detour data as made, by "x,y" (null for a tile without polygons): Detour
  // writes its links into the data it is given, so a later build takes a copy of these.
  const tileBytes = new Map();
  const tilePolygons = [];
  let rebuilt = 0;
  let index = 0;
  const x0 = c[Cfg.firstTileX];
  const y0 = c[Cfg.firstTileY];
  for (let y = y0; y < y0 + c[Cfg.tilesY] && !c[Cfg.empty] && !error; ++y) {
    for (let x = x0; x < x0 + c[Cfg.tilesX] && !error; ++x, ++index) {
      const name = `${x},${y}`;
      let bytes = null;
      if (keep && keep[index] && previous && previous.tileBytes && previous.tileBytes.has(name)) {
        bytes = previous.tileBytes.get(name);
      } else {
        const tile = buildTile(c, chunks, obstacles, x, y, log);
        rebuilt += 1;
        if (tile.error) {
          error = tile.error;
          break;
        }
        if (tile.data) {
          bytes = tile.data.toTypedArray().slice();
          tile.data.destroy();
        }
      }
      tileBytes.set(name, bytes);
      tilePolygons.push(bytes ? polyCountOf(bytes) : 0);
      if (!bytes) continue;
      const data = new UnsignedCharArray();
      data.copy(bytes);
      const added = navMesh.addTile(data, Detour.DT_TILE_FREE_DATA, 0);
      if (Raw.Detour.statusFailed(added.status)) {
        data.destroy();
        error = `adding tile (${x}, ${y})`;
      }
    }
  }
  const recastErrors = log.errors();
  log.destroy();
  chunks.forEach((chunk) => (chunk.vertices.destroy(), chunk.triangles.destroy()));
  obstacles.forEach((o) => o.outline && o.outline.destroy());
  if (error) {
    navMesh.destroy();
    return { error: [error, ...recastErrors].join("; ") };
  }
  const islands = labelIslands(navMesh);
  let tiles = 0;
  let polygons = 0;
  for (const l of islands.labels) if (l) (tiles += 1), (polygons += l.length);
  return { navMesh, islands, tiles, polygons, tilePolygons, tileBytes, rebuilt };
}
