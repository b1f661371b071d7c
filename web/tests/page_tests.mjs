// The web page in Debian's chromium, headless, as a person uses it: the page is served on
// 127.0.0.1, and its canvas and output box are compared with what velmora-render gives for the
// same settings file.
//
//   node page_tests.mjs --page DIR --render VELMORA_RENDER --chromium CHROMIUM --out DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';

const { values: given } = parseArgs({
  options: {
    page: { type: 'string' },
    render: { type: 'string' },
    chromium: { type: 'string' },
    out: { type: 'string' },
  },
});
const options = Object.fromEntries(Object.entries(given).map(([k, v]) => [k, path.resolve(v)]));

const WIDTH = 320;
const HEIGHT = 200;
const CELL = 8;  // the report's text cells are 8 x 8 pixels
const WAIT_MS = 15000;
const HIT_ANY_KEY = '\r\nHit any key to return to system';

// Settings files served beside the page, and given to velmora-render.
const SETTINGS = {
  'paused.txt': 'PAUSED=YES\r\n',
  'paused-rotating.txt': 'PAUSED=YES\r\nRC=YES\r\nX=100\r\nY=60\r\n',
  'paused-typed.txt': 'PAUSED=YES\r\nBL=NO\r\nRADIUS=40\r\n',
  'draw-overflow.txt': 'X=3E9\r\n',
  'reader-overflow.txt': 'X=1E39\r\n',
};

const outDir = options.out;
const fixtures = path.join(outDir, 'settings');
let server;
let baseUrl;
let browser;
const consoleProblems = [];

// What velmora-render shows and writes for a settings file after one frame; `file` is absolute or
// one of the fixtures.
let renders = 0;
function render(file) {
  const raw = path.join(outDir, `render-${++renders}.raw`);
  const text = execFileSync(options.render, ['--frames', '1', '--raw', raw, '--', file],
                            { cwd: fixtures, encoding: 'latin1' });
  return { rgba: rawToRgba(fs.readFileSync(raw)), text };
}

// The raw screen (attributes, then 6-bit palette) with its palette applied, as canvas bytes.
function rawToRgba(raw) {
  const pixels = WIDTH * HEIGHT;
  const level = (v) => Math.floor((v * 255 + 31) / 63);
  const rgba = Buffer.alloc(pixels * 4);
  for (let i = 0; i < pixels; ++i) {
    const p = pixels + raw[i] * 3;
    rgba.set([level(raw[p]), level(raw[p + 1]), level(raw[p + 2]), 255], i * 4);
  }
  return rgba;
}

function blackRgba() {
  const rgba = Buffer.alloc(WIDTH * HEIGHT * 4);
  for (let i = 3; i < rgba.length; i += 4) rgba[i] = 255;
  return rgba;
}

// The rows in which two pictures differ.
function differingRows(a, b) {
  const rows = new Set();
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) rows.add(Math.floor(i / (WIDTH * 4)));
  }
  return [...rows].sort((x, y) => x - y);
}

function describeRows(rows) {
  return rows.length === 0 ? 'no rows' : `${rows.length} rows, ${rows[0]}...${rows.at(-1)}`;
}

function contentType(file) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm' };
  return types[path.extname(file)] || 'text/plain';
}

// Serves the page's folder and, beside it, the settings files.
function serve() {
  return new Promise((resolve) => {
    const s = http.createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1));
      const file = [path.join(options.page, name || 'index.html'), path.join(fixtures, name)]
          .find((f) => fs.existsSync(f) && fs.statSync(f).isFile());
      if (!file) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': contentType(file) });
      response.end(fs.readFileSync(file));
    });
    s.listen(0, '127.0.0.1', () => resolve(s));
  });
}

