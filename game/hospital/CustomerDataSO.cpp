/*
 * Reads the list of patient templates and refuses the record when an entry is missing or has no
 * Customer, so a spawner can use whichever entry it draws. The check reads the templates' JSON
 * descriptions, and no patient is built for it.
 */
#include "game/hospital/CustomerDataSO.h"

#include "engine/data/DataLoader.h"

void CustomerDataSO::Describe(FieldList<CustomerDataSO>& f) {
    f.Custom("customerList", &CustomerDataSO::customerList, FieldRange::NotEmpty(),
             [](CustomerDataSO& so, const nlohmann::json& j, LoadContext& ctx) {
                 FieldReader<std::vector<std::shared_ptr<Template>>>::Read(j, ctx, so.customerList);
                 for (size_t i = 0; i < so.customerList.size(); ++i) {
                     const auto& tpl = so.customerList[i];
                     if (!tpl) FieldDetail::Fail("item " + std::to_string(i) + ": no template given");
                     if (!HasCustomer(*tpl, ctx))
                         FieldDetail::Fail(
                             "item " + std::to_string(i) + ": template \"" + tpl->Path() +
                             "\" has no Customer component on its root object, so it cannot be a patient");
                 }
             })
        .Field("reusePatients", &CustomerDataSO::reusePatients);
}

bool CustomerDataSO::HasCustomer(const Template& tpl, LoadContext& ctx) {
    const nlohmann::json& d = tpl.Description();
    if (d.contains("components") && d["components"].is_array())
        for (const auto& c : d["components"])
            if (c.is_object() && c.value("type", "") == "Customer") return true;
    if (d.contains("template") && d["template"].is_string()) {
        // A template that names no Customer itself may take one from the template it copies, so
        // the search goes on down the chain. The pointer comparison ends it at a template that
        // names itself as its base.
        auto base = ctx.LoadTemplate(d["template"].get<std::string>());
        return base && base.get() != &tpl && HasCustomer(*base, ctx);
    }
    return false;
}
