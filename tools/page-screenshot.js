// Takes a screenshot of a page after it has run for a while, in headless
// Chromium driven through its DevTools pipe: the README's pictures of the
// player page and the studio. (Chromium's own --screenshot takes the page
// at its load, or on virtual time, where the studio's storage never
// answers.) Serve build/web from 127.0.0.1 first, then for example:
//   node tools/page-screenshot.js \
//     'http://127.0.0.1:8000/studio.html?play&line=13&text=%3DDocking%20bay%20one.' \
//     docs/studio-page.png 9000
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [url, out, waitMs = '5000', width = '1400', height = '880'] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node tools/page-screenshot.js URL OUT.png [WAIT_MS [WIDTH HEIGHT]]');
  process.exit(2);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'page-screenshot-'));
const chromium = spawn('chromium', ['--headless=new', '--no-sandbox', '--disable-gpu',
  `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--hide-scrollbars',
  '--remote-debugging-pipe', 'about:blank'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
const toChromium = chromium.stdio[3];
const fromChromium = chromium.stdio[4];

let lastId = 0;
const waiting = new Map();
let received = '';
function send(method, params = {}, sessionId = undefined) {
  return new Promise((resolve, reject) => {
    const id = ++lastId;
    waiting.set(id, { resolve, reject });
    toChromium.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
}
fromChromium.on('data', (chunk) => {
  received += chunk.toString();
  for (let end; (end = received.indexOf('\0')) >= 0; received = received.slice(end + 1)) {
    const message = JSON.parse(received.slice(0, end));
    const pending = waiting.get(message.id);
    if (!pending) continue;
    waiting.delete(message.id);
    if (message.error) pending.reject(new Error(`${message.error.message}`));
    else pending.resolve(message.result);
  }
});

// The profile goes once Chromium has let go of it.
function finish(code) {
  chromium.on('exit', () => {
    fs.rmSync(profile, { recursive: true, force: true });
    process.exit(code);
  });
  chromium.kill();
}

(async () => {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  await send('Emulation.setDeviceMetricsOverride',
    { width: Number(width), height: Number(height), deviceScaleFactor: 1, mobile: false }, sessionId);
  await send('Page.navigate', { url }, sessionId);
  await new Promise((resolve) => setTimeout(resolve, Number(waitMs)));
  const shot = await send('Page.captureScreenshot', { format: 'png' }, sessionId);
  fs.writeFileSync(out, Buffer.from(shot.data, 'base64'));
  finish(0);
})().catch((error) => {
  console.error(`page-screenshot: ${error.message}`);
  finish(1);
});
