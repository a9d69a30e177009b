#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Below this a direction or a segment counts as having no length (metres).
constexpr float kTiny = 1e-6f;
// Edge-edge axes of the box test are picked only when clearly shallower than a face axis:
// near-parallel edges give noisy normals, and a box resting on a floor must get the face.
constexpr float kEdgeAxisPreference = 1.05f;
// Golden-section steps over a segment: 0.618^40 leaves well under a micrometre per metre.
constexpr int kSegmentSearchSteps = 40;

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 < kTiny * kTiny) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Closest points of segments p1q1 and p2q2 (Ericson, Real-Time Collision Detection 5.1.9).
void ClosestBetweenSegments(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                            Vector3& c2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    const float eps = kTiny * kTiny;
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Any unit vector when two centres coincide: up, so a body inside another pops upwards.
Vector3 DirectionOr(const Vector3& v, float length) { return length > kTiny ? v / length : Vector3(0, 1, 0); }

std::optional<Contact> RoundRound(const WorldShape& a, const WorldShape& b) {
    Vector3 ca, cb;
    ClosestBetweenSegments(a.segmentA, a.segmentB, b.segmentA, b.segmentB, ca, cb);
    const Vector3 d = ca - cb;
    const float dist = glm::length(d);
    const float depth = a.radius + b.radius - dist;
    if (depth <= 0.0f) return std::nullopt;
    return Contact{DirectionOr(d, dist), depth};
}

// BoxSignedDistance for a point already in the box's own axes, about its centre.
float LocalBoxDistance(const Vector3& local, const Vector3& halfExtents) {
    const Vector3 q = glm::abs(local) - halfExtents;
    return glm::length(glm::max(q, Vector3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

// The signed distance to a convex box is convex along any segment, so a golden-section
// search finds the segment's point deepest in (or nearest to) the box. The segment is
// taken into the box's axes once, so each of the search's steps is a few additions.
Vector3 DeepestSegmentPoint(const WorldShape& box, const Vector3& a, const Vector3& b) {
    if (glm::length(b - a) < kTiny) return a;
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const Vector3 localA = toLocal * (a - box.center);
    const Vector3 localStep = toLocal * (b - box.center) - localA;
    auto at = [&](float t) { return LocalBoxDistance(localA + localStep * t, box.halfExtents); };
    const float ratio = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    for (int i = 0; i < kSegmentSearchSteps; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - ratio * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + ratio * (hi - lo);
            f2 = at(x2);
        }
    }
    const float t = (lo + hi) * 0.5f;
    // The ends themselves: the search never evaluates exactly 0 or 1.
    float best = at(t);
    float bestT = t;
    for (const float end : {0.0f, 1.0f})
        if (const float d = at(end); d < best) {
            best = d;
            bestT = end;
        }
    if (bestT == 0.0f) return a;
    if (bestT == 1.0f) return b;
    return a + (b - a) * bestT;
}

float ProjectedRadius(const WorldShape& box, const Vector3& axis) {
    return std::abs(glm::dot(box.axes[0], axis)) * box.halfExtents.x +
           std::abs(glm::dot(box.axes[1], axis)) * box.halfExtents.y +
           std::abs(glm::dot(box.axes[2], axis)) * box.halfExtents.z;
}

// A core segment that runs into the box: the nearest face alone could push a capsule
// along its own length, so find the shallowest way out over the box's faces and the
// segment crossed with each box axis.
Contact SegmentInsideBox(const WorldShape& round, const WorldShape& box) {
    const Vector3 seg = round.segmentB - round.segmentA;
    const Vector3 d = round.center - box.center;
    Contact best{Vector3(0, 1, 0), std::numeric_limits<float>::max()};
    auto test = [&](Vector3 axis) {
        const float len = glm::length(axis);
        if (len < kTiny) return;
        axis /= len;
        const float dist = glm::dot(d, axis);
        const float reach = std::abs(glm::dot(seg, axis)) * 0.5f + round.radius + ProjectedRadius(box, axis);
        const float overlap = reach - std::abs(dist);
        if (overlap < best.depth) best = {dist < 0.0f ? -axis : axis, overlap};
    };
    for (int i = 0; i < 3; ++i) test(box.axes[i]);
    for (int i = 0; i < 3; ++i) test(glm::cross(seg, box.axes[i]));
    return best;
}

// Clearly apart along one of the box's own axes: the round shape's span there (its core
// segment's plus the radius) ends this far short of the box's. The exact test below walks
// the segment some forty times; most pairs its callers hand it (a walker beside a note, a
// note beside a wall) are told apart here, by more than any rounding of the exact test.
constexpr float kClearlyApart = 1e-3f;

bool ApartAlongBoxAxes(const WorldShape& round, const WorldShape& box) {
    const Vector3 a = round.segmentA - box.center, b = round.segmentB - box.center;
    for (int i = 0; i < 3; ++i) {
        const float pa = glm::dot(a, box.axes[i]), pb = glm::dot(b, box.axes[i]);
        const float reach = box.halfExtents[i] + round.radius + kClearlyApart;
        if (std::min(pa, pb) > reach || std::max(pa, pb) < -reach) return true;
    }
    return false;
}

std::optional<Contact> RoundBox(const WorldShape& round, const WorldShape& box) {
    if (ApartAlongBoxAxes(round, box)) return std::nullopt;
    const Vector3 p = DeepestSegmentPoint(box, round.segmentA, round.segmentB);
    Vector3 outward;
    const float sd = BoxSignedDistance(box, p, &outward);
    const float depth = round.radius - sd;
    if (depth <= 0.0f) return std::nullopt;
    if (sd < 0.0f) return SegmentInsideBox(round, box);
    return Contact{outward, depth};
}

// Separating-axis test over the 15 candidate axes; the shallowest overlap is the push-out.
std::optional<Contact> BoxBox(const WorldShape& a, const WorldShape& b) {
    const Vector3 d = a.center - b.center;
    float bestScore = std::numeric_limits<float>::max();
    Contact best;
    auto test = [&](Vector3 axis, bool edge) {
        const float len = glm::length(axis);
        if (len < kTiny) return true; // parallel edges: covered by the face axes
        axis /= len;
        const float dist = glm::dot(d, axis);
        const float overlap = ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - std::abs(dist);
        if (overlap <= 0.0f) return false;
        const float score = edge ? overlap * kEdgeAxisPreference : overlap;
        if (score < bestScore) {
            bestScore = score;
            best = {dist < 0.0f ? -axis : axis, overlap};
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i], false) || !test(b.axes[i], false)) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axes[i], b.axes[j]), true)) return std::nullopt;
    return best;
}

