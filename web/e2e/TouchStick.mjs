// One thumb on the phone's screen: real touch events through the browser's input
// pipeline (so the page sees touchstart/touchmove/touchend as from a finger), used to
// tap and to hold the floating joystick. Steers by the hook's camera heading and the
// navigation's walk, the way the game's own mover turns the stick.
const kStickTravel = 60; // CSS pixels: past the joystick's full deflection at this screen size
const kAnchor = [0.5, 0.7]; // of the screen, from the top-left: low in the middle, where a thumb rests
const kSteerEvery = 100; // ms between corrections
const kCornerReached = 0.4; // metres: closer than this the walk aims at the next corner
const kNear = 2.5; // metres: from here on the thumb pushes in short nudges
const kNudge = 40; // ms of one nudge: a frame or two of walking
const kSettle = 250; // ms for the nurse to stop after the thumb lifts

export class TouchStick {
  static async open(page, viewport) {
    const session = await page.context().newCDPSession(page);
    return new TouchStick(page, session, viewport);
  }

  constructor(page, session, viewport) {
    this.page = page;
    this.session = session;
    this.anchor = { x: viewport.width * kAnchor[0], y: viewport.height * kAnchor[1] };
    this.thumb = null; // the steering finger while it is down
    this.other = null; // a second finger resting on the screen, if any
  }

  // The fingers on the glass after this event: the thumb (while down, at x, y) and the
  // other finger where it rests, if any.
  async touch(type, x, y) {
    if (type !== "touchEnd") this.thumb = { x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    else this.thumb = null;
    await this.session.send("Input.dispatchTouchEvent", { type, touchPoints: this.fingers() });
  }

  fingers() {
    return [this.thumb, this.other].filter((f) => f);
  }

  // A second finger put down (or lifted) while the thumb steers: the game must ignore it.
  async otherFinger(x, y) {
    if (x === undefined) {
      this.other = null;
      await this.session.send("Input.dispatchTouchEvent", { type: this.thumb ? "touchMove" : "touchEnd", touchPoints: this.fingers() });
      return;
    }
    this.other = { x, y, id: 2, radiusX: 4, radiusY: 4, force: 1 };
    await this.session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.fingers() });
  }

  async tap(x, y) {
    await this.touch("touchStart", x, y);
    await this.page.waitForTimeout(80);
    await this.touch("touchEnd");
    await this.page.waitForTimeout(200);
  }

  async press() {
    if (this.thumb) return;
    await this.touch("touchStart", this.anchor.x, this.anchor.y);
  }

  async release() {
    if (!this.thumb) return;
    await this.touch("touchEnd");
  }

  // Pushes the stick by (dx, dy) CSS pixels from where the thumb came down, in small
  // moves as a thumb slides, holds it for ms, and lifts.
  // With otherAt, a second finger rests there for the middle of the hold.
  async drag(dx, dy, ms, otherAt = null) {
    await this.press();
    for (let i = 1; i <= 5; ++i) {
      await this.page.waitForTimeout(30);
      await this.touch("touchMove", this.anchor.x + (dx * i) / 5, this.anchor.y + (dy * i) / 5);
    }
    if (otherAt) {
      await this.page.waitForTimeout(ms / 4);
      await this.otherFinger(otherAt.x, otherAt.y);
      await this.page.waitForTimeout(ms / 2);
      await this.otherFinger();
      await this.page.waitForTimeout(ms / 4);
    } else {
      await this.page.waitForTimeout(ms);
    }
    await this.release();
    await this.page.waitForTimeout(300);
  }

  // Holds the stick towards a world direction (x, z) under the camera's heading in degrees.
  async push(direction, headingDegrees) {
    const length = Math.hypot(direction.x, direction.z);
    if (length < 1e-4) return this.release();
    const h = (headingDegrees * Math.PI) / 180;
    const wx = direction.x / length;
    const wz = direction.z / length;
    // The mover turns the stick by the heading; turn the other way here.
    const sx = wx * Math.cos(h) - wz * Math.sin(h);
    const sz = wx * Math.sin(h) + wz * Math.cos(h);
    await this.press();
    // Screen y grows downwards; the stick's forward is up the screen.
    await this.touch("touchMove", this.anchor.x + sx * kStickTravel, this.anchor.y - sz * kStickTravel);
  }

  // Walks the nurse along the navigation's corners until she stands within radius of
  // target; lifts the thumb there. False when timeoutMs passes first.
  async walkTo(target, radius, timeoutMs) {
    const started = Date.now();
    while (Date.now() - started < timeoutMs) {
      const s = await this.page.evaluate(() => Module.clinicState());
      const at = s.player;
      const left = Math.hypot(target.x - at.x, target.z - at.z);
      if (left < radius) {
        // Standing still is what counts: lift, let her stop, and look again.
        await this.release();
        await this.page.waitForTimeout(kSettle);
        const stopped = (await this.page.evaluate(() => Module.clinicState())).player;
        if (Math.hypot(target.x - stopped.x, target.z - stopped.z) < radius) return true;
        continue;
      }
      const corners = await this.page.evaluate(([x, z]) => Module.clinicPath(x, z), [target.x, target.z]);
      const next = corners.find((c) => Math.hypot(c.x - at.x, c.z - at.z) > kCornerReached) || target;
      if (process.env.CLINIC_E2E_VERBOSE)
        console.log(`walk: at ${at.x.toFixed(2)},${at.z.toFixed(2)} heading ${s.camera_heading} state ${s.game_state} ` +
          `next ${next.x.toFixed(2)},${next.z.toFixed(2)} corners ${corners.length}`);
      await this.push({ x: next.x - at.x, z: next.z - at.z }, s.camera_heading || 0);
      if (left < kNear) {
        // The stick has no half speed: close to the target, short pushes so a slow
        // frame rate does not carry her past it.
        await this.page.waitForTimeout(kNudge);
        await this.release();
        await this.page.waitForTimeout(kSettle);
      } else {
        await this.page.waitForTimeout(kSteerEvery);
      }
    }
    await this.release();
    return false;
  }

  async close() {
    await this.release();
    await this.session.detach();
  }
}
