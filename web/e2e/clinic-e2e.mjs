// The browser build played as a phone player would: headless Chromium with touch at
// 390 x 844 opens the page, waits for the main scene, taps to start, drags the joystick
// and watches the nurse move (a second finger changes nothing), walks her onto the
// first pad to pay for it, reloads the page and finds the wallet as it was left, hides the
// page for a while to see the game and its music stand still and go on without a jump,
// and takes the graphics context away and back to see the game draw again. Then the faults
// of a real phone: a second tab of the same game, each broken download served by this
// test's own server, an abort after start, a slow network's first frame, and the frame
// rate of the same walk on a smaller 2x phone. Reads the game only through the page's
// read-only hook (Module.clinicState, Module.clinicPath).
//
//   node web/e2e/clinic-e2e.mjs [build/web] [--screenshot docs/screenshots/web-390x844.png]
//
// Prints one JSON line last; exits non-zero on the first step that fails.
import { chromium } from "playwright-core";
import { serveFolder } from "./StaticServer.mjs";
import { findChromium } from "./FindChromium.mjs";
import { TouchStick } from "./TouchStick.mjs";
import { join } from "node:path";
import { createHash } from "node:crypto";
import { sha256HexPlain } from "../clinic-sha256.js";

const kViewport = { width: 390, height: 844 };
const kScale = 3; // device pixels per CSS pixel, as on most phones of that size
const kPixelRatioCap = 2; // the page draws at most two pixels per CSS pixel
const kSmallPhone = { width: 360, height: 640, scale: 2 }; // the frame-rate comparison's other phone
const kSlowNetwork = { latency: 150, bitsPerSecond: 1.6e6 }; // a weak mobile connection
const kSlowFirstFrameMs = 12_000; // the main scene's first frame on it, at most
const kLoadTimeout = 180_000; // ms: software WebGL on a loaded CI machine is slow
const kStepTimeout = 60_000; // ms
const kMovedEnough = 1.0; // metres the nurse must cover for a drag to count as a walk
const kHiddenFor = 3000; // ms the page stays hidden
const kTourStarts = 3000; // ms after the start within which the tutorial's camera flight begins
const kOnPad = 0.7; // metres from a pad's centre that are well inside its 2 x 2 m trigger

const args = process.argv.slice(2);
const screenshotAt = args.includes("--screenshot") ? args[args.indexOf("--screenshot") + 1] : null;
const buildDir = args.find((a, i) => !a.startsWith("--") && args[i - 1] !== "--screenshot") || "build/web";

function fail(message) {
  console.error(`e2e: FAILED: ${message}`);
  process.exit(1);
}

function step(message) {
  console.log(`e2e: ${message}`);
}

const distance = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);

// The world direction a stick direction (x right, z up the screen) walks under the camera's heading.
function stickToWorld(stick, headingDegrees) {
  const h = (headingDegrees * Math.PI) / 180;
  const length = Math.hypot(stick.x, stick.z);
  return { x: (stick.x * Math.cos(h) + stick.z * Math.sin(h)) / length, z: (-stick.x * Math.sin(h) + stick.z * Math.cos(h)) / length };
}

// What a phone's browser does when the player leaves for another app: the document
// says it is hidden and tells its listeners. (Headless Chromium keeps a lone tab visible.)
async function setPageHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

async function state(page) {
  return page.evaluate(() => Module.clinicState());
}

// The first state that passes test, or null when timeout ms pass first.
async function pollState(page, test, timeout) {
  const started = Date.now();
  let s = null;
  for (;;) {
    s = await state(page).catch(() => null);
    if (s && test(s)) return { state: s };
    if (Date.now() - started > timeout) return { state: null, last: s };
    await page.waitForTimeout(100);
  }
}

async function waitForState(page, what, test, timeout = kStepTimeout) {
  const seen = await pollState(page, test, timeout);
  if (!seen.state) fail(`${what}: not seen within ${timeout / 1000} s; last state ${JSON.stringify(seen.last)}`);
  return seen.state;
}

// Until the module is up, clinicState does not exist yet.
async function waitForMainScene(page) {
  await page.waitForFunction(
    () => window.Module && Module.clinicState && window.clinicMainSceneFirstFrameMs !== undefined,
    null,
    { timeout: kLoadTimeout, polling: 100 },
  );
  const firstFrameMs = await page.evaluate(() => window.clinicMainSceneFirstFrameMs);
  await waitForState(page, "the main scene waiting for the first touch", (s) => s.game_state === "WaitingToStart");
  return firstFrameMs;
}

