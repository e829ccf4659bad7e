// One run of one program, in a worker of the page: starts the program's page
// form and carries its standard streams and files to the page.
//   page -> worker: {type: 'start', program, glue, module}: the program's
//                   script (text) and its compiled WebAssembly module, both
//                   fetched by the page; then {type: 'input', bytes} for each
//                   line typed, {type: 'end'} for the end of input,
//                   {type: 'shown', count} for console bytes the terminal
//                   has shown
//   worker -> page: {type: 'batch', messages} of {type: 'output', bytes} and
//                   {type: 'file', path, position, bytes}; {type: 'waiting'}
//                   when the program waits for a line; {type: 'memory',
//                   bytes} (the program's memory, after each batch);
//                   {type: 'exit', code}, {type: 'failed', message}
// The page ends a run at once (Ctrl+C) by terminating the worker; what the
// program wrote until then has reached it already, but for the last few
// milliseconds.
'use strict';

const typed = [];  // Uint8Array per line; an empty one for the end of input
let waiting = null;

// What the program wrote and the page has not been sent yet. Console writes
// in a row go into one buffer, so that a trace of half a million short lines
// crosses to the page as a few hundred messages, not as one per line.
const chunkSize = 1 << 16;
let pending = [];  // messages not yet posted, the last one perhaps still filling
let console_ = null;  // {bytes, length}: the console buffer being filled, the last of pending
let pendingBytes = 0;
let lastPost = 0;
// Console bytes sent but not yet shown: past the limit the program's next
// write waits, so that a long trace runs as fast as the terminal shows it
// and no faster, and the page holds little of it at any time.
const unshownLimit = 1 << 20;
let unshown = 0;
let whenShown = null;

function post(force) {
  if (pending.length === 0) return;
  const now = performance.now();
  if (!force && now - lastPost < 15 && pendingBytes < (1 << 18)) return;
  const batch = pending.map(m => (m.type === 'output' ? {type: 'output', bytes: m.bytes.subarray(0, m.length)} : m));
  pending = [];
  console_ = null;
  pendingBytes = 0;
  lastPost = now;
  self.postMessage({type: 'batch', messages: batch}, batch.map(m => m.bytes.buffer));
  if (self.Module && Module.HEAPU8) self.postMessage({type: 'memory', bytes: Module.HEAPU8.length});
}

function queueConsole(bytes) {
  let at = 0;
  while (at < bytes.length) {
    if (!console_ || console_.length === console_.bytes.length) {
      console_ = {type: 'output', bytes: new Uint8Array(Math.max(chunkSize, bytes.length - at)), length: 0};
      pending.push(console_);
    }
    const take = Math.min(bytes.length - at, console_.bytes.length - console_.length);
    console_.bytes.set(bytes.subarray(at, at + take), console_.length);
    console_.length += take;
    at += take;
  }
  pendingBytes += bytes.length;
}

function queueFile(path, position, bytes) {
  pending.push({type: 'file', path, position, bytes});
  console_ = null;  // a console write after this one goes after it
  pendingBytes += bytes.length;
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

function start({program, glue, module}) {
  self.Module = {
    // main is called here, not by the runtime, for its end: a run that
    // sleeps in a read returns from main only as a promise.
    noInitialRun: true,
    onRuntimeInitialized: () => runMain(program),
    // The module the page compiled while it was downloading.
    instantiateWasm(imports, received) {
      WebAssembly.instantiate(module, imports).then(instance => received(instance, module), failure => {
        self.postMessage({type: 'failed', message: String(failure)});
      });
      return {};
    },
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
    // True when the write may go on at once; otherwise then() is called
    // once the terminal has caught up.
    consoleWrite(bytes, then) {
      unshown += bytes.length;
      queueConsole(bytes);
      if (unshown < unshownLimit) {
        post(false);
        return true;
      }
      post(true);
      whenShown = then;
      return false;
    },
    fileWrite(path, position, bytes) {
      queueFile(path, position, bytes);
      post(false);
    },
    onAbort: what => {
      post(true);
      self.postMessage({type: 'failed', message: String(what)});
    },
  };
  importScripts(URL.createObjectURL(new Blob([glue], {type: 'text/javascript'})));
}

self.onmessage = event => {
  const message = event.data;
  if (message.type === 'start') {
    start(message);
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
