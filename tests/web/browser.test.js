#!/usr/bin/env node
// The browser build played in headless Chromium on a phone-sized landscape page with touch, as a
// player on a phone would: taps through the menus into level 1, a fight with the on-screen stick and
// fire button held by two fingers at once, looking round by dragging a finger, the win panel, a reload
// that keeps the progress, the game offline after the first visit, and the level's picture against the
// native ES 2.0 window's.
//
//   node tests/web/browser.test.js SITE_DIR NATIVE_BINARY [CASE ...]
// Chromium comes from PATH (or MS_CHROMIUM); playwright-core from NODE_PATH. Exit 0 when all pass.
'use strict';
const { spawn, spawnSync, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const [siteDir, nativeBinary, ...only] = process.argv.slice(2);
if (!siteDir || !nativeBinary) {
  console.error('usage: browser.test.js SITE_DIR NATIVE_BINARY [CASE ...]');
  process.exit(2);
}
const source = path.resolve(__dirname, '..', '..');
const scripts = path.join(__dirname, 'scripts');
const phone = { width: 844, height: 390 };  // a phone held sideways, in CSS pixels

function findChromium() {
  if (process.env.MS_CHROMIUM) return process.env.MS_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const r = spawnSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it; MS_CHROMIUM names another)');
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(source, 'scripts', 'web-serve.js'), dir, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      const m = /at (http:\/\/\S+)/.exec(text);
      if (m) resolve({ url: m[1], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
}

// --- questions to the running game --------------------------------------------------------------
const ask = (page, fn, ...args) => page.evaluate(([f, a]) => {
  if (typeof Module === 'undefined' || !Module.calledRun || !Module['_' + f]) return null;
  const numeric = f === 'ms_active' || f === 'ms_store_get';
  return Module.ccall(f, numeric ? 'number' : 'string', a.map(() => 'string'), a);
}, [fn, args]);
const scene = (page) => ask(page, 'ms_scene');
const active = (page, p) => ask(page, 'ms_active', p);
const text = (page, p) => ask(page, 'ms_text', p);
const stored = (page, key) => ask(page, 'ms_store_get', key);
async function position(page, p) {
  const t = await ask(page, 'ms_position', p);
  return t ? t.split(' ').map(Number) : null;
}
async function forward(page, p) {
  const t = await ask(page, 'ms_forward', p);
  if (!t) throw new Error('no object ' + p);
  return t.split(' ').map(Number);
}
// The turn from one facing to another round the vertical, in degrees (positive: to the left).
function turned(a, b) {
  const d = (Math.atan2(b[0], b[2]) - Math.atan2(a[0], a[2])) * 180 / Math.PI;
  return ((d + 540) % 360) - 180;
}
async function rect(page, p) {
  const t = await ask(page, 'ms_rect', p);
  if (!t) throw new Error('no object ' + p + ' on screen');
  const [x, y, w, h] = t.split(' ').map(Number);
  return { x, y, w, h, cx: x + w / 2, cy: y + h / 2 };
}

async function waitFor(what, fn, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await fn();
    if (last) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('timed out waiting for ' + what + ' (last: ' + JSON.stringify(last) + ')');
}
const waitScene = (page, name, seconds) => waitFor('scene ' + name, async () => (await scene(page)) === name, seconds);

async function tap(page, p) {
  const r = await rect(page, p);
  await page.touchscreen.tap(r.cx, r.cy);
}

// Raw touch points through the browser's own input, so several fingers can be down at once.
class Fingers {
  constructor(cdp) { this.cdp = cdp; this.down = new Map(); }
  async send(type) {
    const touchPoints = type === 'touchEnd' ? [] : [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, x, y) { this.down.set(id, { x, y }); await this.send('touchStart'); }
  async move(id, x, y) { this.down.set(id, { x, y }); await this.send('touchMove'); }
  // A point left out of a move is a finger lifted; the last one ends the touch.
  async lift(id) {
    this.down.delete(id);
    await this.send(this.down.size ? 'touchMove' : 'touchEnd');
  }
}

function routeScripts(context) {
  return context.route('**/tests/*.script', (route) => {
    const file = path.join(scripts, path.basename(new URL(route.request().url()).pathname));
    route.fulfill({ status: 200, contentType: 'text/plain', body: fs.readFileSync(file, 'utf8') });
  });
}

// Level 1 set up by tests/fight.script on a phone-sized page, the on-screen controls brought up by a
// first touch, and fingers to play with.
async function fightOnPhone(browser, site) {
  const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  await routeScripts(context);
  const page = await context.newPage();
  await page.goto(site + '?ads=consent=1,fill=0&script=tests/fight.script');
  await waitScene(page, 'GamePlay');
  await waitFor('the script set-up', async () => (await text(page, '/HUD/Enemies')) === '0/5');
  const fingers = new Fingers(await context.newCDPSession(page));
  await page.touchscreen.tap(phone.width * 0.5, phone.height * 0.3);
  await waitFor('the on-screen stick', async () => (await active(page, '//joystick')) === 1, 10);
  return { context, page, fingers };
}

// --- the cases -----------------------------------------------------------------------------------
const cases = {
  async 'start, menu and level 1 by touch taps'(browser, site) {
    const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    const page = await context.newPage();
    await page.goto(site + '?ads=consent=1,fill=0');
    await waitScene(page, 'MainMenu');
    // The canvas fills the page at the device's pixel density.
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, innerWidth, innerHeight]);
    if (canvas[0] !== phone.width * 2 || canvas[1] !== phone.height * 2) {
      throw new Error('the canvas is ' + canvas[0] + 'x' + canvas[1] + ' for a page of ' + canvas[2] + 'x' + canvas[3] + ' at 2 pixels a point');
    }
    if ((await active(page, '//Policyone_Close')) === 1) {
      await tap(page, '//Policyone_Close');
      await waitFor('the policy panel closed', async () => (await active(page, '//Policyone_Close')) === 0, 10);
    }
    // The first touch asked for the whole screen, as a phone game plays.
    await waitFor('full screen', () => page.evaluate(() => document.fullscreenElement !== null), 5);
    await waitFor('the play button', async () => (await active(page, '//PlayButton')) === 1);
    if (process.env.MS_WEB_SHOTS) {
      await page.waitForTimeout(1000);
      await page.screenshot({ path: path.join(process.env.MS_WEB_SHOTS, 'web-menu-phone.png') });
    }
    await tap(page, '//PlayButton');
    await waitFor('the chapters', async () => (await active(page, '//Chapter1_Selection')) === 1, 10);
    await tap(page, '//Chapter1_Selection');
    await waitFor('level 1 on the list', async () => (await active(page, '//LevelCounter0')) === 1, 10);
    await tap(page, '//LevelCounter0');
    await waitScene(page, 'GamePlay', 30);
    // The level shows its on-screen stick and fire button to a player who came by touch.
    await waitFor('the on-screen stick', async () => (await active(page, '//joystick')) === 1, 20);
    const stick = await rect(page, '//joystick');
    if (!(stick.w > 20 && stick.x + stick.w < phone.width / 2)) throw new Error('the stick is not on the left: ' + JSON.stringify(stick));
    if (process.env.MS_WEB_SHOTS) {
      await page.waitForTimeout(2500);
      await page.screenshot({ path: path.join(process.env.MS_WEB_SHOTS, 'web-level-phone.png') });
    }
    await context.close();
  },

  async 'a fight with the on-screen stick and fire button'(browser, site) {
    const { context, page, fingers } = await fightOnPhone(browser, site);
    const stick = await rect(page, '//joystick');
    const fire = await rect(page, '//FireButton');
    const before = await position(page, '//Player');
    // Left thumb pushes the stick forward: the player walks toward the soldier it faces.
    await fingers.press(1, stick.cx, stick.cy);
    for (let i = 1; i <= 5; i++) await fingers.move(1, stick.cx, stick.cy - (stick.h * 0.4 * i) / 5);
    await page.waitForTimeout(600);
    const walked = await position(page, '//Player');
    // Right thumb holds fire while the left one is still down.
    await fingers.press(2, fire.cx, fire.cy);
    try {
      await waitFor('a kill on the HUD', async () => (await text(page, '/HUD/Enemies')) === '1/5', 15);
    } finally {
      await fingers.lift(2);
      await fingers.lift(1);
    }
    const moved = Math.hypot(walked[0] - before[0], walked[2] - before[2]);
    if (!(moved > 0.3)) throw new Error('the stick did not walk the player (moved ' + moved.toFixed(2) + ')');
    await context.close();
  },

  async 'look by dragging a finger over the view'(browser, site) {
    const { context, page, fingers } = await fightOnPhone(browser, site);
    const drag = async (id, from, to) => {
      await fingers.press(id, from.x, from.y);
      for (let i = 1; i <= 10; i++) {
        await fingers.move(id, from.x + ((to.x - from.x) * i) / 10, from.y + ((to.y - from.y) * i) / 10);
        await page.waitForTimeout(30);
      }
      await page.waitForTimeout(200);
      await fingers.lift(id);
      await page.waitForTimeout(200);
    };
    // A finger drawn across the bare view turns the player; the same stroke started on a button
    // presses that button and turns nothing.
    const before = await forward(page, '//Player');
    await drag(3, { x: phone.width * 0.6, y: phone.height * 0.45 }, { x: phone.width * 0.4, y: phone.height * 0.45 });
    const after = await forward(page, '//Player');
    const viewTurn = turned(before, after);
    if (!(Math.abs(viewTurn) > 5)) throw new Error('a drag over the view turned the player ' + viewTurn.toFixed(1) + ' degrees');
    const jump = await rect(page, '//JumpButton');
    const start = await forward(page, '//Player');
    await drag(4, { x: jump.cx, y: jump.cy }, { x: jump.cx - phone.width * 0.2, y: jump.cy });
    const buttonTurn = turned(start, await forward(page, '//Player'));
    if (Math.abs(buttonTurn) > 1) throw new Error('a drag begun on the jump button turned the player ' + buttonTurn.toFixed(1) + ' degrees');
    await context.close();
  },

  async 'mouse and keyboard still work, as on a laptop'(browser, site) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 576 }, deviceScaleFactor: 1 });
    await routeScripts(context);
    const page = await context.newPage();
    const click = async (p) => {
      const r = await rect(page, p);
      await page.mouse.click(r.cx, r.cy);
    };
    await page.goto(site + '?ads=consent=1,fill=0');
    await waitScene(page, 'MainMenu');
    if ((await active(page, '//Policyone_Close')) === 1) {
      await click('//Policyone_Close');
      await waitFor('the policy panel closed', async () => (await active(page, '//Policyone_Close')) === 0, 10);
    }
    await click('//PlayButton');
    await waitFor('the chapters', async () => (await active(page, '//Chapter1_Selection')) === 1, 10);
    // In a level, W walks forward.
    await page.goto(site + '?ads=consent=1,fill=0&script=tests/fight.script');
    await waitFor('the script set-up', async () => (await text(page, '/HUD/Enemies')) === '0/5');
    const before = await position(page, '//Player');
    await page.keyboard.down('w');
    await page.waitForTimeout(700);
    await page.keyboard.up('w');
    const after = await position(page, '//Player');
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    if (!(moved > 0.3)) throw new Error('W did not walk the player (moved ' + moved.toFixed(2) + ')');
    await context.close();
  },

  async 'the page hidden and shown is the game in the background and back'(browser, site) {
    const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await routeScripts(context);
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    const logged = (part) => async () => log.some((l) => l.includes(part));
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // From the menu to another app and back: a phone shows the app-open advert on the way back.
    await page.goto(site + '?ads=consent=1');
    await waitScene(page, 'MainMenu');
    await waitFor('the app-open advert loaded', logged('App open ad loaded'), 20);
    await setHidden(true);
    await waitFor('the background', logged('App State changed to : Background'), 10);
    await setHidden(false);
    await waitFor('the foreground', logged('App State changed to : Foreground'), 10);
    await waitFor('the app-open advert', logged('Showing app open ad.'), 10);
    // A level left for another app is paused when the player comes back to it.
    await page.goto(site + '?ads=consent=1,fill=0&script=tests/fight.script');
    await waitFor('the script set-up', async () => (await text(page, '/HUD/Enemies')) === '0/5');
    if ((await active(page, '/HUD/PausePanel')) !== 0) throw new Error('the level starts paused');
    await setHidden(true);
    await waitFor('the level paused', async () => (await active(page, '/HUD/PausePanel')) === 1, 10);
    await setHidden(false);
    await context.close();
  },

  async 'the win panel, and a reload keeps the progress'(browser, site) {
    const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    await routeScripts(context);
    const page = await context.newPage();
    await page.goto(site + '?ads=consent=1,fill=0&keep-save=1&script=tests/win.script');
    await waitFor('the win panel', async () => (await active(page, '/HUD/LevelComplete')) === 1, 60);
    const reward = await waitFor('the reward saved', async () => {
      const v = await stored(page, 'TotalReward');
      return v > 1000 ? v : 0;
    });
    if ((await text(page, '/HUD/LevelComplete/EnemyKilltext')) !== '5') throw new Error('the panel does not count five kills');
    // The page writes the save to the browser's storage by itself; the reload takes what it wrote.
    await waitFor('the save written', () => page.evaluate(() => Number(document.body.dataset.saveSyncs || 0) > 0));
    await page.waitForTimeout(500);
    await page.goto(site + '?ads=consent=1,fill=0');
    await waitScene(page, 'MainMenu');
    const after = await stored(page, 'TotalReward');
    if (after !== reward) throw new Error('after the reload TotalReward is ' + after + ', was ' + reward);
    await context.close();
  },

  async 'a browser without WebGL is told what to do'(browser, site) {
    const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 1 });
    await context.addInitScript(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
      };
    });
    const page = await context.newPage();
    await page.goto(site);
    await page.waitForURL(/nowebgl\.html$/, { timeout: 10000 });
    const body = await page.textContent('body');
    if (!/WebGL/.test(body) || !/hardware acceleration/.test(body)) throw new Error('the page does not say what to do');
    await context.close();
  },

  async 'offline after the first visit'(browser, site) {
    const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(site + '?ads=consent=1,fill=0');
    await waitScene(page, 'MainMenu');
    await waitFor('the offline cache', () => page.evaluate(async () =>
      !!(navigator.serviceWorker && (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller) ||
      (await caches.keys()).some((k) => k.startsWith('mission-shooter-'))));
    await page.evaluate(async () => {  // every file is in before the network goes
      const names = await caches.keys();
      for (let i = 0; i < 100; i++) {
        const cache = await caches.open(names.find((n) => n.startsWith('mission-shooter-')));
        if ((await cache.keys()).length >= 8) return;
        await new Promise((r) => setTimeout(r, 100));
      }
    });
    await context.setOffline(true);
    await page.reload();
    await waitScene(page, 'MainMenu');
    await context.close();
  },

  async 'the level looks as in the native ES 2.0 window'(browser, site) {
    const size = { width: 800, height: 450 };
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ms-web-shot-'));
    try {
      const nativeShot = path.join(work, 'native.png');
      execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', nativeBinary, '--gles', '--window',
        `${size.width}x${size.height}`, '--frames', '3', '--screenshot', nativeShot, '--ads', 'consent=1',
        '--save-dir', path.join(work, 'save'), '--data', path.join(source, 'data'),
        '--script', path.join(scripts, 'level.script')],
      { env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1', SDL_AUDIODRIVER: 'dummy' }, stdio: 'pipe' });
      const context = await browser.newContext({ viewport: size, deviceScaleFactor: 1 });
      await routeScripts(context);
      const page = await context.newPage();
      await page.goto(site + '?ads=consent=1&frames=3&script=tests/level.script');
      await waitFor('the last counted frame', () => page.evaluate(() => document.body.dataset.stopped));
      if (await page.evaluate(() => document.body.dataset.stopped) !== '0') throw new Error('the page run failed');
      const webShot = await page.locator('#canvas').screenshot();
      if (process.env.MS_WEB_SHOTS) {
        fs.writeFileSync(path.join(process.env.MS_WEB_SHOTS, 'web-level-800x450.png'), webShot);
      }
      const diff = await page.evaluate(async ([a, b]) => {
        const load = (b64) => new Promise((res, rej) => {
          const img = new Image();
          img.onload = () => res(img);
          img.onerror = rej;
          img.src = 'data:image/png;base64,' + b64;
        });
        const [ia, ib] = await Promise.all([load(a), load(b)]);
        if (ia.width !== ib.width || ia.height !== ib.height) return { size: [ia.width, ia.height, ib.width, ib.height] };
        const pixels = (img) => {
          const c = document.createElement('canvas');
          c.width = img.width; c.height = img.height;
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          return g.getImageData(0, 0, img.width, img.height).data;
        };
        const pa = pixels(ia), pb = pixels(ib);
        let sum = 0, lit = 0;
        for (let i = 0; i < pa.length; i += 4) {
          for (let k = 0; k < 3; k++) sum += Math.abs(pa[i + k] - pb[i + k]);
          if (pb[i] + pb[i + 1] + pb[i + 2] > 60) lit++;
        }
        return { mean: sum / (pa.length / 4 * 3), lit: lit / (pa.length / 4) };
      }, [fs.readFileSync(nativeShot).toString('base64'), webShot.toString('base64')]);
      if (diff.size) throw new Error('the pictures differ in size: ' + diff.size.join(' '));
      console.log(`  mean difference ${diff.mean.toFixed(3)} per channel; ${(diff.lit * 100).toFixed(0)}% of the page lit`);
      if (!(diff.lit > 0.5)) throw new Error('the browser drew a dark page');
      if (!(diff.mean < 2.0)) throw new Error('the browser\'s picture differs from the native one by ' + diff.mean.toFixed(3));
      await context.close();
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
  },
};

(async () => {
  const server = await serve(path.resolve(siteDir));
  const site = server.url;
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  let failed = 0;
  for (const [name, run] of Object.entries(cases)) {
    if (only.length && !only.some((o) => name.includes(o))) continue;
    const began = Date.now();
    try {
      await run(browser, site);
      console.log(`PASS ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}: ${e.message}`);
    }
  }
  await browser.close();
  server.stop();
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