const kBrokenDownloads = [
  { what: "a missing data package (404)", path: "clinic.data", fault: "missing", says: "404" },
  { what: "random bytes for the data package", path: "clinic.data", fault: "random", says: "checksum" },
  { what: "half the data package", path: "clinic.data", fault: "half", says: "clinic.data" },
  { what: "the connection dropped half way", path: "clinic.data", fault: "abort", says: "clinic.data" },
  { what: "a missing wasm", path: "clinic.wasm", fault: "missing", says: "clinic.wasm" },
  { what: "no vendor/ folder", path: "vendor/", fault: "missing", says: "navigation" },
  { what: "the navigation module served as text/plain", path: "nav/ClinicNav.mjs", fault: "wrong-type", says: "navigation" },
];

async function phoneContext(browser, phone) {
  return browser.newContext({ viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.scale,
    isMobile: true, hasTouch: true });
}

async function visibleText(page, selector, timeout) {
  await page.waitForSelector(`${selector}:not([hidden])`, { timeout });
  return page.evaluate((sel) => document.querySelector(sel).innerText, selector);
}

// Each broken download, in a fresh phone: the page shows its error screen naming what went
// wrong and never starts the game. The first one is then mended and retried from the screen.
async function brokenDownloads(browser, url, faults) {
  for (const [i, c] of kBrokenDownloads.entries()) {
    const context = await phoneContext(browser, { ...kViewport, scale: kScale });
    const page = await context.newPage();
    faults.clear();
    faults.set(c.path, c.fault);
    await page.goto(url, { waitUntil: "load" });
    const shown = await visibleText(page, "#error", kStepTimeout).catch(() => null);
    if (shown === null) fail(`${c.what}: no error screen (status "${await page.textContent("#status")}")`);
    if (!shown.includes(c.says)) fail(`${c.what}: the error screen does not say "${c.says}": ${JSON.stringify(shown)}`);
    if (!(await page.isVisible("#retry"))) fail(`${c.what}: the error screen has no retry button`);
    if (await page.evaluate(() => !!(window.Module && Module.clinicState))) fail(`${c.what}: the game started anyway`);
    step(`${c.what}: error screen says "${await page.textContent("#error-detail")}"`);
    if (i === 0) {
      await page.screenshot({ path: join(buildDir, "e2e-error-screen.png") });
      faults.clear();
      await page.tap("#retry");
      await waitForMainScene(page);
      step("the retry button loads the game once the file is there");
    }
    await context.close();
  }
  faults.clear();
}

// A second tab of the same origin waits with a notice instead of starting a second game; when
// it takes over, the first stops (no more frames) and says so, and the second plays on from
// what the first saved.
async function twoTabs(context, first, url) {
  const second = await context.newPage();
  if (process.env.CLINIC_E2E_VERBOSE) second.on("console", (m) => console.log(`second tab: ${m.text()}`));
  await second.goto(url, { waitUntil: "load" });
  const notice = await visibleText(second, "#elsewhere", kStepTimeout);
  await second.waitForTimeout(1000);
  if (await second.evaluate(() => !!(window.Module && Module.clinicState))) fail("a second tab started a game beside the first");
  step(`a second tab waits: "${notice.split("\n")[0]}"`);
  const saved = await state(first);
  // The player looks at the second tab: it has the focus (a page without it pauses its game).
  await second.bringToFront();
  await second.tap("#play-here");
  await waitForMainScene(second);
  const told = await visibleText(first, "#elsewhere", 10_000);
  const stoppedAt = await state(first);
  await first.waitForTimeout(1000);
  const later = await state(first);
  if (later.frames !== stoppedAt.frames) fail(`the first tab kept running after the second took over (${stoppedAt.frames} -> ${later.frames} frames)`);
  if (later.audio === "running") fail("the first tab's music plays on after the second took over");
  const taken = await state(second);
  if (taken.money !== saved.money) fail(`the second tab's wallet holds ${taken.money}, not the first's ${saved.money}`);
  await first.screenshot({ path: join(buildDir, "e2e-other-tab.png") });
  step(`the second tab took over with the first's wallet (${taken.money}); the first stopped: "${told.split("\n")[0]}"`);
  return second;
}

