#pragma once

class World;

// Every finger on the canvas becomes a finger of the game's input system: the browser's
// touch identifiers are mapped to the engine's small finger indices for as long as the
// finger is down. The mouse is finger 0 as in the window. Positions are canvas pixels
// (CSS pixels times the device's pixel ratio) from the bottom-left, as the engine wants.
void InstallWebTouch(World& world);
