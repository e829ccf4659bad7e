// One run of one program, in a worker of the page: loads the program's page
// form and carries its standard streams and files to the page.
//   page -> worker: {type: 'start', program}, then {type: 'input', bytes}
//                   for each line typed, {type: 'end'} for the end of input,
//                   {type: 'shown', count} for console bytes the terminal
//                   has shown
//   worker -> page: {type: 'batch', messages} of {type: 'output', bytes} and
//                   {type: 'file', path, position, bytes}; {type: 'waiting'}
//                   when the program waits for a line; {type: 'exit', code},
//                   {type: 'failed', message}
// The page ends a run at once (Ctrl+C) by terminating the worker; what the
// program wrote until then has reached it already, but for the last few
// milliseconds.
'use strict';

const typed = [];  // Uint8Array per line; an empty one for the end of input
let waiting = null;
let pending = [];  // messages not yet posted
let pendingBytes = 0;
let lastPost = 0;
// Console bytes sent but not yet shown: past the limit the program's next
// write waits, so that a long trace runs as fast as the terminal shows it
// and no faster, and the page holds little of it at any time.
const unshownLimit = 1 << 20;
let unshown = 0;
let whenShown = null;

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

// main(1, {program, NULL}): the module name of the error report is the
// program's name.
function runMain(program) {
  const name = new TextEncoder().encode(program + '\0');
  const text = Module._malloc(name.length);
  Module.HEAPU8.set(name, text);
  const argv = Module._malloc(8);
  Module.HEAP32[argv >> 2] = text;
  Module.HEAP32[(argv >> 2) + 1] = 0;
  Module.ccall('main', 'number', ['number', 'number'], [1, argv], {async: true}).then(finish, failure => {
    if (failure && failure.name === 'ExitStatus') finish(failure.status);
    else throw failure;
  });
}

function start(program) {
  self.Module = {
    locateFile: path => path,
    // main is called here, not by the runtime, for its end: a run that
    // sleeps in a read returns from main only as a promise.
    noInitialRun: true,
    onRuntimeInitialized: () => runMain(program),
    // The run's folder is an empty one, as a fresh folder on disk would be.
    preRun: [() => FS.chdir('/home/web_user')],
    hasInput: () => typed.length > 0,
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
      self.postMessage({type: 'waiting'});
      waiting = then;
    },
    consoleWrite(bytes, then) {
      unshown += bytes.length;
      queue({type: 'output', bytes});
      if (unshown < unshownLimit) {
        then();
      } else {
        post(true);
        whenShown = then;
      }
    },
    fileWrite: (path, position, bytes) => queue({type: 'file', path, position, bytes}),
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
  if (message.type === 'shown') {
    unshown -= message.count;
    if (whenShown && unshown < unshownLimit) {
      const then = whenShown;
      whenShown = null;
      then();
    }
    return;
  }
  typed.push(message.type === 'end' ? new Uint8Array(0) : message.bytes);
  if (waiting) {
    const then = waiting;
    waiting = null;
    then();
  }
};
