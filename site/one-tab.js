// One tab of a program at a time in a browser: two tabs would each save their own copy of the
// folder over the other's. A tab holds a Web Lock named for the program while it runs; where the
// browser gives no Web Locks (a page served neither over HTTPS nor from the loopback), it claims
// the program on a BroadcastChannel, which a running tab answers, and keeps a marker in
// localStorage fresh while it runs, for a tab that cannot answer. A page the browser keeps in its
// back-forward cache lets go of the program, and claims it anew when it comes back.
'use strict';

const kClaimWaitMs = 300, kBeatMs = 1000, kStaleMs = 5000;

function readMarker(key) {
  try {
    return JSON.parse(localStorage.getItem(key) || 'null');
  } catch (error) {
    return null;  // no storage for this page, or a marker it cannot read: none
  }
}

function writeMarker(key, value) {
  try {
    if (value) localStorage.setItem(key, JSON.stringify(value));
    else localStorage.removeItem(key);
  } catch (error) {
    // without storage the channel alone guards
  }
}

// Calls `release` when the page goes or enters the back-forward cache, and reloads a page that
// comes back from the cache, so that it claims the program again.
function holdUntilThePageGoes(release) {
  addEventListener('pagehide', release);
  addEventListener('pageshow', e => {
    if (e.persisted) location.reload();
  });
}

function claimWithLock(name) {
  return new Promise(resolve => {
    navigator.locks.request('pc-suite/' + name, {ifAvailable: true}, lock => {
      resolve(lock !== null);
      if (!lock) return undefined;
      return new Promise(release => holdUntilThePageGoes(release));
    });
  });
}

function claimWithChannel(name) {
  const key = 'pc-suite/tab/' + name;
  const id = crypto.getRandomValues(new Uint32Array(2)).join('-'), at = Date.now();
  // A browser without the channel (older ones) has the marker alone.
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(key)
                                                          : {postMessage() {}, close() {}};
  let running = false, refused = false;
  channel.onmessage = ({data}) => {
    if (data.held) {
      if (!running) refused = true;
    } else if (running) {
      channel.postMessage({held: id});
    } else if (data.at < at || (data.at === at && data.claim < id)) {
      refused = true;  // two tabs claimed at once: the earlier claim wins
    }
  };
  channel.postMessage({claim: id, at});
  return new Promise(resolve => setTimeout(resolve, kClaimWaitMs)).then(() => {
    const marker = readMarker(key);
    if (refused || (marker && marker.id !== id && Date.now() - marker.beat < kStaleMs)) {
      channel.close();
      return false;
    }
    running = true;
    const beat = () => writeMarker(key, {id, beat: Date.now()});
    beat();
    const beating = setInterval(beat, kBeatMs);
    holdUntilThePageGoes(() => {
      running = false;
      clearInterval(beating);
      channel.close();
      const now = readMarker(key);
      if (now && now.id === id) writeMarker(key, null);
    });
    return true;
  });
}

// True when this tab may run the program `name`; it then holds it until the page goes.
function claimTab(name) {
  return navigator.locks ? claimWithLock(name) : claimWithChannel(name);
}
