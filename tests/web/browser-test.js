// The browser build end to end: taxi-server serves the page, Debian's chromium (headless,
// software WebGL) plays it from a fresh store. Exits 77 (skipped) when the web build or the
// driver is missing.   node browser-test.js TAXI_SERVER WEB_DIR SOURCE_DIR
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [serverBinary, webDir, sourceDir] = process.argv.slice(2);
const SKIP = 77;
const chromium = '/usr/bin/chromium';

function skip(why) {
  console.log('SKIPPED: ' + why);
  process.exit(SKIP);
}
if (!fs.existsSync(path.join(webDir, 'taxi.wasm'))) skip('no browser build in ' + webDir + ': run make web');
if (!fs.existsSync(chromium)) skip('no ' + chromium + ': run scripts/install-deps --web');
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  skip('no puppeteer-core: run make web (npm ci in tests/web)');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  if (!ok) failures++;
}

// Polls `probe` until it returns something truthy; a step that never gets there fails the test
// with `what` after `limitMs` rather than hanging the suite.
async function waitFor(what, limitMs, probe) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error('gave up waiting for ' + what);
    await sleep(250);
  }
}

// The game state as --dump-state writes it, read from the page's file system.
function dumpState(page) {
  return page.evaluate(() => {
    if (typeof Module === 'undefined' || !Module.calledRun) return null;
    if (!Module.ccall('taxi_web_dump_state', 'boolean', ['string'], ['/state.json'])) return null;
    return JSON.parse(new TextDecoder().decode(Module.FS.readFile('/state.json')));
  }).catch(() => null);
}

function inScene(page, scene) {
  return async () => {
    const state = await dumpState(page);
    return state && state.scene === scene && state;
  };
}

// How many colours the picture has (in steps of 8 per channel) and the share of its commonest:
// a blank canvas is one colour.
async function colours(page, file) {
  return page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    let most = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3);
      const count = (counts.get(key) || 0) + 1;
      counts.set(key, count);
      most = Math.max(most, count);
    }
    return {count: counts.size, commonest: most / (pixels.length / 4)};
  }, fs.readFileSync(file).toString('base64'));
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'taxi-web-'));
  const portFile = path.join(work, 'port');
  const server = spawn(serverBinary, ['--port', '0', '--port-file', portFile, '--db',
    path.join(work, 'scores.sqlite'), '--config',
    path.join(sourceDir, 'assets/server/taxi-server.json'), '--web', webDir],
  {stdio: ['ignore', 'ignore', fs.openSync(path.join(work, 'server.log'), 'w')]});
  let browser;
  try {
    const port = await waitFor('taxi-server', 10000,
        () => fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8').trim());
    const base = 'http://127.0.0.1:' + port + '/';
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required', '--window-size=1280,720'];
    // Chromium's sandbox refuses to run as root; any other user keeps it.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
      userDataDir: path.join(work, 'profile')});
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720, hasTouch: true});
    page.on('pageerror', (error) => console.log('page error: ' + error.message));

    // A fresh store: the autopilot answers the start-up screens and reaches the main menu,
    // then goes on through the garage into a round.
    await page.goto(base + '?autopilot&seed=1&dt=0.05');
    const menu = await waitFor('the main menu', 120000, inScene(page, 'Scene_MainMenu'));
    check(menu.highScore === 0, 'the main menu of a fresh store (best score 0)');
    await waitFor('the round', 120000, inScene(page, 'Scene_Game'));
    const played = await waitFor('a delivered fare', 300000, async () => {
      const state = await dumpState(page);
      return state && state.scene === 'Scene_Game' && state.totalDelivery >= 1 && state;
    });
    // Kept beside the build for a look afterwards.
    const city = path.join(path.dirname(webDir), 'browser-test-city.png');
    await page.screenshot({path: city});
    const seen = await colours(page, city);
    check(seen.count >= 64 && seen.commonest < 0.8,
        'the round shows the city, not a blank canvas (' + seen.count + ' colours, the ' +
        'commonest on ' + Math.round(seen.commonest * 100) + ' %; ' + city + ')');
    const money = played.currentMoney;
    check(money > 1000, 'the fares paid: $' + money);
    // The round ends with its score saved as the best one.
    const best = await waitFor('the end of the round', 400000, async () => {
      const state = await dumpState(page);
      return state && state.highScore > 0 && state;
    });

    // Posted from the page by touch and keys, read back with curl. Each page is left once
    // its last change has had the second it takes to reach IndexedDB.
    await sleep(1500);
    await page.goto(base + '?scene=Scene_SubmitScore');
    await waitFor('the score form', 60000, inScene(page, 'Scene_SubmitScore'));
    await sleep(1000);
    await page.touchscreen.tap(760, 300);  // the name field
    await sleep(500);
    await page.keyboard.type('WebDriver');
    await sleep(500);
    await page.touchscreen.tap(640, 590);  // SUBMIT
    const ranking = await waitFor('the score in the ranking', 60000, () => {
      const text = execFileSync('curl', ['-s', '-d', 'gameid=1093', base + 'games/getscore.aspx'],
          {encoding: 'utf8'});
      return text.includes('WebDriver') && text;
    }).catch(() => '');
    check(ranking.includes('WebDriver') && ranking.includes(String(best.highScore)),
        'the posted score (' + best.highScore + ') is in the ranking curl reads');

    // The progress outlives the page: reload and read the money back from IndexedDB.
    const before = await dumpState(page);
    await sleep(1500);
    await page.reload();
    const again = await waitFor('the reloaded page', 60000, async () => {
      const state = await dumpState(page);
      return state && state.frame >= 1 && state;
    });
    check(before && again.currentMoney === before.currentMoney && again.currentMoney > 1000,
        'after a reload the money is still there: $' + again.currentMoney);
  } catch (error) {
    check(false, error.message);
  } finally {
    if (browser) await browser.close();
    server.kill();
    if (failures) console.log('taxi-server said:\n' + fs.readFileSync(path.join(work, 'server.log')));
    fs.rmSync(work, {recursive: true, force: true});
  }
  console.log(failures ? failures + ' check(s) failed' : 'every check passed');
  process.exit(failures ? 1 : 0);
}

main();
