/*
 * Counts each opening, sets off the sparks over the pad and nudges the camera rig; the burst and
 * the rig can each be missing without stopping the other.
 */
#include "game/presentation/OpeningCelebration.h"

#include "engine/animation/ParticleBurst.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/presentation/CamFollowObject.h"

void OpeningCelebration::Describe(FieldList<OpeningCelebration>& f) {
    f.Field("burst", &OpeningCelebration::burst).Field("burstHeight", &OpeningCelebration::burstHeight);
}

void OpeningCelebration::OnZoneOpened(const Vector3& padCentre) {
    ++_celebrations;
    if (burst) {
        // Moved before Play: a pad at height 1 with burstHeight 0.4 puts the burst at 1.4.
        burst->GetTransform().SetPosition(padCentre + Vector3(0.0f, burstHeight, 0.0f));
        burst->Play();
    }
    if (CamFollowObject* rig = GetScene().FindObjectOfType<CamFollowObject>()) rig->Nudge();
}
