/*
 * Binds JSON keys to the members of a drawn shape; only size goes through a check of its own, the
 * rest are bound directly.
 */
#include "engine/visual/Visual.h"

void Visual::Describe(FieldList<Visual>& f) {
    f.Field("shape", &Visual::shape)
        .Custom("size",
                [](Visual& v, const nlohmann::json& j, LoadContext& ctx) {
                    Vector3 read{1.0f};
                    FieldReader<Vector3>::Read(j, ctx, read);
                    // A zero axis would draw nothing and make the lighting normals degenerate.
                    if (read.x <= 0.0f || read.y <= 0.0f || read.z <= 0.0f)
                        FieldDetail::Fail("every axis of a size must be above 0, found " + j.dump());
                    // Written only after the three axes are checked, so a size of 2, 0, 1 reaches
                    // Fail before this line.
                    v.size = read;
                })
        .Field("color", &Visual::color)
        .Field("offset", &Visual::offset)
        .Field("castShadow", &Visual::castShadow)
        .Field("cutaway", &Visual::cutaway);
}
