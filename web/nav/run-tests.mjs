// Runs an Emscripten-built test program (the navigation tests) under Node against the same
// bridge the page installs: node web/nav/run-tests.mjs <path to the test .js> [gtest flags...]
// Exits with the program's status.
import { createRequire } from "node:module";
import path from "node:path";
import process from "node:process";

import { installClinicNav } from "./ClinicNav.mjs";

const program = process.argv[2];
if (!program) {
  console.error("usage: node web/nav/run-tests.mjs <test program .js> [test flags...]");
  process.exit(2);
}
await installClinicNav(globalThis);
// The program reads its arguments from process.argv after the script's own path.
const script = path.resolve(program);
process.argv = [process.argv[0], script, ...process.argv.slice(3)];
// Emscripten's Node output is a CommonJS script that runs main when loaded and, built with
// EXIT_RUNTIME, ends the process with main's status.
createRequire(import.meta.url)(script);
