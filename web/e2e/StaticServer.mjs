// A static file server for the built page on a loopback port: what `web/serve.sh` does
// for a phone (the .br or .gz beside a file when the browser accepts it), in-process for the
// test so it needs nothing else running. The test breaks chosen downloads through `faults`.
import { createServer } from "node:http";
import { createReadStream, existsSync, readFileSync, statSync } from "node:fs";
import { randomBytes } from "node:crypto";
import { extname, join, normalize, resolve, sep } from "node:path";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".css": "text/css",
};

// Ways a download goes wrong on a real host, by name: a missing file, another file's bytes,
// a file cut short, a module with the wrong type, a connection dropped half way.
const kFaults = {
  missing: (response) => {
    response.writeHead(404, { "Content-Type": "text/html" });
    response.end("<html><body>404 Not Found</body></html>\n");
  },
  random: (response, file) => {
    const size = statSync(file).size;
    response.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": size });
    response.end(randomBytes(size));
  },
  half: (response, file) => {
    const bytes = readFileSync(file);
    const half = bytes.subarray(0, bytes.length >> 1);
    response.writeHead(200, { "Content-Type": kTypes[extname(file)] || "application/octet-stream", "Content-Length": half.length });
    response.end(half);
  },
  "wrong-type": (response, file) => {
    response.writeHead(200, { "Content-Type": "text/plain" });
    response.end(readFileSync(file));
  },
  abort: (response, file) => {
    const bytes = readFileSync(file);
    response.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": bytes.length });
    response.write(bytes.subarray(0, bytes.length >> 1), () => response.destroy());
  },
};

// Serves files under root only: a request path is resolved inside it, never above it.
// faults: a Map from a path prefix ("clinic.data", "vendor/") to a fault's name; read on
// every request, so the test changes it between page loads.
export function serveFolder(root, { port = 0, faults = new Map() } = {}) {
  const base = resolve(root);
  const server = createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const relative = normalize(urlPath === "/" ? "/index.html" : urlPath);
    const file = resolve(join(base, relative));
    let size = -1;
    try {
      if (file === base || file.startsWith(base + sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch {
      size = -1;
    }
    for (const [prefix, fault] of faults)
      if (relative.slice(1).startsWith(prefix) && (size >= 0 || fault === "missing")) return kFaults[fault](response, file);
    if (size < 0) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found\n");
      return;
    }
    const accepted = String(request.headers["accept-encoding"] || "");
    const headers = { "Content-Type": kTypes[extname(file)] || "application/octet-stream", "Cache-Control": "no-cache", Vary: "Accept-Encoding" };
    let sent = file;
    for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]])
      if (new RegExp(`\\b${encoding}\\b`).test(accepted) && existsSync(file + suffix)) {
        sent = file + suffix;
        headers["Content-Encoding"] = encoding;
        break;
      }
    headers["Content-Length"] = statSync(sent).size;
    response.writeHead(200, headers);
    createReadStream(sent).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done({ server, url: `http://127.0.0.1:${server.address().port}/`, faults }));
  });
}
