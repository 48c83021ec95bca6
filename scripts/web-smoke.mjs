// Drives the browser build in headless Chromium over the DevTools protocol (node's own
// WebSocket, or Debian's node-ws): a seeded autopilot race, a second one after a reload, a touch-started race, and
// damaged stored saves. Usage: node [--experimental-websocket] scripts/web-smoke.mjs URL OUTDIR
// EXPECTED1 EXPECTED2, where EXPECTED1/2 are the desktop's race-end lines of the same two races.
// Prints one JSON line of figures; exits non-zero with one line on the first failed check.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

// node's own WebSocket where it has one, else the distribution's ws module (NODE_PATH).
const WebSocket = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');

const [url, outDir, expected1, expected2] = process.argv.slice(2);
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const consoleLines = [];
const keepConsole = () => writeFileSync(`${outDir}/console.txt`,
                                        consoleLines.map((l) => `${l.type}: ${l.text}`).join('\n') + '\n');
const fail = (why) => { keepConsole(); console.error('web-smoke: ' + why); process.exit(1); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const browser = spawn(chromiumPath, [
  '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
  '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
  `--user-data-dir=${outDir}/profile`, '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=user-gesture-required', '--window-size=390,844', 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe'] });
process.on('exit', () => browser.kill('SIGKILL'));
const wsUrl = await new Promise((resolve, reject) => {
  let text = '';
  browser.stderr.on('data', (d) => {
    text += d;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
    if (m) resolve(m[1]);
  });
  browser.on('exit', () => reject(new Error('chromium exited: ' + text.slice(-400))));
});
const port = new URL(wsUrl).port;
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const page = targets.find((t) => t.type === 'page');
const ws = new WebSocket(page.webSocketDebuggerUrl);
await new Promise((r) => ws.addEventListener('open', r));

let nextId = 1;
const pending = new Map();
ws.addEventListener('message', (ev) => {
  const msg = JSON.parse(ev.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(JSON.stringify(msg.error)));
    else resolve(msg.result);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    consoleLines.push({ type: msg.params.type,
                        text: msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ') });
  } else if (msg.method === 'Runtime.exceptionThrown') {
    consoleLines.push({ type: 'exception', text: JSON.stringify(msg.params.exceptionDetails).slice(0, 400) });
  }
});
const send = (method, params = {}) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject });
  ws.send(JSON.stringify({ id, method, params }));
});
const evaluate = async (expression) => {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error('page: ' + JSON.stringify(r.exceptionDetails).slice(0, 300));
  return r.result.value;
};
const waitFor = async (what, expression, seconds) => {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const v = await evaluate(expression).catch(() => undefined);
    if (v) return v;
    await sleep(100);
  }
  const shown = await evaluate("(document.getElementById('status') || {}).textContent").catch(() => '');
  fail(`timed out after ${seconds} s waiting for ${what} (the page says: '${shown}')`);
};
const waitForLine = async (what, test, from, seconds) => {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const hit = consoleLines.slice(from).find((l) => test(l.text));
    if (hit) return hit.text;
    const stopped = await evaluate('window.grStatus').catch(() => undefined);
    if (stopped !== undefined && stopped !== 0) break;
    await sleep(200);
  }
  const tail = consoleLines.slice(-8).map((l) => l.text).join(' | ');
  fail(`no ${what} within ${seconds} s (console: ${tail})`);
};
const touch = async (type, x, y) => send('Input.dispatchTouchEvent', {
  type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
});
const tap = async (x, y) => { await touch('touchStart', x, y); await sleep(60); await touch('touchEnd', x, y); };
const screenshot = async (file) => {
  const r = await send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(r.data, 'base64');
  writeFileSync(file, png);
  return png;
};
// Counts every WebGL 2 call per frame (wrapping the context's methods before the game starts).
const glCounter = `(() => {
  const proto = WebGL2RenderingContext.prototype;
  window.grGlCalls = 0;
  window.grGlByName = {};
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    proto[name] = function (...a) {
      window.grGlCalls++;
      window.grGlByName[name] = (window.grGlByName[name] || 0) + 1;
      return f.apply(this, a);
    };
  }
})();`;

await send('Page.enable');
await send('Runtime.enable');
await send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 1, mobile: true });
await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
await send('Page.addScriptToEvaluateOnNewDocument', { source: glCounter });

async function openAndStart(query) {
  const from = consoleLines.length;
  const t0 = Date.now();
  await send('Page.navigate', { url: url + query });
  await waitFor('the start button', "document.getElementById('start') && !document.getElementById('start').hidden", 120);
  const loadMs = Date.now() - t0;
  const box = await evaluate("(() => { const r = document.getElementById('start').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()");
  await tap(box[0], box[1]);
  await waitFor('the first frame', 'window.grFrames > 0', 60);
  const firstFrameMs = await evaluate('window.grFirstFrameAt - window.grTapAt');
  return { from, loadMs, firstFrameMs };
}
const figures = {};

// 1. The seeded autopilot race gives the desktop's race-end line.
const run1 = await openAndStart('?seed=7&races=1&autoplay=1');
figures.first_load_ms = run1.loadMs;
figures.first_level_frame_ms = Math.round(run1.firstFrameMs);
const line1 = await waitForLine('race-end line', (t) => t.includes('"race_end"'), run1.from, 600);
if (line1 !== expected1) fail(`the first race differs from the desktop's:\n  web:     ${line1}\n  desktop: ${expected1}`);
await waitFor('the saves stored', 'window.grStatus === 0 && window.grSaved > 0', 60);
await sleep(500);

