// Linked into each program's page form (emcc --js-library): standard input,
// output and error of the program in a worker of the page. The worker's
// glue (worker.js) gives the Module these:
//   Module.takeInput(max)     the next typed bytes (at most max, never past
//                             a line end) as a Uint8Array, an empty one at
//                             the end of input, or null while there are none
//   Module.waitForInput(then) calls then() when takeInput has something
//   Module.consoleWrite(bytes, then)      what the program writes to 1 and 2;
//                             false when the program is to wait for then()
//   Module.fileWrite(path, position, bytes)  what it writes to a file
// A read of standard input with nothing typed yet sleeps (Asyncify) until
// the page sends a line, so the worker needs no shared memory and the page
// no particular headers.
mergeInto(LibraryManager.library, {
  $terminalIo__deps: ['$SYSCALLS', '$FS'],
  $terminalIo: {
    // Copies `bytes` into the read's buffers; the count read.
    scatter: function(bytes, iov, iovcnt) {
      var done = 0;
      for (var i = 0; i < iovcnt && done < bytes.length; i++) {
        var ptr = HEAP32[(iov + i * 8) >> 2];
        var len = HEAP32[(iov + i * 8 + 4) >> 2];
        var take = Math.min(len, bytes.length - done);
        HEAPU8.set(bytes.subarray(done, done + take), ptr);
        done += take;
      }
      return done;
    },
    room: function(iov, iovcnt) {
      var total = 0;
      for (var i = 0; i < iovcnt; i++) total += HEAP32[(iov + i * 8 + 4) >> 2];
      return total;
    },
    wake: null,  // the sleeping console write's wake-up
    gather: function(iov, iovcnt) {
      var parts = [];
      for (var i = 0; i < iovcnt; i++) {
        var ptr = HEAP32[(iov + i * 8) >> 2];
        var len = HEAP32[(iov + i * 8 + 4) >> 2];
        if (len > 0) parts.push(HEAPU8.slice(ptr, ptr + len));
      }
      if (parts.length == 1) return parts[0];
      var all = new Uint8Array(parts.reduce(function(n, p) { return n + p.length; }, 0));
      var at = 0;
      parts.forEach(function(p) { all.set(p, at); at += p.length; });
      return all;
    },
  },

  fd_read__deps: ['$terminalIo', '$Asyncify'],
  fd_read__sig: 'iiiii',
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        HEAP32[pnum >> 2] = SYSCALLS.doReadv(stream, iov, iovcnt);
        return 0;
      } catch (e) {
        if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    return Asyncify.handleSleep(function(wakeUp) {
      var room = terminalIo.room(iov, iovcnt);
      var give = function() {
        HEAP32[pnum >> 2] = terminalIo.scatter(Module.takeInput(room), iov, iovcnt);
        wakeUp(0);
      };
      if (Module.hasInput()) give();
      else Module.waitForInput(give);
    });
  },

  fd_write__deps: ['$terminalIo', '$Asyncify'],
  fd_write__sig: 'iiiii',
  fd_write: function(fd, iov, iovcnt, pnum) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (stream.tty) {
        // The write returns at once while the terminal keeps up; past the
        // page's limit the program sleeps (Asyncify) until it has caught up.
        var bytes = terminalIo.gather(iov, iovcnt);
        HEAP32[pnum >> 2] = bytes.length;
        if (Asyncify.state === Asyncify.State.Normal && Module.consoleWrite(bytes, function() { terminalIo.wake(0); })) return 0;
        return Asyncify.handleSleep(function(wakeUp) { terminalIo.wake = wakeUp; });
      }
      var position = stream.position;
      var written = SYSCALLS.doWritev(stream, iov, iovcnt);
      if (FS.isFile(stream.node.mode) && written > 0)
        Module.fileWrite(stream.path, position, terminalIo.gather(iov, iovcnt).subarray(0, written));
      HEAP32[pnum >> 2] = written;
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});
