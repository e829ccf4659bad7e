// A static web server for the page folder, on this machine only, for the
// browser test and for trying the page out:
//   node web/serve.mjs [FOLDER [PORT]]     (default build/web/page, 8080)
// It needs no particular header: the page works from any static host. Like
// most hosts it compresses what it sends (brotli or gzip, as the browser
// accepts).
import {createServer} from 'node:http';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json',
};
const compressed = new Map();  // file -> {modified, br, gzip}

function compress(file, modified, body, encoding) {
  let entry = compressed.get(file);
  if (!entry || entry.modified !== modified) compressed.set(file, entry = {modified});
  if (!entry[encoding]) {
    entry[encoding] = encoding === 'br'
      ? brotliCompressSync(body, {params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length}})
      : gzipSync(body, {level: 9});
  }
  return entry[encoding];
}

// Starts serving `folder` on 127.0.0.1; resolves to the server, listening.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const modified = (await stat(file)).mtimeMs;
      const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream', 'Vary': 'Accept-Encoding'};
      const accepted = String(request.headers['accept-encoding'] || '');
      const encoding = /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
      if (encoding && body.length > 1024 && !/^image\/png/.test(headers['Content-Type'])) {
        headers['Content-Encoding'] = encoding;
        response.writeHead(200, headers);
        response.end(compress(file, modified, body, encoding));
      } else {
        response.writeHead(200, headers);
        response.end(body);
      }
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise(done => server.listen(port, '127.0.0.1', () => done(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL('..', import.meta.url));
  const folder = process.argv[2] || join(here, 'build/web/page');
  const server = await serve(folder, Number(process.argv[3] || 8080));
  console.log(`http://127.0.0.1:${server.address().port}/ serves ${folder}`);
}
