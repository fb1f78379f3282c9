// Plays the web build in the system's headless chromium, the way a player's browser runs it:
//   node browser_test.mjs <site url> <work folder>
// The site (served by browser_test.sh) holds the game and a test/ folder with the replays, the
// title's golden picture and the desktop's figures (desktop.json). Checks, each on the real page:
//   1. the title, as the desktop draws it (its golden picture, pixel for pixel);
//   2. floor 1 cleared by its replay through the page's replay hook, on the frame the desktop
//      clears it;
//   3. after a reload the game has kept the cleared floor (its first key starts the sound, and
//      Escape saves and starts it again in the page), and the floor list it draws is the
//      desktop's for the same saved progress;
//   4. a user floor made and saved in the editor is still there after a reload, byte for byte
//      the file the desktop saves from the same input;
//   5. a save the browser refuses to store is told on the screen, and the game goes on; a
//      browser without WebAssembly, or that keeps no files, is told so;
//   6. nothing was written to the browser's console as an error, and no page error was thrown.
// Then prints the figures: page open to title, CPU per frame of the main thread while floor 1
// plays, frames presented per second.
import { chromium } from 'playwright-core';
import { existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';

const [siteUrl, work] = process.argv.slice(2);
if (!siteUrl || !work) {
  console.error('usage: node browser_test.mjs <site url> <work folder>');
  process.exit(2);
}
mkdirSync(work, { recursive: true });
const desktop = JSON.parse(readFileSync(`${work}/site/test/desktop.json`, 'utf8'));

const executablePath = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find(existsSync);
const browser = await chromium.launch({
  executablePath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
});
const problems = [];
// A page of a new browser profile (empty storage and cache), watched for errors.
async function newPage() {
  const context = await browser.newContext({ viewport: { width: 960, height: 800 } });
  const p = await context.newPage();
  p.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  p.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  p.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  return p;
}
let page = await newPage();

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok    ${what}`);
  } else {
    failed++;
    console.log(`FAIL  ${what}${detail ? `: ${detail}` : ''}`);
  }
}

async function open(query) {
  await page.goto(`${siteUrl}/index.html${query}`);
  await page.waitForFunction(() => window.Module && window.Module.calledRun, null, { timeout: 60000 });
}
const status = () => page.evaluate(() => window.horotamu.status());
async function waitFor(what, test, timeout = 60000) {
  const until = Date.now() + timeout;
  let s;
  while (Date.now() < until) {
    s = await status();
    if (test(s)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
}
const storageIdle = () => page.evaluate(() => window.horotamu.idle());

// The page's picture against a PNG of the site's test folder: the count of differing pixels.
function differingPixels(png) {
  return page.evaluate(async (url) => {
    const blob = await (await fetch(url)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const got = window.horotamu.picture();
    if (!got || bitmap.width !== 320 || bitmap.height !== 240) return -1;
    let differ = 0;
    for (let i = 0; i < got.length; i += 4)
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) differ++;
    return differ;
  }, `test/${png}`);
}

async function run() {
  // 1. The title, fresh, frame-locked to the frame of the golden picture.
  await open('?replay=test/title.replay&frames=15');
  await waitFor('the title', (s) => s.replayFrame >= 15);
  const titleDiffer = await differingPixels('title.png');
  check(titleDiffer === 0, 'the title is the desktop\'s title picture', `${titleDiffer} pixels differ`);
  await page.screenshot({ path: `${work}/title.png` });

  // 2. Floor 1 by its replay, on the frame the desktop clears it.
  await open('?replay=test/000.replay&floor=0');
  const played = await waitFor('floor 1 cleared', (s) => s.clearedAt >= 0 || s.caughtAt >= 0 ||
                                s.replayFrame > desktop.floorFrames + 120, 120000);
  check(played.clearedAt === desktop.floorClearedAt, 'floor 1 is cleared by its replay on the desktop\'s frame',
        `cleared at ${played.clearedAt}, caught at ${played.caughtAt}, desktop ${desktop.floorClearedAt}`);
  await waitFor('the progress saved', (s) => s.floorsCleared === 1);
  await storageIdle();
  await page.screenshot({ path: `${work}/floor1.png` });

  // 3. After a reload: the cleared floor is kept, and the floor list shows it as the desktop does.
  await open('');
  const reloaded = await waitFor('the title after a reload', (s) => s.scene === 30);
  check(reloaded.floorsCleared === 1, 'after a reload one floor is cleared', JSON.stringify(reloaded));
  // The player's first key starts the sound (the browser allows it from then on) and plays.
  const hintBefore = await page.evaluate(() => !document.getElementById('sound-hint').hidden);
  await page.keyboard.press('z');
  await page.waitForTimeout(300);
  const sound = await page.evaluate(() => ({
    hint: !document.getElementById('sound-hint').hidden,
    audio: window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : 'none',
  }));
  check(hintBefore && !sound.hint && sound.audio === 'running', 'the first key starts the sound',
        `hint shown before ${hintBefore}, after ${sound.hint}; audio ${sound.audio}`);
  // Escape ends the game as on the desktop (the settings are written) and, a page having no
  // window to close, starts it again at its title; the page stays.
  const syncsBefore = await page.evaluate(() => window.horotamu.storage.syncs);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  const restarted = await waitFor('the title again', (s) => s.scene === 30);
  await storageIdle();
  const escaped = await page.evaluate(() => ({
    syncs: window.horotamu.storage.syncs,
    config: FS.analyzePath('/save_files/config.dat').exists,
    url: location.href,
  }));
  check(escaped.syncs > syncsBefore && escaped.config && restarted.floorsCleared === 1 &&
        escaped.url.endsWith('/index.html'), 'Escape saves and starts the game again in the page',
        JSON.stringify({ syncsBefore, ...escaped, restarted }));
  const saved = await page.evaluate(() => Array.from(FS.readFile('/save_files/save.dat')));
  writeFileSync(`${work}/save.dat`, Buffer.from(saved));
  await open(`?replay=test/floor_list.replay&frames=${desktop.floorListFrames}`);
  await waitFor('the floor list', (s) => s.replayFrame >= desktop.floorListFrames);
  const listDiffer = await differingPixels('floor_list.png');
  check(listDiffer === 0, 'the floor list shows the cleared floor as the desktop does', `${listDiffer} pixels differ`);
  await page.screenshot({ path: `${work}/floor_list.png` });

  // 4. A user floor saved in the editor, kept over a reload. The player has met every kind (the
  //    title then offers the user floors): save.dat with each kind's byte (102..124) and the
  //    all-kinds word (128) set, as the game writes it.
  const everyKind = Buffer.from(saved);
  everyKind.fill(1, 102, 125);
  everyKind.writeInt32LE(1, 128);
  await page.evaluate((bytes) => {
    FS.writeFile('/save_files/save.dat', new Uint8Array(bytes));
    window.horotamu.sync();
  }, Array.from(everyKind));
  await storageIdle();
  await open('?replay=test/editor_save.replay');
  await waitFor('the user floor saved', (s) => s.userFloors.includes(1) && s.replayFrame >= desktop.editorFrames);
  await storageIdle();
  await open('');
  const afterEdit = await waitFor('the title after a reload', (s) => s.scene === 30);
  check(afterEdit.userFloors.length === 1 && afterEdit.userFloors[0] === 1,
        'after a reload the user floor saved in the editor is there', JSON.stringify(afterEdit));
  const map = await page.evaluate(() => Array.from(FS.readFile('/edit_files/map_01.dat')));
  const desktopMap = readFileSync(`${work}/site/test/map_01.dat`);
  check(Buffer.from(map).equals(desktopMap), 'the saved user floor is the desktop\'s file, byte for byte',
        `${map.length} bytes, desktop ${desktopMap.length}`);

  // 5. The browser refuses to store a save (its storage is full): the player is told on the
  //    screen, as a failed save is on the desktop, and the game goes on.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = function () {
      throw new DOMException('the storage is full', 'QuotaExceededError');
    };
    window.Module._horotamu_page_hidden();   // what leaving the page writes
  });
  await storageIdle();
  const refused = await waitFor('the notice', (s) => s.notice !== '', 10000).catch((e) => ({ notice: e.message }));
  check(/^Could not save to the browser's storage:\n.*storage is full/.test(refused.notice),
        'a save the browser refuses is told on the screen', JSON.stringify(refused.notice));
  const goingOn = await status();
  await page.waitForTimeout(300);
  check((await status()).frames > goingOn.frames, 'the game goes on after a refused save');

  // A browser without WebAssembly, and one that keeps no files: each is told so plainly, and
  //    the second still plays.
  for (const [hide, expect, plays] of [['WebAssembly', /cannot run WebAssembly/, false],
                                       ['indexedDB', /keeps no files for the page/, true]]) {
    const bare = await newPage();
    await bare.addInitScript((name) => { delete window[name]; }, hide);
    await bare.goto(`${siteUrl}/index.html`);
    await bare.waitForTimeout(plays ? 4000 : 1000);
    const shown = await bare.evaluate(() => document.getElementById('message').textContent);
    const running = await bare.evaluate(() => !!(window.Module && window.Module.calledRun &&
                                                  window.horotamu.status().frames > 0));
    check(expect.test(shown) && running === plays, `without ${hide} the page says so`,
          JSON.stringify({ shown, running }));
    await bare.context().close();
  }

  // 6. Figures, in a new profile: the page opened to its title with nothing cached, then floor 1
  //    played for the main thread's CPU and the frames presented.
  const figures = {};
  page = await newPage();
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const opened = Date.now();
  await page.goto(`${siteUrl}/index.html`);
  await page.waitForFunction(() => window.Module && window.Module.titleShownAt, null, { timeout: 60000 });
  figures.openToTitleMs = Math.round(await page.evaluate(() => window.Module.titleShownAt));
  figures.openToTitleWallMs = Date.now() - opened;
  await open('?replay=test/000.replay&floor=0');
  await waitFor('floor 1 under way', (s) => s.replayFrame >= 150);
  const metric = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const before = await metric();
  const s0 = await status();
  const t0 = Date.now();
  await page.waitForTimeout(5000);
  const after = await metric();
  const s1 = await status();
  const seconds = (Date.now() - t0) / 1000;
  const frames = s1.frames - s0.frames;
  figures.gameFramesPerSecond = +(frames / seconds).toFixed(1);
  figures.presentedPerSecond = +((s1.presented - s0.presented) / seconds).toFixed(1);
  figures.mainThreadCpuMsPerFrame = +((after.TaskDuration - before.TaskDuration) * 1000 / frames).toFixed(3);
  figures.scriptMsPerFrame = +((after.ScriptDuration - before.ScriptDuration) * 1000 / frames).toFixed(3);
  console.log(`figures ${JSON.stringify(figures)}`);
  writeFileSync(`${work}/figures.json`, JSON.stringify(figures, null, 2) + '\n');
}

try {
  await run();
} catch (e) {
  check(false, 'the browser run', e.message);
}
check(problems.length === 0, 'no errors in the browser console', problems.join('; '));
await browser.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
