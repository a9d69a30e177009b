#pragma once
#include "engine/data/FieldReader.h"

// Calling parameters of the reception desk.
class ReceptionDataSO : public Record {
public:
    static void Describe(FieldList<ReceptionDataSO>& f) {
        f.Field("customerCallingSpeed", &ReceptionDataSO::customerCallingSpeed);
    }

    // Seconds of calling needed per patient (the call bar's maximum), despite the name; > 0.
    float customerCallingSpeed = 2.0f;
};
