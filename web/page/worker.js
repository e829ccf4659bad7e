// One run of one program, in a worker of the page: loads the program's page
// form and carries its standard streams and files to the page.
//   page -> worker: {type: 'start', program}, then {type: 'input', bytes}
//                   for each line typed and {type: 'end'} for the end of input
//   worker -> page: {type: 'output', bytes}, {type: 'file', path, position,
//                   bytes}, {type: 'exit', code}, {type: 'failed', message}
// The page ends a run at once (Ctrl+C) by terminating the worker; what the
// program wrote until then has reached it already, but for the last few
// milliseconds.
'use strict';

const typed = [];  // Uint8Array per line; an empty one for the end of input
let waiting = null;
let pending = [];  // messages not yet posted
let pendingBytes = 0;
let lastPost = 0;

function post(force) {
  const now = performance.now();
  if (pending.length === 0 || (!force && now - lastPost < 10 && pendingBytes < (1 << 18))) return;
  const batch = pending;
  pending = [];
  pendingBytes = 0;
  lastPost = now;
  self.postMessage({type: 'batch', messages: batch}, batch.map(m => m.bytes.buffer));
}

function queue(message) {
  pending.push(message);
  pendingBytes += message.bytes.length;
  post(false);
}

function finish(code) {
  post(true);
  self.postMessage({type: 'exit', code});
  self.close();
}

function start(program) {
  self.Module = {
    thisProgram: program,
    locateFile: path => path,
    // The run's folder is an empty one, as a fresh folder on disk would be.
    preRun: [() => FS.chdir('/home/web_user')],
    takeInput(max) {
      if (typed.length === 0) return null;
      const line = typed[0];
      if (line.length <= max) {
        typed.shift();
        return line;
      }
      typed[0] = line.subarray(max);
      return line.subarray(0, max);
    },
    waitForInput(then) {
      post(true);
      waiting = then;
    },
    consoleWrite: bytes => queue({type: 'output', bytes}),
    fileWrite: (path, position, bytes) => queue({type: 'file', path, position, bytes}),
    onExit: finish,
    onAbort: what => {
      post(true);
      self.postMessage({type: 'failed', message: String(what)});
    },
  };
  importScripts(program + '.js');
}

self.onmessage = event => {
  const message = event.data;
  if (message.type === 'start') {
    start(message.program);
    return;
  }
  typed.push(message.type === 'end' ? new Uint8Array(0) : message.bytes);
  if (waiting) {
    const then = waiting;
    waiting = null;
    then();
  }
};