std::optional<float> RaySphere(const Vector3& o, const Vector3& dir, const Vector3& c, float r) {
    const Vector3 oc = o - c;
    const float b = glm::dot(oc, dir);
    const float h = b * b - (glm::dot(oc, oc) - r * r);
    if (h < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(h);
    if (t < 0.0f) return std::nullopt;
    return t;
}

std::optional<ShapeRayHit> RaycastRound(const WorldShape& s, const Vector3& o, const Vector3& dir, float maxDistance) {
    if (glm::length(o - ClosestOnSegment(s.segmentA, s.segmentB, o)) < s.radius) return std::nullopt;
    std::optional<ShapeRayHit> best;
    auto keep = [&](float t, const Vector3& normal) {
        if (t <= maxDistance && (!best || t < best->distance)) best = ShapeRayHit{t, normal};
    };
    for (const Vector3& c : {s.segmentA, s.segmentB})
        if (auto t = RaySphere(o, dir, c, s.radius)) keep(*t, glm::normalize(o + dir * *t - c));
    // The cylindrical body between the two end spheres.
    const Vector3 ba = s.segmentB - s.segmentA, oa = o - s.segmentA;
    const float baba = glm::dot(ba, ba), bard = glm::dot(ba, dir), baoa = glm::dot(ba, oa);
    const float a = baba - bard * bard;
    if (baba > kTiny * kTiny && a > kTiny) {
        const float b = baba * glm::dot(dir, oa) - baoa * bard;
        const float c = baba * glm::dot(oa, oa) - baoa * baoa - s.radius * s.radius * baba;
        const float h = b * b - a * c;
        if (h >= 0.0f) {
            const float t = (-b - std::sqrt(h)) / a;
            const float y = baoa + t * bard;
            if (t >= 0.0f && y > 0.0f && y < baba) keep(t, glm::normalize(oa + dir * t - ba * (y / baba)));
        }
    }
    return best;
}

std::optional<ShapeRayHit> RaycastBox(const WorldShape& s, const Vector3& origin, const Vector3& dir,
                                      float maxDistance) {
    const glm::mat3 toLocal = glm::transpose(s.axes);
    const Vector3 o = toLocal * (origin - s.center), d = toLocal * dir;
    float tEnter = -std::numeric_limits<float>::max(), tExit = std::numeric_limits<float>::max();
    Vector3 enterNormal(0.0f);
    for (int i = 0; i < 3; ++i) {
        const float h = s.halfExtents[i];
        if (std::abs(d[i]) < kTiny) {
            if (std::abs(o[i]) > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterNormal = Vector3(0.0f);
            enterNormal[i] = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return std::nullopt;
    }
    if (tEnter < 0.0f || tEnter > maxDistance) return std::nullopt; // behind, inside, or too far
    return ShapeRayHit{tEnter, s.axes * enterNormal};
}

} // namespace

WorldShape WorldShape::Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    s.axes = glm::mat3_cast(glm::normalize(rotation));
    s.halfExtents = glm::abs(halfExtents);
    return s;
}

WorldShape WorldShape::Sphere(const Vector3& center, float radius) { return Capsule(center, center, radius); }

WorldShape WorldShape::Capsule(const Vector3& a, const Vector3& b, float radius) {
    WorldShape s;
    s.kind = Kind::Round;
    s.center = (a + b) * 0.5f;
    s.segmentA = a;
    s.segmentB = b;
    s.radius = std::abs(radius);
    return s;
}

void WorldShape::Translate(const Vector3& offset) {
    center += offset;
    segmentA += offset;
    segmentB += offset;
}

Bounds WorldShape::WorldBounds() const {
    if (kind == Kind::Box) {
        Vector3 e(0.0f);
        for (int i = 0; i < 3; ++i) e += glm::abs(axes[i]) * halfExtents[i];
        return {center, e};
    }
    const Vector3 r(radius);
    return Bounds::FromMinMax(glm::min(segmentA, segmentB) - r, glm::max(segmentA, segmentB) + r);
}

float BoxSignedDistance(const WorldShape& box, const Vector3& p, Vector3* outward) {
    const Vector3 local = glm::transpose(box.axes) * (p - box.center);
    const Vector3 q = glm::abs(local) - box.halfExtents;
    const Vector3 outside = glm::max(q, Vector3(0.0f));
    const float outsideLen = glm::length(outside);
    const float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
    if (outward) {
        Vector3 dirLocal(0.0f);
        if (outsideLen > kTiny) {
            dirLocal = outside / outsideLen;
            for (int i = 0; i < 3; ++i)
                if (local[i] < 0.0f) dirLocal[i] = -dirLocal[i];
        } else {
            // On or inside the surface: leave through the nearest face.
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (q[i] > q[axis]) axis = i;
            dirLocal[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
        }
        *outward = box.axes * dirLocal;
    }
    return outsideLen + inside;
}

std::optional<Contact> FindContact(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b);
    if (a.kind == K::Round && b.kind == K::Round) return RoundRound(a, b);
    if (a.kind == K::Round) return RoundBox(a, b);
    auto flipped = RoundBox(b, a);
    if (flipped) flipped->normal = -flipped->normal;
    return flipped;
}

std::optional<ShapeRayHit> RaycastShape(const WorldShape& shape, const Vector3& origin, const Vector3& unitDirection,
                                        float maxDistance) {
    return shape.kind == WorldShape::Kind::Box ? RaycastBox(shape, origin, unitDirection, maxDistance)
                                               : RaycastRound(shape, origin, unitDirection, maxDistance);
}
