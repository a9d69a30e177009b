#pragma once

class World;
class GameObject;
class Component;
class Scene;

// A piece of the engine that takes part in the frame (physics, routines, tweens,
// input, navigation, rendering). Each hook states where it runs in World::Tick;
// systems run a phase in the order they were added to the world.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    // Inside each physics step, after the components' FixedUpdate.
    virtual void FixedStep(World&, float /*fixedDt*/) {}
    // Once per frame after the physics steps, before the components' Update.
    virtual void ProcessInput(World&) {}
    // After the components' Update: routines and delayed calls resume here.
    virtual void AfterUpdate(World&, float /*dt*/) {}
    // After AfterUpdate, before LateUpdate: tweens and animators advance here.
    virtual void Animate(World&, float /*dt*/) {}
    // After the components' LateUpdate: posted task continuations run here.
    virtual void AfterLateUpdate(World&) {}
    // Once per frame while the world is paused, in place of every hook above (not Render):
    // what must go on while game time stands (UI layout, input to paused-world buttons,
    // SDK completions).
    virtual void WhilePaused(World&) {}
    // Last step of the frame, after destruction and scene switch; also while paused.
    virtual void Render(World&) {}

    // An object stopped being active in the hierarchy (its components got OnDisable).
    virtual void OnObjectDeactivated(GameObject&) {}
    // A component is about to be freed at the end of the frame.
    virtual void OnComponentDestroyed(Component&) {}
    // A switched-off component was put away to come back as a new one (Scene::Retire):
    // a record kept per component ends here, as at a destroy; the component lives on
    // and, handed out again, is heard as a new one through OnTreeChanged with its new ids.
    virtual void OnComponentRetired(Component&) {}
    // The scene tree changed at this object (Scene::TreeGeneration moved on): a component
    // was added to it or destroyed, it (with its subtree) is about to be destroyed, or it
    // changes parent (heard twice: at its old place, then at its new one).
    virtual void OnTreeChanged(GameObject&) {}
    // The current scene is about to be torn down (scene switch or world shutdown).
    virtual void OnSceneUnloading(Scene&) {}
};