// A fresh phone on a slow connection: milliseconds to the main scene's first frame, and the
// bytes that came over the wire (compressed, as sent).
async function slowNetworkFirstFrame(browser, url) {
  const context = await phoneContext(browser, { ...kViewport, scale: kScale });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send("Network.enable");
  await session.send("Network.setCacheDisabled", { cacheDisabled: true });
  await session.send("Network.emulateNetworkConditions", { offline: false, latency: kSlowNetwork.latency,
    downloadThroughput: kSlowNetwork.bitsPerSecond / 8, uploadThroughput: kSlowNetwork.bitsPerSecond / 8 });
  let wireBytes = 0;
  session.on("Network.loadingFinished", (e) => (wireBytes += e.encodedDataLength));
  await page.goto(url, { waitUntil: "load" });
  const firstFrameMs = await waitForMainScene(page);
  await context.close();
  return { firstFrameMs, wireBytes };
}

// Frames a second while the nurse walks to the cheapest pad in a fresh game on this phone.
async function walkFps(browser, url, phone) {
  const context = await phoneContext(browser, phone);
  const page = await context.newPage();
  await page.goto(url, { waitUntil: "load" });
  await waitForMainScene(page);
  const stick = await TouchStick.open(page, { width: phone.width, height: phone.height });
  await stick.tap(phone.width / 2, phone.height / 2);
  await waitForState(page, "the game running after a tap", (s) => s.game_state === "Running");
  const toured = await pollState(page, (s) => s.game_state === "FocusTutorial", kTourStarts);
  if (toured.state) await waitForState(page, "the camera back from the tutorial", (s) => s.game_state === "Running");
  const start = await state(page);
  const pad = start.pads.reduce((best, p) => (!best || p.price < best.price ? p : best), null);
  const began = { at: Date.now(), frames: start.main_scene_frames };
  await stick.walkTo(pad.at, kOnPad, 60_000);
  const end = await state(page);
  const fps = (1000 * (end.main_scene_frames - began.frames)) / (Date.now() - began.at);
  await stick.close();
  return { fps, page, context, worldScale: end.graphics.world_scale };
}

// The page's own SHA-256 (phones on plain http have no crypto.subtle) against Node's, at the
// lengths where the padding changes blocks.
function checkPlainSha256() {
  for (const length of [0, 1, 55, 56, 63, 64, 65, 1000, 100_003]) {
    const bytes = new Uint8Array(length).map((_, i) => (i * 31 + 7) & 0xff);
    const want = createHash("sha256").update(bytes).digest("hex");
    if (sha256HexPlain(bytes) !== want) fail(`the page's SHA-256 of ${length} bytes is wrong`);
  }
}

