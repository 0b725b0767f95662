// Registers the site's service worker (sw.js), which keeps the site in this browser for use
// without a network, and says when it has done so, or when a new version of the site replaced
// the one kept.
'use strict';

(() => {
  if (!('serviceWorker' in navigator)) return;  // not a secure context, or no such browser
  const kUpdated = 'pc-suite-updated';
  const kept = navigator.serviceWorker.controller !== null;
  const say = text => {
    let status = document.getElementById('status');
    if (!status) {
      status = document.createElement('p');
      status.id = 'status';
      status.setAttribute('role', 'status');
      document.querySelector('main').appendChild(status);
    }
    status.textContent = text;
  };
  if (sessionStorage.getItem(kUpdated)) {
    sessionStorage.removeItem(kUpdated);
    say('The site was updated to its new version.');
  }
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!kept) {
      say('The site is kept in this browser: it now works without a network.');
      return;
    }
    // This page came from the old version: a program not started yet is loaded anew, from the
    // new one, so that no page mixes the files of two versions.
    const running = window.pcSite && window.pcSite.firstFrameMs !== null;
    if (running) {
      say('A new version of the site is installed: Restart runs it.');
      return;
    }
    sessionStorage.setItem(kUpdated, '1');
    location.reload();
  });
  navigator.serviceWorker.register('sw.js').catch(
      error => console.warn('The site cannot be kept for use offline: ' + error));
})();
