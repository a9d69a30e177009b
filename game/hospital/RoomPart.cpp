/*
 * Adds up cleaning time while someone cleans a dirty part, then marks it clean and tells its room.
 */
#include "game/hospital/RoomPart.h"

#include "engine/animation/ParticleBurst.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/economy/HapticPulse.h"
#include "game/hospital/ExaminationRoom.h"

void RoomPart::Describe(FieldList<RoomPart>& f) {
    f.Field("isClean", &RoomPart::isClean)
        .Field("cleanProgressBar", &RoomPart::cleanProgressBar)
        .Field("cleanedSFX", &RoomPart::cleanedSFX);
}

void RoomPart::Awake() { _roomControl = GetComponentInParent<ExaminationRoom>(true); }

void RoomPart::SetCleanTimeAndCall(float time) {
    isCleaningCall = true;
    _cleanTotalTime = time;
}

void RoomPart::Update() {
    if (!isCleaningCall || isClean) return;
    _callProgress += Time().deltaTime;
    // With a bar, the bar decides when the time is reached and calls back within the same frame;
    // without one the same limit is tested here.
    if (cleanProgressBar)
        cleanProgressBar->Progress(_callProgress, _cleanTotalTime, [this] { OnCleaned(); });
    else if (_callProgress >= _cleanTotalTime)
        OnCleaned();
}

void RoomPart::OnCleaned() {
    // The part's own state is settled before the room is told, so the room already finds it clean;
    // a later cleaning counts from zero.
    _callProgress = 0.0f;
    isClean = true;
    isCleaningCall = false;
    if (cleanProgressBar) cleanProgressBar->SetActiveProgressBar(false);
    if (cleanedSFX) cleanedSFX->Play();
    PlayLightImpact(GetWorld());
    if (_roomControl) _roomControl->OnRoomPartUpdate();
}
