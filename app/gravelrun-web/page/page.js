// The page around the game: checks that the browser can run it, shows the data package loading,
// mounts the persistent save folder, and starts the game on a tap (which also lets it play sound).
'use strict';
(function () {
  const cover = document.getElementById('cover');
  const bar = document.getElementById('bar');
  const statusLine = document.getElementById('status');
  const startButton = document.getElementById('start');
  const canvas = document.getElementById('canvas');

  function say(text) { statusLine.textContent = text; }
  function stopWith(text) {
    say(text);
    document.getElementById('loading').hidden = true;
    startButton.hidden = true;
    cover.classList.remove('gone');
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    stopWith('This game needs WebGL 2, which this browser does not offer (or has switched off).');
    return;
  }

  // The settings the page passes on: only these, each only in its own form. Nothing from the
  // address reaches a file name.
  const query = new URLSearchParams(location.search);
  const args = [];
  const seed = query.get('seed');
  if (seed !== null && /^[0-9]{1,19}$/.test(seed)) args.push('--seed', seed);
  const races = query.get('races');
  if (races !== null && /^[0-9]{1,4}$/.test(races)) args.push('--races', races);
  const profile = query.get('profile');
  if (profile !== null && /^[A-Za-z0-9_-]{1,32}$/.test(profile)) args.push('--profile', profile);
  if (query.get('autoplay') === '1') args.push('--autoplay');

  // Render at most two device pixels per CSS pixel: a phone's 3x screen would triple the work
  // for little to see.
  const screenRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, 'devicePixelRatio', { get: () => Math.min(2, screenRatio) });

  // No page gestures over the game: no scroll, pinch, double-tap zoom or long-press menu.
  for (const type of ['touchstart', 'touchmove', 'touchend']) {
    document.addEventListener(type, (e) => { if (e.target === canvas || e.touches.length > 1) e.preventDefault(); },
                              { passive: false });
  }
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault());

  // Saves: copied to the browser's storage after every save, one copy at a time.
  let syncing = false;
  let again = false;
  window.grSaved = 0;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('gravelrun: the saves could not be stored: ' + err);
      else window.grSaved++;
      if (again) { again = false; sync(); }
    });
  }

  window.grFrames = 0;
  const Module = {
    canvas: canvas,
    arguments: args,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    preRun: [() => {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('saves');
      FS.syncfs(true, (err) => {
        if (err) console.error('gravelrun: the stored saves could not be read: ' + err);
        removeRunDependency('saves');
      });
    }],
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    },
    onRuntimeInitialized: () => {
      bar.style.width = '100%';
      say('');
      startButton.hidden = false;
    },
    grSync: sync,
    grStarted: () => { window.grStartedAt = performance.now(); },
    grFrame: () => {
      if (window.grFrames++ === 0) window.grFirstFrameAt = performance.now();
    },
    grStopped: (status) => {
      window.grStatus = status;
      if (status !== 0) stopWith('The game stopped. Reload the page to play again.');
    },
  };
  window.Module = Module;

  startButton.addEventListener('click', () => {
    startButton.hidden = true;
    cover.classList.add('gone');
    window.grTapAt = performance.now();
    // Inside the tap, so that the game's sound may start.
    callMain(args);
  });

  function load() {
    const script = document.createElement('script');
    script.src = 'gravelrun.js';
    script.onerror = () => stopWith('The game could not be loaded.');
    document.body.appendChild(script);
  }
  // One game per browser, as one per data folder on the desktop: two would write the same saves.
  // A reload hands the lock over a moment after the new page asks: ask again for a while.
  function lockAndLoad(tries) {
    navigator.locks.request('gravelrun', { ifAvailable: true }, (lock) => {
      if (!lock) {
        if (tries > 0) setTimeout(() => lockAndLoad(tries - 1), 250);
        else stopWith('The game is already open in another tab.');
        return;
      }
      load();
      return new Promise(() => {});  // held while the page is open
    });
  }
  if (navigator.locks) {
    lockAndLoad(12);
  } else {
    load();
  }
})();
