/*
 * Ties the type names used in data files to the hospital's C++ classes, in one function that fills
 * the registry its caller hands in. The strings are the contract with the data: a class can be
 * renamed freely while its string stays, but changing a string cuts off the files that use it.
 */
#include "game/hospital/HospitalComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/hospital/Cleaner.h"
#include "game/hospital/Customer.h"
#include "game/hospital/CustomerHolderHandler.h"
#include "game/hospital/Doctor.h"
#include "game/hospital/EmergencyManager.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/ProgressBarController.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"
#include "game/hospital/SerumStackManager.h"
#include "game/hospital/Stack.h"
#include "game/hospital/StackFactory.h"
#include "game/hospital/TimeAwayPanel.h"
#include "game/hospital/UpgradePanel.h"
#include "game/hospital/Upgrades.h"

void RegisterHospitalComponents(ComponentRegistry& registry) {
    registry.RegisterRecord<CustomerDataSO>("CustomerDataSO");
    registry.RegisterRecord<ReceptionDataSO>("ReceptionDataSO");
    registry.RegisterRecord<CleanerDataSO>("CleanerDataSO");
    registry.RegisterRecord<UpgradeDataSO>("UpgradeDataSO");

    // A new hospital component needs its include above and a line here before a data file can name
    // it.
    registry.Register<ProgressBarController>("ProgressBarController");
    registry.Register<ReceptionManager>("ReceptionManager");
    // CustomerDataSO::HasCustomer looks for this same string in a template's components, so the
    // two must change together; otherwise good patient templates would be refused.
    registry.Register<Customer>("Customer");
    registry.Register<CustomerHolderHandler>("CustomerHolderHandler");
    registry.Register<RoomManager>("RoomManager");
    // Rooms are registered by their concrete kind; their shared base RoomBase gets no name here.
    registry.Register<ExaminationRoom>("ExaminationRoom");
    registry.Register<TimeAwayPanel>("TimeAwayPanel");
    registry.Register<Upgrades>("Upgrades");
    registry.Register<UpgradePanel>("UpgradePanel");
    registry.Register<RoomPart>("RoomPart");
    registry.Register<Doctor>("Doctor");
    registry.Register<EmergencyRoom>("EmergencyRoom");
    registry.Register<Stack>("Stack");
    registry.Register<SerumStackManager>("SerumStackManager");
    registry.Register<StackFactory>("StackFactory");
    registry.Register<PlayerTakeStack>("PlayerTakeStack");
    registry.Register<Cleaner>("Cleaner");
    registry.Register<Cleaner>("Clenaer"); // the old, misspelt name, kept for existing scene files
    registry.Register<EmergencyManager>("EmergencyManager");
}