async function openPage(query = '') {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      consoleProblems.push(`${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => consoleProblems.push(`page error: ${error.message}`));
  await page.goto(`${baseUrl}/${query}`);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  return page;
}

async function canvas(page) {
  const base64 = await page.evaluate(() => {
    // Read from a copy, so that the page's own canvas is not told to prepare for readbacks.
    const c = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = c.width;
    copy.height = c.height;
    const context = copy.getContext('2d', { willReadFrequently: true });
    context.drawImage(c, 0, 0);
    const data = context.getImageData(0, 0, c.width, c.height).data;
    let bytes = '';
    for (let i = 0; i < data.length; ++i) bytes += String.fromCharCode(data[i]);
    return btoa(bytes);
  });
  return Buffer.from(base64, 'base64');
}

// Waits until the canvas shows a picture; on a time-out, says how far it was from it.
async function waitForCanvas(page, expected, what) {
  const deadline = Date.now() + WAIT_MS;
  let shown;
  do {
    shown = await canvas(page);
    if (shown.equals(expected)) return;
    await page.waitForTimeout(50);
  } while (Date.now() < deadline);
  const rows = describeRows(differingRows(shown, expected));
  assert.fail(`${what}: the canvas still differs in ${rows}`);
}

async function waitForMovement(page, from) {
  const deadline = Date.now() + WAIT_MS;
  while (Date.now() < deadline) {
    const now = await canvas(page);
    if (!now.equals(from)) return now;
    await page.waitForTimeout(50);
  }
  assert.fail('the picture does not move');
}

// "Hit any key" throws away the keys pressed during its first short pause, so the key is pressed
// again until the program ends, as a person would.
async function pressUntilEnded(page, key) {
  const deadline = Date.now() + WAIT_MS;
  while (Date.now() < deadline) {
    await page.keyboard.press(key);
    if (await page.waitForFunction(() => document.body.dataset.state === 'ended', null,
                                   { timeout: 200 }).catch(() => null)) return;
  }
  assert.fail(`the program does not end on ${key}`);
}

const output = (page) => page.evaluate(() => document.getElementById('output').textContent);
const state = (page) => page.evaluate(() => document.body.dataset.state);
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

before(async () => {
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(fixtures, { recursive: true });
  for (const [name, text] of Object.entries(SETTINGS)) {
    fs.writeFileSync(path.join(fixtures, name), Buffer.from(text, 'latin1'));
  }
  server = await serve();
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: options.chromium,
    args: ['--no-sandbox', '--disable-gpu'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

describe('a paused run', () => {
  test('shows velmora-render\'s first frame; Tab moves and stops it; Space ends; it runs again',
       async () => {
    const expected = render('paused.txt');
    const page = await openPage('?settings=paused.txt');
    await waitForCanvas(page, expected.rgba, 'the paused picture');
    await page.screenshot({ path: path.join(outDir, 'paused.png') });
    const focusBefore = await focused(page);

    await page.keyboard.press('Tab');
    const moving = await waitForMovement(page, expected.rgba);
    await waitForMovement(page, moving);
    assert.equal(await focused(page), focusBefore, 'Tab moved the focus');
    await page.screenshot({ path: path.join(outDir, 'running.png') });

    await page.keyboard.press('Tab');
    await page.waitForTimeout(200);
    const stopped = await canvas(page);
    await page.waitForTimeout(300);
    assert.ok((await canvas(page)).equals(stopped), 'the picture moves after a second Tab');

    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.body.dataset.state === 'ended');
    assert.ok((await canvas(page)).equals(blackRgba()), 'the canvas is not cleared');
    assert.equal(await output(page), '');
    await page.click('#run-again');
    await waitForCanvas(page, expected.rgba, 'the paused picture of the second run');
    await page.close();
  });
});

describe('settings', () => {
  const cases = [
    {
      name: 'named in the address, in a folder beside the page',
      file: path.join(options.page, 'examples', 'paused.txt'),
      query: '?settings=examples/paused.txt',
    },
    {
      name: 'typed into the box, each line ending in CR LF',
      file: 'paused-typed.txt',
      give: (page) => page.fill('#settings-text', 'PAUSED=YES\nBL=NO\nRADIUS=40')
          .then(() => page.click('#run-typed')),
    },
    {
      name: 'opened from the disk, bytes unchanged',
      file: 'paused-rotating.txt',
      give: (page) => page.setInputFiles('#settings-file',
                                         path.join(fixtures, 'paused-rotating.txt')),
    },
  ];
  for (const c of cases) {
    test(`${c.name}: the program runs with them`, async () => {
      const expected = render(c.file);
      const page = await openPage(c.query);
      if (c.give) await c.give(page);  // the settings change: the program starts afresh
      await waitForCanvas(page, expected.rgba, c.file);
      assert.equal(await state(page), 'running');
      await page.close();
    });
  }
});

describe('a failure report', () => {
  test('of a drawing operation is drawn on the canvas and written to the output box',
       async () => {
    const expected = render('draw-overflow.txt');
    assert.match(expected.text, /^\r\nOverflow in line 0 of module VELMORA {2}at address /);
    const page = await openPage('?settings=draw-overflow.txt');
    await page.waitForFunction((text) => document.getElementById('output').textContent === text,
                               expected.text + HIT_ANY_KEY, { timeout: WAIT_MS });
    await page.waitForTimeout(100);
    // The canvas shows what velmora-render shows, the report included, and below it the line
    // "Hit any key", which velmora-render, with nobody at its keyboard, never writes.
    const rows = differingRows(await canvas(page), expected.rgba);
    assert.ok(rows.length > 0, 'no "Hit any key" line on the canvas');
    const cellRow = Math.floor(rows[0] / CELL);
    assert.ok(rows.every((row) => Math.floor(row / CELL) === cellRow),
              `the canvas differs in ${describeRows(rows)}`);
    await page.screenshot({ path: path.join(outDir, 'report.png') });

    await pressUntilEnded(page, 'a');
    assert.equal(await output(page), expected.text + HIT_ANY_KEY + '\r\n');
    assert.ok((await canvas(page)).equals(blackRgba()), 'the canvas is not cleared');
    await page.close();
  });

  test('of the settings reader, before the mode is entered, goes to the output box only',
       async () => {
    const expected = render('reader-overflow.txt');
    assert.match(expected.text, /^\r\nOverflow in line 0 /);
    const page = await openPage('?settings=reader-overflow.txt');
    await page.waitForFunction((text) => document.getElementById('output').textContent === text,
                               expected.text + HIT_ANY_KEY, { timeout: WAIT_MS });
    assert.ok((await canvas(page)).equals(blackRgba()), 'the canvas shows something');
    await pressUntilEnded(page, 'Enter');
    assert.equal(await output(page), expected.text + HIT_ANY_KEY + '\r\n');
    await page.close();
  });
});

test('the page makes no console errors or warnings', () => {
  assert.deepEqual(consoleProblems, []);
});
