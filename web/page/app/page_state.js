// The page's state, in one object: the terminal, the last run, the session
// and the screen reader's log, and the little the page keeps beside them.
// A run is a Run (run.js), a new one for each run; nothing of a run is
// reset by hand.
import {ReaderLog} from './reader_log.js';
import {Session} from './session.js';

export const page = {
  terminal: null,  // made for the first run, and kept: the runs follow one another in it
  run: null,  // the last run, going on or ended
  session: new Session(),
  reader: new ReaderLog(document.getElementById('reader')),
  preparedRun: window.firstRun || null,  // the download of the address's program, started by index.html
  firstPromptAt: 0,  // when the first prompt was on the screen, in ms since the page was opened
  offlineAsked: false,  // whether the service worker's registration has been asked for
};
