#pragma once
#include "engine/data/FieldReader.h"

// One cafe table: free or reserved, where its patient sits and where the waiter delivers.
// Reserved by CafeManager::GetAvailableTable, freed by the patient after drinking.
struct CafeTable {
    bool isEmpty = true;
    Transform* customerPoint = nullptr;
    Transform* waiterPoint = nullptr;

    static void Describe(FieldList<CafeTable>& f) {
        f.Field("isEmpty", &CafeTable::isEmpty)
            .Field("customerPoint", &CafeTable::customerPoint)
            .Field("waiterPoint", &CafeTable::waiterPoint);
    }
};
