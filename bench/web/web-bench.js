#!/usr/bin/env node
// The browser build's figures (run on demand, not in the tests): the page's time to its first menu
// frame, level 1's frames per second in headless Chromium against the native ES 2.0 window at the
// same size, the wasm and data sizes gzipped, and the tab's memory.
//   NODE_PATH=<playwright-core's folder> node bench/web/web-bench.js SITE_DIR NATIVE_BINARY [SECONDS]
// Goals: fps at least 0.8 of native; wasm under 3 MB and data under 0.5 MB gzipped.
'use strict';
const { spawn, spawnSync, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const [siteDir, nativeBinary, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const source = path.resolve(__dirname, '..', '..');
const levelScript = path.join(source, 'tests', 'web', 'scripts', 'level.script');
const size = { width: 800, height: 450 };

function chromiumPath() {
  if (process.env.MS_CHROMIUM) return process.env.MS_CHROMIUM;
  const r = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error('no chromium on PATH');
  return r.stdout.trim();
}

function serve(dir) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [path.join(source, 'scripts', 'web-serve.js'), dir, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (t) => { const m = /at (http:\/\/\S+)/.exec(t); if (m) resolve({ url: m[1], child }); });
  });
}

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

// Resident memory of the browser's processes (kB), by their kind: the browser is the process that
// holds playwright's profile folder, the rest are its children.
function browserMemory() {
  const out = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,rss=,args='], { encoding: 'utf8' });
  const rows = out.trim().split('\n').map((l) => {
    const m = /^\s*(\d+)\s+(\d+)\s+(\d+)\s+(.*)$/.exec(l);
    return { pid: +m[1], ppid: +m[2], rss: +m[3], args: m[4] };
  });
  const roots = rows.filter((r) => r.args.includes('playwright_chromiumdev_profile') && !r.args.includes('--type='));
  const inTree = new Set(roots.map((r) => r.pid));
  for (let changed = true; changed;) {
    changed = false;
    for (const r of rows) if (!inTree.has(r.pid) && inTree.has(r.ppid)) { inTree.add(r.pid); changed = true; }
  }
  const kinds = {};
  for (const r of rows) {
    if (!inTree.has(r.pid)) continue;
    const kind = (/--type=([a-z-]+)/.exec(r.args) || [null, 'browser'])[1];
    kinds[kind] = (kinds[kind] || 0) + r.rss;
  }
  return kinds;
}

(async () => {
  // Sizes as a server would send them compressed.
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(siteDir, f)), { level: 9 }).length;
  const wasm = gz('mission-shooter-web.wasm'), data = gz('mission-shooter-web.data'), js = gz('mission-shooter-web.js');
  console.log(`wasm ${mb(fs.statSync(path.join(siteDir, 'mission-shooter-web.wasm')).size)}, gzipped ${mb(wasm)} (goal < 3 MB)`);
  console.log(`data ${mb(fs.statSync(path.join(siteDir, 'mission-shooter-web.data')).size)}, gzipped ${mb(data)} (goal < 0.5 MB)`);
  console.log(`loader script gzipped ${mb(js)}`);

  const server = await serve(path.resolve(siteDir));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    // Frames as fast as the game draws them, as the native counted run does.
    '--disable-gpu-vsync', '--disable-frame-rate-limit'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  const context = await browser.newContext({ viewport: size, deviceScaleFactor: 1 });
  await context.route('**/tests/level.script', (r) => r.fulfill({ body: fs.readFileSync(levelScript, 'utf8') }));
  const page = await context.newPage();

  // The first menu frame: the scene is the menu once a frame of it has run.
  await page.goto(server.url + '?ads=consent=1');
  const [firstFrame, firstMenu] = await page.evaluate(() => new Promise((resolve) => {
    let first = 0;
    const look = () => {
      const scene = typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('ms_scene', 'string', [], []) : '';
      if (scene && !first) first = performance.now();
      if (scene === 'MainMenu') resolve([first, performance.now()]);
      else setTimeout(look, 10);
    };
    look();
  }));
  console.log(`first frame (the start scene) ${(firstFrame / 1000).toFixed(2)} s, first menu frame ` +
    `${(firstMenu / 1000).toFixed(2)} s after the page was asked for (first visit, local server; the start ` +
    `scene's own wait is part of the second)`);

  // Level 1 from the same frame as the native run, then frames counted for SECONDS.
  await page.goto(server.url + '?ads=consent=1&script=tests/level.script');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
    Module.ccall('ms_scene', 'string', [], []) === 'GamePlay', null, { timeout: 120000 });
  await page.waitForTimeout(2000);
  const webFps = await page.evaluate((s) => new Promise((resolve) => {
    let frames = 0;
    const began = performance.now();
    const count = () => {
      frames++;
      if (performance.now() - began < s * 1000) requestAnimationFrame(count);
      else resolve(frames / ((performance.now() - began) / 1000));
    };
    requestAnimationFrame(count);
  }), seconds);
  const heap = await page.evaluate(() => Module.HEAP8.length);
  const memory = browserMemory();
  await browser.close();
  server.child.kill();

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ms-web-bench-'));
  const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', nativeBinary, '--gles', '--window',
    `${size.width}x${size.height}`, '--frames', String(Math.round(seconds * 150)), '--ads', 'consent=1',
    '--save-dir', path.join(work, 'save'), '--data', path.join(source, 'data'), '--script', levelScript],
  { env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1', SDL_AUDIODRIVER: 'dummy', MS_VSYNC: '0' }, encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'] });
  fs.rmSync(work, { recursive: true, force: true });
  const m = /([\d.]+) frames per second/.exec(out);
  const nativeFps = m ? Number(m[1]) : NaN;
  console.log(`level 1 at ${size.width}x${size.height}: ${webFps.toFixed(1)} fps in Chromium (SwiftShader), ` +
    `${nativeFps.toFixed(1)} fps native --gles (llvmpipe): ratio ${(webFps / nativeFps).toFixed(2)} (goal >= 0.8)`);
  console.log(`the game's WebAssembly memory ${mb(heap)}; resident memory of the browser's processes ` +
    `(the tab is the renderer): ` +
    Object.entries(memory).map(([k, v]) => `${k} ${mb(v * 1024)}`).join(', '));
})().catch((e) => { console.error(e); process.exit(1); });