// 2. After a reload: the next level with the first race's money (the desktop's second race), a
// portrait screenshot of the race, and the frame rate and GL calls of a real level.
const run2 = await openAndStart('?seed=7&races=1&autoplay=1');
figures.reload_level_frame_ms = Math.round(run2.firstFrameMs);
await sleep(8000);
const f0 = await evaluate('[window.grFrames, window.grGlCalls, performance.now(), {...window.grGlByName}]');
await sleep(5000);
const f1 = await evaluate('[window.grFrames, window.grGlCalls, performance.now(), {...window.grGlByName}]');
const frames = Math.max(1, f1[0] - f0[0]);
figures.gl_calls_by_name = Object.fromEntries(Object.entries(f1[3])
  .map(([n, c]) => [n, Math.round((c - (f0[3][n] || 0)) / frames)])
  .sort((a, b) => b[1] - a[1]).slice(0, 8));
figures.level2_fps = +((f1[0] - f0[0]) / ((f1[2] - f0[2]) / 1000)).toFixed(1);
figures.gl_calls_per_frame = Math.round((f1[1] - f0[1]) / Math.max(1, f1[0] - f0[0]));
await screenshot(`${outDir}/race.png`);
const line2 = await waitForLine('second race-end line', (t) => t.includes('"race_end"'), run2.from, 600);
if (line2 !== expected2) fail(`the race after the reload differs from the desktop's second race:\n  web:     ${line2}\n  desktop: ${expected2}`);
await waitFor('the saves stored', 'window.grStatus === 0 && window.grSaved > 0', 60);
await sleep(500);

// 3. A person's touch: tap to start, then a touch held and moved on the screen starts the race.
const run3 = await openAndStart('');
// The level comes in under a black fade timed in game seconds: on a slow software renderer a
// fixed wait can catch it half-dark, so also wait for enough frames (each at least 1/60 s).
await sleep(1500);
await waitFor('the level shown after its fade', 'window.grFrames >= 120', 60);
await screenshot(`${outDir}/before-touch.png`);
await touch('touchStart', 195, 600);
// A gentle weave (40 px is nearly the joystick's full reach and rode the rider into the rail),
// pictured while the rider is still short of the level's first obstacles: how far it has got
// depends on the browser's frame times.
for (let i = 0; i < 20; ++i) { await sleep(100); await touch('touchMove', 195 + 12 * Math.sin(i / 5), 600); }
await sleep(500);
await screenshot(`${outDir}/touch.png`);
await touch('touchEnd', 195, 600);
const framesAfterTouch = await evaluate('window.grFrames');
if (!(framesAfterTouch > 30)) fail('the game did not run after the touch');

// 4. Damaged stored saves: every save file overwritten with garbage and stored, then a reload.
const damaged = await evaluate(`(async () => {
  const files = [];
  const walk = (dir) => { for (const n of FS.readdir(dir)) { if (n === '.' || n === '..') continue;
    const p = dir + '/' + n; if (FS.isDir(FS.stat(p).mode)) walk(p); else if (p.endsWith('.save')) files.push(p); } };
  walk('/data');
  for (const p of files) FS.writeFile(p, 'not a save file \\u0000\\u00ff garbage');
  await new Promise((r, j) => FS.syncfs(false, (e) => e ? j(e) : r()));
  return files;
})()`);
if (!damaged.length) fail('no stored save files were found to damage');
// On a 3x screen, which also shows that the game renders at no more than 2 pixels per CSS pixel.
await send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
const run4 = await openAndStart('');
await sleep(3000);
const scale = await evaluate("(() => { const c = document.getElementById('canvas'); return [c.width, c.clientWidth, c.height, c.clientHeight]; })()");
if (scale[0] !== 2 * scale[1] || scale[2] !== 2 * scale[3]) fail(`on a 3x screen the game renders at ${scale[0]}x${scale[2]} for ${scale[1]}x${scale[3]} CSS pixels, not twice that`);
const errors = consoleLines.slice(run4.from).filter((l) => l.type === 'error').map((l) => l.text);
for (const p of damaged) {
  const name = p.split('/').pop();
  if (!errors.some((e) => e.includes(name))) fail(`no error names the damaged ${name} (errors: ${errors.join(' | ')})`);
}
const aside = await evaluate(`(() => { const out = []; const walk = (dir) => { for (const n of FS.readdir(dir)) {
  if (n === '.' || n === '..') continue; const p = dir + '/' + n; if (FS.isDir(FS.stat(p).mode)) walk(p); else out.push(p); } };
  walk('/data'); return out; })()`);
for (const p of damaged) {
  if (!aside.some((q) => q.startsWith(p + '.') && q.endsWith('.corrupt'))) fail(`${p} was not set aside (files: ${aside.join(' ')})`);
}
const stillRunning = await evaluate('window.grStatus === undefined && window.grFrames > 10');
if (!stillRunning) fail('the game stopped on the damaged saves');
figures.damaged_saves_set_aside = damaged.length;

// 5. A browser without WebGL 2 gets a message, not a broken page.
const { identifier } = await send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...a) { return kind === 'webgl2' ? null : get.call(this, kind, ...a); };
})();` });
await send('Page.navigate', { url });
await waitFor('the message without WebGL 2', "/needs WebGL 2/.test(document.getElementById('status').textContent) && document.getElementById('start').hidden", 30);
await send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
keepConsole();
console.log(JSON.stringify({ event: 'web_smoke', ...figures }));
process.exit(0);
