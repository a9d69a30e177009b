// The page around the game. It downloads the game's files and the navigation library in
// parallel under one loading bar, checks each file's status, size and checksum against the
// list the build wrote into index.html, lets one tab of the origin play at a time, and shows
// one plain error screen with a retry button for whatever goes wrong, before or after start.
// The canvas fills the safe area at the device's pixel ratio, capped (see fitCanvas).
import { sha256Hex } from "./clinic-sha256.js";

const kLockName = "PocketClinic.game";
const kTakeOverFlag = "PocketClinic.takeOver"; // sessionStorage: this tab asked to play here
const kChannelAnswerMs = 300; // without Web Locks, how long a running tab has to say it is there
// Drawing pixels per CSS pixel at most: a phone's 3x costs more than twice the pixels of 2x for
// a picture few can tell apart. ?pixelRatio=N overrides it (measurements, big screens).
const kPixelRatioCap = Number(new URLSearchParams(location.search).get("pixelRatio")) || 2;

const canvas = document.getElementById("canvas");
const bar = document.getElementById("bar");
const status = document.getElementById("status");
const files = JSON.parse(document.getElementById("clinic-files").textContent);

let gameStarted = false;
let stoppedForOtherTab = false;
let failed = false;

function show(id, visible) {
  document.getElementById(id).hidden = !visible;
}

function showLoading(visible) {
  document.getElementById("loading").style.display = visible ? "" : "none";
  status.style.display = visible ? "" : "none";
}

// The one error screen: a plain sentence for the player, the technical reason below it
// for whoever reports it, and a button that loads the page again.
function showError(text, detail, title) {
  if (failed) return;
  failed = true;
  if (gameStarted && window.Module && Module._clinic_page_stop) {
    try {
      Module._clinic_page_stop();
    } catch {
      // the module is already gone; the screen still shows
    }
  }
  document.getElementById("error-title").textContent = title || (gameStarted ? "Pocket Clinic stopped" : "Pocket Clinic could not start");
  document.getElementById("error-text").textContent = text;
  document.getElementById("error-detail").textContent = detail || "";
  showLoading(false);
  show("elsewhere", false);
  show("error", true);
  console.error(`clinic: ${text}${detail ? " (" + detail + ")" : ""}`);
}
document.getElementById("retry").addEventListener("click", () => location.reload());

class DownloadError extends Error {}
const kDownloadAdvice = "A game file did not arrive as it should. Check the connection and try again.";

window.addEventListener("error", (e) => showError("Something went wrong inside the game.", e.message || String(e.error)));
window.addEventListener("unhandledrejection", (e) =>
  showError("Something went wrong inside the game.", (e.reason && e.reason.message) || String(e.reason)));

function fitCanvas() {
  const ratio = Math.min(window.devicePixelRatio || 1, kPixelRatioCap);
  const box = canvas.getBoundingClientRect();
  canvas.width = Math.max(1, Math.round(box.width * ratio));
  canvas.height = Math.max(1, Math.round(box.height * ratio));
}
window.addEventListener("resize", fitCanvas);
fitCanvas();

// Pinch and double-tap zoom reach the page before the canvas on some phones.
for (const type of ["gesturestart", "dblclick"]) document.addEventListener(type, (e) => e.preventDefault());
document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

// --- One bar over every byte the page waits for.
const totalBytes = Object.values(files).reduce((sum, f) => sum + f.size, 0);
let arrivedBytes = 0;
function arrived(bytes) {
  arrivedBytes += bytes;
  bar.style.width = Math.min(100, (100 * arrivedBytes) / totalBytes).toFixed(1) + "%";
  status.textContent = `Loading… ${Math.floor(arrivedBytes / 1024)} of ${Math.ceil(totalBytes / 1024)} KB`;
}

// The file's bytes, exactly as the build wrote them, or a DownloadError saying what is wrong.
async function download(name) {
  const expected = files[name];
  let response;
  try {
    response = await fetch(name, { cache: "no-cache" });
  } catch (error) {
    throw new DownloadError(`${name}: the download failed (${error.message})`);
  }
  if (!response.ok) throw new DownloadError(`${name}: the server answered ${response.status} ${response.statusText}`);
  const bytes = new Uint8Array(expected.size);
  let got = 0;
  const reader = response.body.getReader();
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch (error) {
      throw new DownloadError(`${name}: the download broke off after ${got} of ${expected.size} bytes (${error.message})`);
    }
    if (chunk.done) break;
    if (got + chunk.value.length > expected.size) {
      reader.cancel().catch(() => {});
      throw new DownloadError(`${name}: more than the ${expected.size} bytes the build made (another file in its place?)`);
    }
    bytes.set(chunk.value, got);
    got += chunk.value.length;
    arrived(chunk.value.length);
  }
  if (got !== expected.size) throw new DownloadError(`${name}: ${got} of ${expected.size} bytes arrived`);
  if ((await sha256Hex(bytes)) !== expected.sha256)
    throw new DownloadError(`${name}: the content does not match the build's checksum`);
  return bytes;
}

