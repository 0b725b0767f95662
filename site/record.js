// Recordings on a program's page. Record starts the program again and writes what is typed and
// the pointer's moves as an input script, as PC_RECORD does, offered as a download when it stops
// (or when the program ends); replayed headless, it reaches the same screens, from the files the
// program had when it started. Play starts the program again playing a script of yours, and
// play.html?program=P&script=URL plays one of this site (its demos are in demos/).
'use strict';

const pcRecorder = (() => {
  const kRecording = '/recording.pcs', kPlaying = '/playing.pcs', kDumps = '/dumps';
  const kChosen = 'pc-suite-play';
  const kMaxScriptBytes = 4 << 20;
  const params = new URLSearchParams(location.search);
  const program = params.get('program') || '';
  const button = document.getElementById('record');
  let module = null, recording = false, script = null;

  // This page's address with `changes` made to its query (a null value removes the parameter).
  function address(changes) {
    const query = new URLSearchParams(location.search);
    for (const [name, value] of Object.entries(changes))
      value === null ? query.delete(name) : query.set(name, value);
    return location.pathname + '?' + query;
  }

  // Ends the recording; `finished` when the machine has closed the script itself (at its end).
  function stop(finished) {
    if (!finished) module._pc_web_record_finish();
    recording = false;
    button.textContent = 'Record';
    history.replaceState(null, '', address({record: null}));
    window.pcSite.offer(new Blob([module.FS.readFile(kRecording)], {type: 'text/plain'}),
                        program + '.pcs');
  }

  button.onclick = () => {
    if (recording) stop(false);
    else location.assign(address({record: '1', script: null, play: null}));
  };

  const chooser = document.getElementById('play');
  document.getElementById('play-button').onclick = () => chooser.click();
  chooser.onchange = async () => {
    const file = chooser.files[0];
    chooser.value = '';
    if (!file) return;
    if (file.size > kMaxScriptBytes) {
      document.getElementById('status').textContent = file.name + ' is over 4 MB: no script.';
      return;
    }
    sessionStorage.setItem(kChosen, await file.text());
    location.assign(address({play: '1', record: null, script: null}));
  };

  return {
    // Before the program's module is made: the script to play that the address asks for.
    // Throws when it cannot be had.
    async load() {
      if (params.get('play')) {
        script = sessionStorage.getItem(kChosen);
        sessionStorage.removeItem(kChosen);
        history.replaceState(null, '', address({play: null}));  // a restart runs it plainly
      } else if (params.get('script')) {
        const url = new URL(params.get('script'), location.href);
        if (url.origin !== location.origin)
          throw new Error('a script is played only from this site, not from ' + url.origin);
        const reply = await fetch(url);
        if (!reply.ok) throw new Error('cannot fetch the script ' + url.pathname);
        script = await reply.text();
      }
    },
    // As the module starts, before the machine reads its settings: the recording, or the
    // script to play.
    setUp(started) {
      module = started;
      if (params.get('record')) {
        module.ENV.PC_RECORD = kRecording;
        recording = true;
        button.textContent = 'Stop recording';
      }
      if (script !== null) {
        module.FS.writeFile(kPlaying, script);
        module.ENV.PC_SCRIPT = kPlaying;
        // A script's dumps stay out of the program's folder: they are for the headless runs.
        module.FS.mkdirTree(kDumps);
        module.ENV.PC_DUMP_DIR = kDumps;
      }
    },
    // The program ended: a recording still going is complete, and offered.
    ended() {
      if (recording) stop(true);
    },
  };
})();
