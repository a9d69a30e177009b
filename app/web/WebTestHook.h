#pragma once
class GameHost;
class WebGraphics;

// A read-only window into the running game for the page's end-to-end test: the scene,
// the frames drawn, the clocks, the graphics context, the joystick, the player's position, the wallet, the camera
// heading and the pads on show (`Module.clinicState()`), and the navigation's walk from the player to a floor point
// (`Module.clinicPath(x, z)`), as JSON. Nothing in it can change the game. graphics: null when the page cannot draw.
void InstallWebTestHook(GameHost& host, const WebGraphics* graphics);
// Called after every frame: counts frames and tells the page when the main scene's
// first one has been drawn (`Module.onClinicMainSceneFrame`).
void WebTestHookFrame();
