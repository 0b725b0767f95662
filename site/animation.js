// Animations on a program's page. Animation starts a GIF of the run, written by the machine's
// capture as PC_CAPTURE writes one (each frame as the VGA shows it, with its time); Stop
// animation ends it and offers it as a download, PROGRAM.gif, as does the program's end.
'use strict';

const pcAnimation = (() => {
  const kPath = '/animation.gif';
  const program = new URLSearchParams(location.search).get('program') || '';
  const button = document.getElementById('animation');
  let module = null, going = false;

  function say(text) {
    document.getElementById('status').textContent = text;
  }

  // Asks the machine to start or end the animation: "" when it did, else why not.
  function toggle() {
    const path = module.allocateUTF8(kPath);
    try {
      return module.UTF8ToString(module._pc_web_animation(path));
    } finally {
      module._free(path);
    }
  }

  function show(now) {
    going = now;
    button.textContent = going ? 'Stop animation' : 'Animation';
  }

  // The animation is written (by Stop, or by the machine at the program's end): offered.
  function offer() {
    show(false);
    if (!module.FS.analyzePath(kPath).exists) {
      say('The animation was not written.');
      return;
    }
    const gif = module.FS.readFile(kPath);
    module.FS.unlink(kPath);
    window.pcSite.offer(new Blob([gif], {type: 'image/gif'}), program + '.gif');
    say('Animation ' + program + '.gif written (' + gif.length + ' bytes).');
  }

  button.onclick = () => {
    if (!module || window.pcSite.exit) return;
    const reason = toggle();
    if (going && reason) {
      show(false);
      say(reason[0].toUpperCase() + reason.slice(1) + '.');
    } else if (going) {
      offer();
    } else if (reason) {
      say('No animation: ' + reason + '.');
    } else {
      show(true);
      say('Recording an animation: Stop animation ends it and downloads ' + program + '.gif.');
    }
    window.pcSite.canvas.focus();
  };

  return {
    // As the module starts, before the machine reads its settings: the animation's frames take
    // at least 2 hundredths each, as browsers show shorter ones for a tenth of a second.
    setUp(started) {
      module = started;
      module.ENV.PC_CAPTURE_DELAYS = 'browser';
      button.disabled = false;
    },
    // The program ended: the machine has finished an animation still going.
    ended() {
      button.disabled = true;
      if (going) offer();
    },
  };
})();
