/*
 * Copies a level index between two component fields and an injected record accessor; without the
 * accessor, both calls change nothing.
 */
#include "game/boot/SaveExample.h"

#include "engine/di/IObjectResolver.h"
#include "game/save/RDataLevel.h"

void SaveExample::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &SaveExample::Construct); }

void SaveExample::SaveLevelIndex() {
    if (_rDataLevel) _rDataLevel->SetLevelIndex(newLevelIndex);
}

void SaveExample::LoadLevelIndex() {
    if (_rDataLevel) currentLevelIndex = _rDataLevel->GetLevelIndex();
}
