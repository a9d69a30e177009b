// Fails early, with the fix named, when this Node.js is older than a package pinned in
// package-lock.json needs (its "engines" field). Plain CommonJS and old syntax on purpose:
// it must run on the very Node.js it is about to refuse.
//   node web/check-node.cjs [path/to/package-lock.json]
"use strict";
const fs = require("fs");
const path = require("path");

const lockPath = process.argv[2] || path.join(__dirname, "package-lock.json");
const have = process.versions.node.split(".").map(Number);

// The lowest version a ">=a.b.c" (or "^a", "a.x") range admits; null for forms we cannot read.
function lowest(range) {
  const m = /(\d+)(?:\.(\d+))?(?:\.(\d+))?/.exec(range);
  if (!m || /[<|]/.test(range.replace(/>=/g, ""))) return null;
  return [Number(m[1]), Number(m[2] || 0), Number(m[3] || 0)];
}

function older(a, b) {
  for (let i = 0; i < 3; ++i) if (a[i] !== b[i]) return a[i] < b[i];
  return false;
}

let lock;
try {
  lock = JSON.parse(fs.readFileSync(lockPath, "utf8"));
} catch (e) {
  console.error(`check-node: cannot read ${lockPath}: ${e.message}`);
  process.exit(2);
}
const tooNew = [];
for (const [where, pkg] of Object.entries(lock.packages || {})) {
  const range = pkg.engines && pkg.engines.node;
  if (!where || !range) continue;
  const needs = lowest(range);
  if (needs && older(have, needs)) tooNew.push(`${where.replace(/^.*node_modules\//, "")} ${pkg.version} needs Node.js ${range}`);
}
if (tooNew.length) {
  console.error(`check-node: this Node.js is ${process.versions.node}, too old for the browser build's packages:\n  ` +
    tooNew.join("\n  ") +
    "\nFix: install a newer Node.js (for example from nodesource.com), or pin those packages in web/package.json to " +
    "versions whose \"engines\" accept this one and run `npm install --package-lock-only` in web/.");
  process.exit(1);
}
