// The page's side of the browser front end: the save folder in the browser's storage, the page's
// visibility, full screen and sound on the first touch, links in new tabs, and the offline cache.
'use strict';

(function () {
  const probe = document.createElement('canvas');
  let gl = null;
  try { gl = probe.getContext('webgl') || probe.getContext('experimental-webgl'); } catch (e) { gl = null; }
  if (!gl) location.replace('nowebgl.html');
})();

const query = new URLSearchParams(location.search);
const pageArguments = [];
for (const key of ['frames', 'ads', 'seed', 'keep-save']) {
  if (query.has(key)) pageArguments.push('--' + key, query.get(key));
}
// ?script=FILE (same origin): a scenario script sets the game up first, as on the desktop.
const scriptUrl = query.get('script');
if (scriptUrl) pageArguments.push('--script', '/page.script');

const statusLine = document.getElementById('status');
let saveSyncs = 0;
let syncing = false;
let syncAgain = false;
let saveWritten = false;  // a file in the save folder changed since the last write-back

// Notes every change the game makes in the save folder, whatever the file.
function watchSaveFolder() {
  const inSave = (p) => typeof p === 'string' && (p === '/save' || p.startsWith('/save/'));
  const wrap = (name, pathOf) => {
    const original = FS[name];
    FS[name] = function () {
      if (inSave(pathOf.apply(null, arguments))) saveWritten = true;
      return original.apply(this, arguments);
    };
  };
  wrap('write', (stream) => stream && stream.path);
  wrap('truncate', (p) => (typeof p === 'string' ? p : p && FS.getPath(p)));
  wrap('ftruncate', (fd) => { const s = FS.getStream(fd); return s && s.path; });
  wrap('unlink', (p) => p);
  wrap('rename', (from, to) => (inSave(from) ? from : to));
  wrap('mknod', (p) => p);
}

// Writes the save folder back to the browser's storage; a change during a write is written next.
function syncSave() {
  if (typeof FS === 'undefined' || !Module.saveMounted) return;
  if (syncing) { syncAgain = true; return; }
  syncing = true;
  FS.syncfs(false, (err) => {
    syncing = false;
    if (err) console.error('save: cannot write to the browser\'s storage: ' + err);
    else document.body.dataset.saveSyncs = String(++saveSyncs);
    if (syncAgain) { syncAgain = false; syncSave(); }
  });
}

function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }

var Module = {
  canvas: document.getElementById('canvas'),
  arguments: pageArguments,
  saveMounted: false,
  preRun: [function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    watchSaveFolder();
    Module.addRunDependency('save');
    FS.syncfs(true, (err) => {
      if (err) console.error('save: cannot read the browser\'s storage: ' + err);
      Module.saveMounted = true;
      Module.removeRunDependency('save');
    });
    if (scriptUrl) {
      Module.addRunDependency('script');
      fetch(scriptUrl).then((r) => r.text()).then((text) => {
        FS.writeFile('/page.script', text);
        Module.removeRunDependency('script');
      });
    }
  }],
  onRuntimeInitialized() { statusLine.remove(); },
  setStatus(text) { if (statusLine.isConnected) statusLine.textContent = text || 'Loading…'; },
  print(text) { console.log(text); },
  printErr(text) { console.error(text); },
  msOpenUrl(url) { window.open(url, '_blank', 'noopener'); },
  msFrameDone() {
    if (!saveWritten) return;
    saveWritten = false;
    syncSave();
  },
  msStopped(code) { document.body.dataset.stopped = String(code); },
};

// The page hidden (another app, the home screen, a locked phone) is the game in the background:
// the game hears it through SDL; the save is written and the sound stops meanwhile.
document.addEventListener('visibilitychange', () => {
  const ctx = audioContext();
  if (document.hidden) {
    syncSave();
    if (ctx && ctx.state === 'running') ctx.suspend();
  } else if (ctx && soundUnlocked) {
    ctx.resume();
  }
});
window.addEventListener('pagehide', syncSave);

// Browsers start sound and full screen only from a touch: the first one asks for both, and for
// landscape where the phone lets a page choose.
let soundUnlocked = false;
function firstTouch(event) {
  const ctx = audioContext();
  if (ctx && ctx.state !== 'running') ctx.resume();
  soundUnlocked = true;
  if (event.type !== 'touchend') return;
  window.removeEventListener('touchend', firstTouch, true);
  const page = document.documentElement;
  if (page.requestFullscreen && !document.fullscreenElement) {
    page.requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
      .catch(() => {});
  }
}
window.addEventListener('touchend', firstTouch, true);
window.addEventListener('mousedown', firstTouch, true);
window.addEventListener('keydown', firstTouch, true);

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((err) => console.error('offline cache: ' + err));
  });
}
