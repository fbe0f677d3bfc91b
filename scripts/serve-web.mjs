#!/usr/bin/env node
// Serves the browser build (build/web) over HTTP: `node scripts/serve-web.mjs [DIR] [PORT]`.
// It prints the addresses to open, this machine's own and those a phone on the same network
// can reach; files go out compressed: as the build compressed them with brotli (FILE.br beside
// FILE) where the browser takes that, else with gzip as they are sent. The browser tests start
// it too (serve()).

import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { networkInterfaces } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".woff2": "font/woff2",
};
// Already compressed: sent as they are.
const kCompressed = new Set([".png", ".woff2"]);

async function exists(file) {
  try {
    return (await stat(file)).isFile();
  } catch (error) {
    return false;
  }
}

// Answers a request for a file of the site in `root` (the tests put their own pages in front).
export function siteHandler(root) {
  const base = resolve(root);
  return async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error("outside the site");
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const type = extname(file);
      const accepts = request.headers["accept-encoding"] || "";
      const brotli = /\bbr\b/.test(accepts) && (await exists(`${file}.br`));
      const gzip = !brotli && !kCompressed.has(type) && /\bgzip\b/.test(accepts);
      const sent = brotli ? `${file}.br` : file;
      const { size, mtimeMs } = await stat(sent);
      const headers = {
        "Content-Type": kTypes[type] || "application/octet-stream",
        // Always asked again, so a new build shows at the next reload; a file the browser
        // holds already is answered "not modified" (the service worker's install asks for
        // what the page has just loaded). The service worker keeps what plays offline.
        "Cache-Control": "no-cache",
        // Each encoding is a file of its own to a cache.
        ETag: `"${size.toString(36)}-${Math.round(mtimeMs).toString(36)}${gzip ? "-gz" : ""}"`,
        Vary: "Accept-Encoding",
      };
      if (brotli) headers["Content-Encoding"] = "br";
      if (request.headers["if-none-match"] === headers.ETag) {
        response.writeHead(304, { ETag: headers.ETag, "Cache-Control": headers["Cache-Control"], Vary: headers.Vary });
        response.end();
        return;
      }
      let body = await readFile(sent);
      if (gzip) {
        body = gzipSync(body);
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch (error) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found\n");
    }
  };
}

// Serves `root` on `port` (0: any free one) at `host`; resolves to the server once it listens.
export function serve(root, port = 0, host = "127.0.0.1") {
  return listen(createServer(siteHandler(root)), port, host);
}

export function listen(server, port = 0, host = "127.0.0.1") {
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, host, () => done(server));
  });
}

// The addresses of this machine that others on its networks can reach.
function networkAddresses() {
  return Object.values(networkInterfaces())
    .flat()
    .filter((a) => a && a.family === "IPv4" && !a.internal)
    .map((a) => a.address);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || "build/web";
  const port = Number(process.argv[3] || 8000);
  const server = await serve(root, port, "0.0.0.0");
  const { port: bound } = server.address();
  console.log(`Skypop is served from ${root}:`);
  console.log(`  on this machine:   http://localhost:${bound}/`);
  for (const address of networkAddresses()) {
    console.log(`  on the same network: http://${address}:${bound}/`);
  }
  console.log("Ctrl-C stops it.");
}
