#pragma once

class ComponentRegistry;

// Adds the hospital's components (reception, patients, rooms and their parts, doctors,
// the emergency room and serum, cleaner, progress bar, emergency supply) and its
// records (CustomerDataSO, ReceptionDataSO, CleanerDataSO) to the registry.
void RegisterHospitalComponents(ComponentRegistry& registry);
