// The page around the game: the canvas fills the screen at the device's pixel ratio,
// touches never scroll or zoom, and a bar shows the download until the module starts.
// The navigation library is a module of its own and must be ready before the game's
// first scene bakes its mesh, so the game's script is added only once it is.
const canvas = document.getElementById("canvas");
const bar = document.getElementById("bar");
const status = document.getElementById("status");

function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(window.innerWidth * ratio);
  canvas.height = Math.round(window.innerHeight * ratio);
}
window.addEventListener("resize", fitCanvas);
fitCanvas();

// Pinch and double-tap zoom reach the page before the canvas on some phones.
for (const type of ["gesturestart", "dblclick"]) document.addEventListener(type, (e) => e.preventDefault());
document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

window.Module = {
  canvas: canvas,
  // The toolchain reports "Downloading data... (done/total)" while the files arrive.
  setStatus: function (text) {
    const match = text.match(/\((\d+(\.\d+)?)\/(\d+)\)/);
    if (match) bar.style.width = (100 * parseFloat(match[1]) / parseInt(match[3], 10)) + "%";
    if (text) status.textContent = text;
  },
  onClinicStarted: function () {
    document.getElementById("loading").remove();
    status.remove();
  },
  // Milliseconds from navigation to the main scene's first frame, for whoever measures.
  onClinicMainSceneFrame: function () {
    window.clinicMainSceneFirstFrameMs = performance.now();
  },
  onAbort: function (what) {
    status.textContent = "The game stopped: " + what;
  },
};

try {
  const nav = await import("./nav/ClinicNav.mjs");
  await nav.installClinicNav(window);
} catch (error) {
  // The game still starts; its navigation says on the console that it has no mesh.
  console.error("clinic: navigation library did not load:", error);
}
const game = document.createElement("script");
game.src = "clinic.js";
document.body.appendChild(game);
