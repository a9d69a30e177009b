// Where Chromium is: CLINIC_CHROMIUM if set, else the first chromium on PATH. Players'
// machines put browsers in different places, so nothing here assumes Debian's path.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";

const kNames = ["chromium", "chromium-browser", "google-chrome"];

export function findChromium() {
  if (process.env.CLINIC_CHROMIUM) return process.env.CLINIC_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of kNames) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}
