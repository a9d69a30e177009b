#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/ui/Text.h"

// The mission panel that slides in with the current mission's text. Owned by its object.
class MissionNotification : public Component {
public:
    static void Describe(FieldList<MissionNotification>& f) {
        f.Field("missionText", &MissionNotification::missionText);
    }
    void SetText(const std::string& text) {
        if (missionText) missionText->text = text;
    }

    Text* missionText = nullptr;
};
