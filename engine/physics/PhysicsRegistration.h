#pragma once

class ComponentRegistry;

// Adds "Rigidbody", "BoxCollider", "SphereCollider" and "CapsuleCollider" with their
// designer fields, so scene and template files can name them.
void RegisterPhysicsComponents(ComponentRegistry& registry);
