/*
 * Binds the JSON keys of a label to its members. Plain fields go straight through, while size and
 * maxWidth pass through lambdas that read into a local and check the number before storing it.
 */
#include "engine/visual/Label.h"

void Label::Describe(FieldList<Label>& f) {
    f.Field("text", &Label::text)
        .Custom("size",
                [](Label& l, const nlohmann::json& j, LoadContext& ctx) {
                    float read = 0.0f;
                    FieldReader<float>::Read(j, ctx, read);
                    if (read <= 0.0f) FieldDetail::Fail("a label's size must be above 0 metres, found " + j.dump());
                    l.size = read;
                })
        .Field("color", &Label::color)
        .Field("offset", &Label::offset)
        .Field("billboard", &Label::billboard)
        .Custom("maxWidth",
                [](Label& l, const nlohmann::json& j, LoadContext& ctx) {
                    float width = 0.0f;
                    FieldReader<float>::Read(j, ctx, width);
                    // Zero is allowed here, unlike for size, because it switches the limit off: 0
                    // and 2.5 pass, -1 fails.
                    if (width < 0.0f)
                        FieldDetail::Fail("a label's maxWidth must be 0 (no limit) or above, found " + j.dump());
                    l.maxWidth = width;
                })
        .Field("plate", &Label::plate);
}
