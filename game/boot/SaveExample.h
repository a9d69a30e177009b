#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

class RDataLevel;

// A sample of the saved-record pattern: a component that receives its accessor by
// injection and reads and writes through it. Nothing in the game calls it.
class SaveExample : public Component {
public:
    int newLevelIndex = 0;     // designer: what SaveLevelIndex writes
    int currentLevelIndex = 0; // shown: what LoadLevelIndex read

    static void Describe(FieldList<SaveExample>& f) {
        f.Field("newLevelIndex", &SaveExample::newLevelIndex)
            .Field("currentLevelIndex", &SaveExample::currentLevelIndex);
    }
    void Inject(IObjectResolver& resolver) override;
    void Construct(RDataLevel* rDataLevel) { _rDataLevel = rDataLevel; }

    void SaveLevelIndex();
    void LoadLevelIndex();

private:
    RDataLevel* _rDataLevel = nullptr;
};