// The navigation library: without it the nurse cannot walk, so it is as fatal as a missing wasm.
async function importNavigation() {
  try {
    const nav = await import("./nav/ClinicNav.mjs");
    for (const [name, f] of Object.entries(files)) if (f.module) arrived(f.size);
    return nav;
  } catch (error) {
    throw new DownloadError(`the navigation library did not load: ${error.message}`);
  }
}

// --- One running game per origin. Web Locks where the browser has them (a stolen lock
// rejects the old holder's request), else a BroadcastChannel where a running tab answers.
const channel = "BroadcastChannel" in window ? new BroadcastChannel(kLockName) : null;

function stopForOtherTab() {
  if (stoppedForOtherTab || failed) return;
  stoppedForOtherTab = true;
  // Every save is written the moment it is made; stopping the loop stops any further write.
  if (gameStarted && Module._clinic_page_stop) Module._clinic_page_stop();
  document.getElementById("elsewhere-title").textContent = "Pocket Clinic is playing in another tab";
  document.getElementById("elsewhere-text").textContent = "Your progress is saved. Play here to carry on in this tab.";
  showLoading(false);
  show("elsewhere", true);
}

function holdLock(steal) {
  if (navigator.locks) {
    return new Promise((granted) => {
      navigator.locks
        .request(kLockName, steal ? { steal: true } : { ifAvailable: true }, (lock) => {
          granted(lock !== null);
          return lock ? new Promise(() => {}) : undefined; // held as long as the page lives
        })
        .catch((error) => {
          if (error.name === "AbortError") stopForOtherTab();
        });
    });
  }
  if (!channel) return Promise.resolve(true); // nothing to coordinate with
  if (steal) {
    channel.postMessage({ type: "take-over" });
    return Promise.resolve(true);
  }
  return new Promise((granted) => {
    const heard = (e) => {
      if (e.data && e.data.type === "here") granted(false);
    };
    channel.addEventListener("message", heard);
    channel.postMessage({ type: "who" });
    setTimeout(() => {
      channel.removeEventListener("message", heard);
      granted(true);
    }, kChannelAnswerMs);
  });
}

let holding = false;
if (channel)
  channel.addEventListener("message", (e) => {
    if (!holding || !e.data) return;
    if (e.data.type === "who") channel.postMessage({ type: "here" });
    if (e.data.type === "take-over") stopForOtherTab();
  });

async function playHere() {
  const steal = sessionStorage.getItem(kTakeOverFlag) === "1";
  sessionStorage.removeItem(kTakeOverFlag);
  if (await holdLock(steal)) {
    holding = true;
    return;
  }
  show("elsewhere", true);
  await new Promise((clicked) => document.getElementById("play-here").addEventListener("click", clicked, { once: true }));
  show("elsewhere", false);
  await holdLock(true);
  holding = true;
  if (channel) channel.postMessage({ type: "take-over" });
}
// A tab that was stopped takes the game back by loading again: what it showed is out of date.
document.getElementById("play-here").addEventListener("click", () => {
  if (!stoppedForOtherTab) return;
  sessionStorage.setItem(kTakeOverFlag, "1");
  location.reload();
});

// --- Start: everything downloads at once; the game's script runs once all of it is
// checked, the navigation is ready and this tab holds the game.
async function start() {
  const downloads = Promise.all([
    download("clinic.js"),
    download("clinic.wasm"),
    download("clinic.data"),
    download("vendor/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm"),
    importNavigation(),
  ]);
  downloads.catch(() => {}); // reported below, once
  await playHere();
  if (stoppedForOtherTab) return;
  showLoading(true);
  const [script, wasm, data, navWasm, nav] = await downloads;
  try {
    await nav.installClinicNav(window, { wasmBinary: navWasm });
  } catch (error) {
    throw new DownloadError(`the navigation library did not start: ${error.message || error}`);
  }
  window.Module = {
    canvas: canvas,
    wasmBinary: wasm,
    // The packer's loader asks for its data file here before it would fetch it.
    getPreloadedPackage: (name, size) => (size === data.byteLength ? data.buffer : null),
    setStatus: () => {},
    onClinicStarted: () => {
      gameStarted = true;
      showLoading(false);
    },
    // Milliseconds from navigation to the main scene's first frame, for whoever measures.
    onClinicMainSceneFrame: () => {
      window.clinicMainSceneFirstFrameMs = performance.now();
    },
    onAbort: (what) => showError(gameStarted ? "The game ran into an error it cannot recover from." : kDownloadAdvice, String(what)),
  };
  const game = document.createElement("script");
  game.textContent = new TextDecoder().decode(script);
  document.body.appendChild(game);
}

start().catch((error) => {
  if (error instanceof DownloadError) showError(kDownloadAdvice, error.message);
  else showError("The game could not start.", (error && error.message) || String(error));
});
