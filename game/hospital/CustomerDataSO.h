#pragma once
#include <memory>
#include <vector>

#include "engine/data/FieldReader.h"

class Template;

// The patient templates, shared by the reception and the emergency supply. Each must
// carry a Customer: a template without one is refused when the record is read, so a
// broken file stops the scene from loading instead of a patient failing mid-game.
class CustomerDataSO : public Record {
public:
    static void Describe(FieldList<CustomerDataSO>& f);

    // Whether the template's root object (or the template it copies) carries a Customer.
    [[nodiscard]] static bool HasCustomer(const Template& tpl, LoadContext& ctx);

    std::vector<std::shared_ptr<Template>> customerList; // picked uniformly at random
    // Patients who leave are kept and reused (PatientPool); false builds each one fresh
    // from its template and destroys it at the exit, the way to rule reuse out when a
    // patient misbehaves.
    bool reusePatients = true;
};
