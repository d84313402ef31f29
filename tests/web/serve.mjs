// SPDX-License-Identifier: MIT
// The page's server as `make serve-web` runs it (scripts/serve-web), on a
// free port of this machine; resolves to its address once it listens.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');

// The deployable page that `make web` leaves in build-web/site/.
export function webBuild() {
  return path.join(process.env.NUBRO_WEB_BUILD || path.join(sourceDir, 'build-web'), 'site');
}

export function startServer(directory = webBuild()) {
  const server = spawn('python3', [path.join(sourceDir, 'scripts/serve-web'), '--port', '0', directory],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '', err = '';
    const timer = setTimeout(() => reject(new Error('serve-web did not start: ' + err)), 15000);
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) {
        clearTimeout(timer);
        resolve({ address: found[0], stop: () => server.kill() });
      }
    });
    server.stderr.on('data', (chunk) => { err += chunk; });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error('serve-web ended with ' + code + ': ' + err));
    });
  });
}
