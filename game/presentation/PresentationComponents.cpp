/*
 * Ties each presentation component type to the string name the registry knows it by. The types are
 * passed as template arguments, so their headers are gathered here and a caller needs only the one
 * function and a registry.
 */
#include "game/presentation/PresentationComponents.h"

#include "engine/audio/SoundSource.h"
#include "engine/data/ComponentRegistry.h"
#include "game/presentation/CamFollowObject.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/CanvasManager.h"
#include "game/presentation/FloorGuide.h"
#include "game/presentation/HandClick.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/NewAreaFocus.h"
#include "game/presentation/OpeningCelebration.h"
#include "game/presentation/SettingsPanel.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/TutorialController.h"
#include "game/presentation/TutorialManager.h"
#include "game/presentation/TutorialPoint.h"

// The names are plain strings that the compiler does not check against the types: renaming a class
// leaves its string as it was, and a new component needs its own line here.
void RegisterPresentationComponents(ComponentRegistry& registry) {
    registry.Register<CamFollowObject>("CamFollowObject");
    registry.Register<OpeningCelebration>("OpeningCelebration");
    registry.Register<CameraManager>("CameraManager");
    registry.Register<CanvasManager>("CanvasManager");
    registry.Register<TutorialManager>("TutorialManager");
    registry.Register<TutorialPoint>("TutorialPoint");
    registry.Register<NewAreaFocus>("NewAreaFocus");
    registry.Register<FloorGuide>("FloorGuide");
    registry.Register<TutorialController>("TutorialController");
    registry.Register<HandClick>("HandClick");
    registry.Register<LookAtCamera>("LookAtCamera");
    // Declared by the engine's audio code, unlike its neighbours, which come from this folder.
    registry.Register<SoundSource>("SoundSource");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<SettingsPanel>("SettingsPanel");
}
