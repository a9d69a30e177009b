/*
 * Reads a sound source's settings from JSON and refuses a volume outside 0 to 1.
 */
#include "engine/audio/SoundSource.h"

void SoundSource::Describe(FieldList<SoundSource>& f) {
    f.Field("clip", &SoundSource::clip)
        .Field("loop", &SoundSource::loop)
        .Custom("volume", [](SoundSource& s, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, ctx, s.volume);
            // Written as a negated range test so that NaN is refused too.
            if (!(s.volume >= 0.0f && s.volume <= 1.0f))
                throw DataError("volume must lie between 0 and 1, found " + j.dump());
        });
}
