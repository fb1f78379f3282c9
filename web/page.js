// The page around the game: loading progress; the canvas scaled by whole multiples of its
// 320 × 240 pixels; the full-screen button; sound from the player's first key or click; the
// player's folders (save_files/, edit_files/) kept in the browser's storage (IndexedDB) and
// written back after every save; clear messages when the browser cannot run the game or keep
// its files.
//
// Test hook: index.html?replay=FILE[&floor=N][&frames=N] plays FILE (a replay, on this site) as
// the input, frame-locked, from the program's start or from floor N's start, and holds the game
// still after `frames` frames. window.horotamu gives the
// game's state to a test driver.
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const message = document.getElementById('message');
  const statusLine = document.getElementById('status');
  const meter = document.getElementById('meter');
  const soundHint = document.getElementById('sound-hint');
  const fullScreenButton = document.getElementById('fullscreen');
  const folders = ['/save_files', '/edit_files'];

  function say(text, isError) {
    message.textContent = text;
    message.hidden = !text;
    message.className = isError ? 'error' : '';
  }
  function setStatus(text) {
    statusLine.textContent = text;
  }

  // --- The picture: the largest whole multiple of 320 × 240 device pixels that fits.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(stage.clientWidth * ratio / 320, stage.clientHeight * ratio / 240)));
    canvas.style.width = (320 * scale / ratio) + 'px';
    canvas.style.height = (240 * scale / ratio) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  if (!stage.requestFullscreen) {
    fullScreenButton.hidden = true;
  }
  fullScreenButton.addEventListener('click', function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stage.requestFullscreen().catch(function (e) { say('Full screen was refused: ' + e.message, false); });
    }
    fullScreenButton.blur();   // keys go to the game, not to the button
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    setStatus('');
    meter.hidden = true;
    say('This browser cannot run WebAssembly, which the game needs. ' +
        'Please open the page in a current Firefox, Chrome, Edge or Safari with WebAssembly allowed.', true);
    return;
  }

  // --- The test hook's replay: only a file of this site.
  const params = new URLSearchParams(location.search);
  let replayUrl = null;
  if (params.has('replay')) {
    const url = new URL(params.get('replay'), location.href);
    if (url.origin !== location.origin) {
      say('The replay must be a file of this site: ' + url.href, true);
    } else {
      replayUrl = url.href;
    }
  }
  const args = [];
  if (replayUrl) {
    args.push('--replay', '/hook/replay.txt');
    for (const name of ['floor', 'frames']) {
      const value = params.get(name);
      if (value !== null && /^[0-9]{1,6}$/.test(value)) args.push('--' + name, value);
    }
  }

  // --- The player's folders in IndexedDB.
  const storage = { available: true, syncing: false, again: false, syncs: 0, failures: 0, lastError: '' };
  function storageFailed(why) {
    storage.failures++;
    storage.lastError = why;
    if (Module.calledRun) Module.ccall('horotamu_storage_failed', null, ['string'], [why]);
  }
  // Writes the folders back to IndexedDB; one write at a time, and one more if a save came in
  // meanwhile.
  function sync() {
    if (!storage.available) return;
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    FS.syncfs(false, function (err) {
      storage.syncing = false;
      if (err) {
        storageFailed(String(err && err.message ? err.message : err));
      } else {
        storage.syncs++;
      }
      if (storage.again) {
        storage.again = false;
        sync();
      }
    });
  }
  function idle() {
    return new Promise(function (resolve) {
      (function wait() {
        if (!storage.syncing && !storage.again) resolve(storage.syncs);
        else setTimeout(wait, 10);
      })();
    });
  }

  function mountFolders() {
    for (const folder of folders) {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    }
    // Every file the game saves is written whole to a temporary file and renamed over the old
    // one: each rename into the folders is a save to write back.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      rename.call(FS, from, to);
      if (folders.some(function (f) { return to.startsWith(f + '/'); })) sync();
    };
    if (!window.indexedDB) {
      storage.available = false;
      say('This browser keeps no files for the page (IndexedDB is unavailable): you can play, but your ' +
          'progress, settings and floors will be lost when the page is closed.', true);
      return;
    }
    addRunDependency('storage');
    FS.syncfs(true, function (err) {
      if (err) {
        storage.available = false;
        say('This browser does not let the page keep files (IndexedDB: ' + (err.message || err) + '): you can ' +
            'play, but your progress, settings and floors will be lost when the page is closed.', true);
      }
      removeRunDependency('storage');
    });
  }

  function fetchReplay() {
    if (!replayUrl) return;
    addRunDependency('replay');
    fetch(replayUrl).then(function (response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.text();
    }).then(function (text) {
      FS.mkdirTree('/hook');
      FS.writeFile('/hook/replay.txt', text);
      removeRunDependency('replay');
    }).catch(function (e) {
      say('The replay could not be read: ' + e.message, true);
      removeRunDependency('replay');
    });
  }

  // --- Sound: browsers start it only from a key or a click.
  let soundAsked = false;
  function startSound() {
    if (soundAsked || !Module.calledRun) return;
    soundAsked = true;
    soundHint.hidden = true;
    Module._horotamu_start_sound();
  }
  window.addEventListener('keydown', function (e) {
    // The game's keys do not scroll the page or move the focus.
    if (['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Tab'].includes(e.code) &&
        !(e.target instanceof HTMLButtonElement)) {
      e.preventDefault();
    }
    startSound();
  }, true);
  window.addEventListener('pointerdown', startSound, true);

  // What quitting writes on the desktop is written when the page is hidden or left.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module._horotamu_page_hidden();
  });
  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module._horotamu_page_hidden();
  });

  // --- The game.
  let shownAt = 0;
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountFolders, fetchReplay],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the game files arrive.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        meter.value = Number(m[1]) / Number(m[2]);
        setStatus('Loading the game files: ' + Math.round(100 * meter.value) + '%');
      } else if (text) {
        setStatus(text);
      }
    },
    onRuntimeInitialized: function () {
      meter.hidden = true;
      setStatus('');
      soundHint.hidden = false;
      shownAt = performance.now();
    },
    showGameMessage: function (caption, text) { say(caption + ': ' + text, true); },
    gameStopped: function () {
      say('The game cannot go on: the screen says why. Reload the page to start again.', true);
    },
    onAbort: function (what) {
      say('The game stopped: ' + what + '. Reload the page to start again.', true);
    },
  };

  window.horotamu = {
    storage: storage,
    idle: idle,
    sync: sync,
    startedAt: function () { return shownAt; },
    status: function () { return JSON.parse(Module.UTF8ToString(Module._horotamu_status())); },
    // The newest picture as 320 × 240 RGBA bytes.
    picture: function () {
      const at = Module._horotamu_picture();
      if (!at) return null;
      const argb = new Uint32Array(Module.HEAPU8.buffer, at, 320 * 240);
      const rgba = new Uint8Array(320 * 240 * 4);
      for (let i = 0; i < argb.length; i++) {
        const p = argb[i];
        rgba[4 * i] = (p >>> 16) & 255;
        rgba[4 * i + 1] = (p >>> 8) & 255;
        rgba[4 * i + 2] = p & 255;
        rgba[4 * i + 3] = 255;
      }
      return rgba;
    },
  };

  const script = document.createElement('script');
  script.src = 'horotamu.js';
  script.onerror = function () { say('The game could not be downloaded. Reload the page to try again.', true); };
  document.body.appendChild(script);
})();
