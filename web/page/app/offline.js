// After the first visit the page works offline: the service worker (sw.js)
// keeps the page and the five programs. It is registered once the page and
// the run's program are in, so that its downloads never slow the first
// prompt.
import {page} from './page_state.js';

export function offlineLater() {
  if (page.offlineAsked || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
  page.offlineAsked = true;
  const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
  if (document.readyState === 'complete') setTimeout(register, 500);
  else window.addEventListener('load', () => setTimeout(register, 500), {once: true});
}
