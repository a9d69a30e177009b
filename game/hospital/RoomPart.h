#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/hospital/ProgressBarController.h"
#include "game/player/IPlayerStayTargets.h"

class ExaminationRoom;
class ParticleBurst;

// One cleanable spot of an examination room, with a trigger volume tagged "RoomPart".
// Whoever cleans it (the player's stay counter, a cleaner) tells it so every frame or
// physics step; the part counts the time itself, so two cleaners at once clean no faster.
class RoomPart : public Component, public IRoomPartCleaning {
public:
    static void Describe(FieldList<RoomPart>& f);

    void Awake() override;
    void Update() override;

    // Someone is cleaning now and needs `time` seconds for the whole part; the last caller's time wins.
    void SetCleanTimeAndCall(float time) override;
    void SetCleaningCall(bool value) override { isCleaningCall = value; }

    [[nodiscard]] float CallProgress() const { return _callProgress; }
    [[nodiscard]] ExaminationRoom* Room() const { return _roomControl; }

    bool isClean = true;
    bool isCleaningCall = false;                       // somebody is cleaning at this moment
    ProgressBarController* cleanProgressBar = nullptr; // shown while the part is dirty
    ParticleBurst* cleanedSFX = nullptr;               // played once when the part becomes clean

private:
    void OnCleaned();

    ExaminationRoom* _roomControl = nullptr; // nearest ExaminationRoom among the ancestors; may be none
    float _callProgress = 0.0f;              // seconds of cleaning so far, 0.._cleanTotalTime; kept when cleaning stops
    float _cleanTotalTime = 0.0f;            // seconds needed, as last given
};
