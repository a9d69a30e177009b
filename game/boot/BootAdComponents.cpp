#include "game/boot/BootAdComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/boot/AdsCounter.h"
#include "game/boot/BannerScript.h"
#include "game/boot/InterstitialScript.h"
#include "game/boot/RewardedScript.h"

void RegisterBootAdComponents(ComponentRegistry& registry) {
    // The ad unit identifiers are build settings, not designer fields: scenes cannot override them.
    registry.Register<BannerScript>("BannerScript");
    registry.Register<InterstitialScript>("InterstitialScript");
    registry.Register<AdsCounter>("AdsCounter");
    registry.Register<RewardedScript>("RewardedScript");
}