async function main() {
  checkPlainSha256();
  const executablePath = findChromium();
  if (!executablePath) fail("no Chromium found: install Debian's chromium or set CLINIC_CHROMIUM");
  const { server, url, faults } = await serveFolder(buildDir);
  step(`serving ${buildDir} at ${url}`);
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    // WebGL2 without a GPU: ANGLE on SwiftShader. The rest keeps Chromium off the network.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      "--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync"],
  });
  const problems = [];
  try {
    const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    page.on("console", (m) => {
      if (m.type() === "error") problems.push(m.text());
      if (process.env.CLINIC_E2E_VERBOSE) console.log(`page: ${m.text()}`);
    });
    page.on("pageerror", (e) => fail(`the page threw: ${e.message}`));
    // Headless Chromium has no motor; the page's vibration calls are counted instead.
    await page.addInitScript(() => {
      window.clinicVibrations = [];
      navigator.vibrate = (pattern) => {
        window.clinicVibrations.push(pattern);
        return true;
      };
    });

    await page.goto(url, { waitUntil: "load" });
    const firstFrameMs = await waitForMainScene(page);
    step(`main scene's first frame ${Math.round(firstFrameMs)} ms after navigation`);
    const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    if (canvas[0] !== kViewport.width * kPixelRatioCap || canvas[1] !== kViewport.height * kPixelRatioCap)
      fail(`canvas is ${canvas[0]} x ${canvas[1]}, not the screen at the capped pixel ratio ${kPixelRatioCap}`);

    const stick = await TouchStick.open(page, kViewport);
    await stick.tap(kViewport.width / 2, kViewport.height / 2);
    // The tap starts the game; a moment later the camera flies to the tutorial's target
    // and back, and the joystick waits for it, as the player does.
    await waitForState(page, "the game running after a tap", (s) => s.game_state === "Running");
    const toured = await pollState(page, (s) => s.game_state === "FocusTutorial", kTourStarts);
    if (toured.state) await waitForState(page, "the camera back from the tutorial", (s) => s.game_state === "Running");
    step(`tapped to start${toured.state ? "; the camera showed the tutorial's target" : ""}`);

    const before = await state(page);
    const pushed = stick.drag(0, -70, 1500);
    await page.waitForTimeout(700);
    const during = await state(page);
    await pushed;
    const after = await waitForState(page, "the nurse standing again", (s) => s.player, 5000);
    const moved = distance(before.player, after.player);
    if (moved < kMovedEnough)
      fail(`a 1.5 s joystick drag moved the nurse ${moved.toFixed(2)} m (joystick ${JSON.stringify(during.joystick)}, ` +
        `state ${during.game_state} during the drag)`);
    step(`the joystick drag walked the nurse ${moved.toFixed(2)} m`);

    // A second finger on the screen while the thumb steers changes nothing: the walk
    // goes on the way the thumb points (down and to the left on the screen).
    const beforeTwo = await state(page);
    await stick.drag(-50, 50, 1200, { x: kViewport.width * 0.8, y: kViewport.height * 0.35 });
    const afterTwo = await state(page);
    const walked = { x: afterTwo.player.x - beforeTwo.player.x, z: afterTwo.player.z - beforeTwo.player.z };
    const expected = stickToWorld({ x: -1, z: -1 }, beforeTwo.camera_heading || 0);
    const along = (walked.x * expected.x + walked.z * expected.z) / (Math.hypot(walked.x, walked.z) || 1);
    if (Math.hypot(walked.x, walked.z) < kMovedEnough || along < 0.8)
      fail(`with a second finger down the nurse walked (${walked.x.toFixed(2)}, ${walked.z.toFixed(2)}), ` +
        `not along the thumb's (${expected.x.toFixed(2)}, ${expected.z.toFixed(2)})`);
    step(`a second finger left the thumb's walk alone (${Math.hypot(walked.x, walked.z).toFixed(2)} m the thumb's way)`);

    // The first pad on show: walk onto it, stand still and pay what the wallet holds.
    const pad = after.pads.reduce((best, p) => (!best || p.price < best.price ? p : best), null);
    if (!pad) fail("no pad on show to buy");
    if (after.money <= 0) fail(`the wallet starts empty (${after.money})`);
    const walkStarted = { at: Date.now(), frames: after.main_scene_frames };
    const reached = await stick.walkTo(pad.at, kOnPad, 60_000);
    const walked_ = await state(page);
    const walkFrames = walked_.main_scene_frames - walkStarted.frames;
    const worldScale = walked_.graphics.world_scale;
    const fps = (1000 * walkFrames) / (Date.now() - walkStarted.at);
    if (!reached) fail(`the nurse did not reach the pad at (${pad.at.x}, ${pad.at.z})`);
    const paid = await waitForState(page, "a payment into the pad", (s) => s.money < after.money, 15_000);
    await page.waitForTimeout(2000); // the label counts down and the save lands
    const left = await state(page);
    step(`paid into pad ${pad.save_id}: wallet ${after.money} -> ${left.money}; ${fps.toFixed(1)} frames a second on the walk`);
    if (paid.money >= after.money) fail("the wallet did not change");
    // Opening a zone is felt as well as seen: a light tap of the phone's motor.
    const opened = !left.pads.some((p) => p.save_id === pad.save_id);
    const vibrations = await page.evaluate(() => window.clinicVibrations);
    if (opened && !vibrations.length) fail(`zone ${pad.save_id} opened without a vibration`);
    step(`the phone vibrated ${vibrations.length} time(s) (${vibrations.join(", ")} ms)`);
    // Heard as well: the effects have voices in the page's audio, and the payment ticked.
    if (!left.sounds.voices) fail(`the sound effects have no voices in the page (audio ${left.audio})`);
    if (!(left.sounds.played.payment_tick > 0))
      fail(`no payment tick sounded while paying into pad ${pad.save_id} (${JSON.stringify(left.sounds.played)})`);
    step(`sound effects played: ${JSON.stringify(left.sounds.played)}`);

    if (screenshotAt) {
      await page.screenshot({ path: screenshotAt });
      step(`screenshot ${screenshotAt}`);
    }

    await page.reload({ waitUntil: "load" });
    const reloadFirstFrameMs = await waitForMainScene(page);
    const reloaded = await state(page);
    if (reloaded.money !== left.money) fail(`after a reload the wallet holds ${reloaded.money}, not ${left.money}`);
    // Zones restore their saved price a moment after the scene starts.
    const padBefore = left.pads.find((p) => p.save_id === pad.save_id);
    const expectedLeft = padBefore ? padBefore.price : 0;
    const askedOf = (s) => (s.pads.find((p) => p.save_id === pad.save_id) || { price: 0 }).price;
    const restored = await waitForState(page, `pad ${pad.save_id} asking ${expectedLeft} again`,
      (s) => askedOf(s) === expectedLeft, 10_000);
    const padLeft = askedOf(restored);
    step(`reloaded: wallet ${reloaded.money}, pad ${pad.save_id} asks ${padLeft}`);
    // The loading scene fetched and activated the remote values; they are kept beside the saves.
    const kept = await page.evaluate(() => localStorage.getItem("PocketClinic.remote_config"));
    const activated = kept ? Object.keys(JSON.parse(kept).activated || {}) : [];
    if (!activated.length) fail(`no activated remote values kept in the page's storage (${kept})`);
    step(`remote values kept for the next launch: ${activated.length} keys`);

    // Another site's data (or the game's own junk) fills the storage quota: the reload still
    // reads the save as it was, and the store says why new progress is not being saved.
    // The page's own limit is a little below the storage's (Chromium lets a page's cache run
    // over by a margin), so the junk is topped up over reloads until a fresh page finds no room.
    let junk = 0;
    let stillFull = false;
    for (let round = 0; round < 3 && !stillFull; ++round) {
      junk += await page.evaluate(() => {
        let items = 0;
        for (const size of [256 * 1024, 4 * 1024, 64, 1])
          try {
            for (;;) localStorage.setItem(`junk/${Date.now()}-${items++}`, "x".repeat(size));
          } catch {
            // full at this size; the next, smaller one fills what is left
          }
        return items;
      });
      await page.waitForTimeout(1000); // the browser hands the writes to its storage process in batches
      await page.reload({ waitUntil: "load" });
      await waitForMainScene(page);
      stillFull = await page.evaluate(() => {
        try {
          localStorage.setItem("junk/probe", "room for one more item");
          localStorage.removeItem("junk/probe");
          return false;
        } catch {
          return true;
        }
      });
    }
    if (!stillFull) fail("the junk did not fill the storage for a reloaded page; the scenario is not what it claims");
    const full = await state(page);
    if (full.money !== left.money) fail(`with the storage full the wallet reads ${full.money}, not the saved ${left.money}`);
    if (full.save_trouble !== "quota_full")
      fail(`with the storage full (${junk} junk items) the store reports "${full.save_trouble}", not quota_full`);
    await page.screenshot({ path: join(buildDir, "e2e-storage-full.png") });
    step(`storage filled with ${junk} junk items: the save still reads (wallet ${full.money}); the store reports ${full.save_trouble}`);
    await page.evaluate(() => {
      for (const name of Object.keys(localStorage)) if (name.startsWith("junk/")) localStorage.removeItem(name);
    });

    // The player switches apps: the page is hidden for a while. The game stands still
    // meanwhile and goes on from where it stopped, with no jump in game time.
    // The music stops with it: the audio context is suspended while hidden and runs again after.
    const shown = await state(page);
    if (shown.audio !== "running") fail(`the music is not playing before the page is hidden (audio ${shown.audio})`);
    await setPageHidden(page, true);
    await page.waitForTimeout(kHiddenFor);
    const whileHidden = await state(page);
    await setPageHidden(page, false);
    await page.waitForTimeout(1000);
    const back = await state(page);
    if (whileHidden.audio !== "suspended" || back.audio !== "running")
      fail(`audio ${whileHidden.audio} while hidden and ${back.audio} after, not suspended and running again`);
    const hiddenAdvance = whileHidden.game_time - shown.game_time;
    const backAdvance = back.game_time - whileHidden.game_time;
    if (hiddenAdvance > 0.5) fail(`game time ran on ${hiddenAdvance.toFixed(2)} s while the page was hidden`);
    if (backAdvance < 0.3 || backAdvance > 1.5)
      fail(`in the first second back the game moved ${backAdvance.toFixed(2)} s of game time`);
    // About a second passed on the page clock; counting the hidden time would make it four.
    const clockAdvance = back.real_time - shown.real_time;
    if (clockAdvance > kHiddenFor / 1000) fail(`the page clock counted the hidden time (${clockAdvance.toFixed(2)} s)`);
    step(`hidden for ${kHiddenFor / 1000} s: game time moved ${hiddenAdvance.toFixed(2)} s, then ${backAdvance.toFixed(2)} s in the second back; ` +
      `audio ${whileHidden.audio} meanwhile, ${back.audio} after`);

    // A phone takes the graphics context away (a GPU reset, memory pressure) and gives it
    // back empty: the game must draw again on the new one. A drawn frame is a picture
    // that compresses to far more bytes than a blank canvas does.
    const drawnBefore = (await page.screenshot()).length;
    await page.evaluate(() => {
      window.clinicLoseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      window.clinicLoseContext.loseContext();
    });
    await waitForState(page, "the graphics context lost", (s) => s.graphics && s.graphics.context_lost, 5000);
    await page.evaluate(() => window.clinicLoseContext.restoreContext());
    await waitForState(page, "the graphics context back", (s) => !s.graphics.context_lost && s.graphics.context_restores === 1, 5000);
    await page.waitForTimeout(500);
    const drawnAfter = (await page.screenshot()).length;
    if (drawnAfter < drawnBefore / 2)
      fail(`after the graphics context came back the page shows ${drawnAfter} bytes of picture, ${drawnBefore} before`);
    step(`graphics context lost and back: the frame is drawn again (${drawnBefore} -> ${drawnAfter} bytes of PNG)`);

    await stick.close();

    await twoTabs(context, page, url);
    await context.close();

    await brokenDownloads(browser, url, faults);

    const slow = await slowNetworkFirstFrame(browser, url);
    step(`at ${kSlowNetwork.bitsPerSecond / 1e6} Mbps and ${kSlowNetwork.latency} ms the main scene's first frame came ` +
      `${(slow.firstFrameMs / 1000).toFixed(1)} s after navigation (${Math.round(slow.wireBytes / 1024)} KB over the wire)`);
    if (slow.firstFrameMs > kSlowFirstFrameMs) fail(`on the slow network the first frame took over ${kSlowFirstFrameMs / 1000} s`);

    // The same walk on a smaller phone at 2x: a 3x phone must not be much slower, since the
    // page caps the pixel ratio and lowers the world's resolution when frames run slow.
    const small = await walkFps(browser, url, kSmallPhone);
    const ratio = fps / small.fps;
    step(`walking: ${fps.toFixed(1)} frames a second at ${kViewport.width}x${kViewport.height}@${kScale} (world scale ` +
      `${worldScale.toFixed(2)}), ${small.fps.toFixed(1)} at ${kSmallPhone.width}x${kSmallPhone.height}@${kSmallPhone.scale} ` +
      `(world scale ${small.worldScale.toFixed(2)}): ${ratio.toFixed(2)}x`);
    if (ratio < 0.9) fail(`the 3x phone walks at ${ratio.toFixed(2)} of the 2x phone's frame rate`);

    // A game that stops after it started (a wasm abort) shows the same error screen.
    await small.page.evaluate(() => {
      try {
        abort("a test abort after start");
      } catch {
        // abort throws to unwind the game; the page's screen is what counts
      }
    });
    const stopped = await visibleText(small.page, "#error", 5000).catch(() => null);
    if (!stopped || !stopped.includes("a test abort after start")) fail(`an abort after start shows no error screen (${stopped})`);
    step(`an abort after start: "${stopped.split("\n")[0]}"`);
    await small.context.close();

    console.log(JSON.stringify({
      slow_network_first_frame_ms: Math.round(slow.firstFrameMs),
      slow_network_kb: Math.round(slow.wireBytes / 1024),
      frames_per_second_walking_small_phone: Number(small.fps.toFixed(1)),
      world_scale_walking: worldScale,
      world_scale_walking_small_phone: small.worldScale,
      time_to_first_frame_ms: Math.round(firstFrameMs),
      reload_time_to_first_frame_ms: Math.round(reloadFirstFrameMs),
      joystick_walk_m: Number(moved.toFixed(2)),
      frames_per_second_walking: Number(fps.toFixed(1)),
      money_before_pad: after.money,
      money_after_reload: reloaded.money,
      console_errors: problems.length,
      screenshot: screenshotAt,
    }));
    // A missing file or a failed module shows only here; the game would limp on without it.
    if (problems.length) fail(`the page logged errors: ${problems.slice(0, 5).join(" | ")}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => fail(e.stack || String(e)));
