#pragma once

class ComponentRegistry;

// Registers the advertising components of the main scene under their class names,
// with their designer fields: BannerScript, InterstitialScript, AdsCounter, RewardedScript.
void RegisterBootAdComponents(ComponentRegistry& registry);
