#pragma once
#include <vector>

#include "render/FrameList.h"

// Appends two triangles for the quad a-b-c-d (corners in order around it), sampling the
// atlas square uvMin..uvMax with uvMin at corner a and uvMax at corner c.
inline void AppendQuad(std::vector<QuadVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
                       const Vector3& d, const Vector2& uvMin, const Vector2& uvMax, const glm::vec4& color) {
    const QuadVertex va{a, uvMin, color};
    const QuadVertex vb{b, {uvMax.x, uvMin.y}, color};
    const QuadVertex vc{c, uvMax, color};
    const QuadVertex vd{d, {uvMin.x, uvMax.y}, color};
    out.insert(out.end(), {va, vb, vc, va, vc, vd});
}
