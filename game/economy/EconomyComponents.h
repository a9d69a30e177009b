#pragma once
class ComponentRegistry;

// Adds the economy's components ("CollectionUpdater", "MoneySpawner", "PlayerTakeMoney",
// "DropManager", "MoneyDrop", "StarDrop", "DropExample", "GameEconomyManager") and records
// ("StarDataSO", "GameEconomySO"), so scene, template and record files can name them.
void RegisterEconomyComponents(ComponentRegistry& registry);
