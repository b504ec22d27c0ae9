#!/usr/bin/env node
// A small static server for the web app: node scripts/web-serve.js DIR [--host H] [--port P]
// Prints "serving DIR at http://H:P/" once it listens (port 0 picks a free one).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const root = path.resolve(args[0] || '.');
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.script': 'text/plain; charset=utf-8',
};

const server = http.createServer((req, res) => {
  let name;
  try { name = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch (e) { name = null; }
  const file = name === null ? null : path.join(root, path.normalize(name));
  if (!file || (file !== root && !file.startsWith(root + path.sep))) { res.writeHead(400).end(); return; }
  let target = file;
  try { if (fs.statSync(target).isDirectory()) target = path.join(target, 'index.html'); } catch (e) { /* below */ }
  fs.readFile(target, (err, body) => {
    if (err) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n'); return; }
    // Every visit checks for a new build; the offline cache keeps the game for when there is no server.
    res.writeHead(200, { 'Content-Type': types[path.extname(target)] || 'application/octet-stream',
      'Cache-Control': 'no-cache' });
    res.end(body);
  });
});
server.listen(port, host, () => {
  const a = server.address();
  console.log(`serving ${root} at http://${a.family === 'IPv6' ? '[' + a.address + ']' : a.address}:${a.port}/`);
});
