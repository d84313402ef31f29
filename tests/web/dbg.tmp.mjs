import { launch } from './browser.mjs';
import { startServer } from './serve.mjs';
const server = await startServer();
const { context, close } = await launch();
try {
  const page = context.pages()[0] || await context.newPage();
  page.on('console', (m) => { if (!m.text().startsWith('NUBRO')) console.log('console', m.type(), m.text()); });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
  page.on('response', async (r) => console.log(Date.now() % 100000, r.status(), r.url(), r.request().headers()['range'] || '', r.headers()['content-length']));
  await page.goto(server.address);
  await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 60000 });
  console.log(JSON.stringify(await page.evaluate(() => window.nubroTimings)));
} finally { await close(); server.stop(); }
