// The page on a touch screen (or in a window narrower than the canvas needs): a key bar under
// the canvas with the keys the program uses (its `keybar` in programs.json), a button that
// opens the device's keyboard for typing, and touches on the canvas as the mouse's moves.
'use strict';

const pcTouch = (() => {
  // Script key names as the browser's key events (`code`, `key`) and the bar's label.
  const kNamed = {
    Up: ['ArrowUp', 'ArrowUp', '\u2191'], Down: ['ArrowDown', 'ArrowDown', '\u2193'],
    Left: ['ArrowLeft', 'ArrowLeft', '\u2190'], Right: ['ArrowRight', 'ArrowRight', '\u2192'],
    PgUp: ['PageUp', 'PageUp', 'PgUp'], PgDn: ['PageDown', 'PageDown', 'PgDn'],
    Home: ['Home', 'Home', 'Home'], End: ['End', 'End', 'End'],
    Esc: ['Escape', 'Escape', 'Esc'], Enter: ['Enter', 'Enter', 'Enter'],
    Space: ['Space', ' ', 'Space'], Tab: ['Tab', 'Tab', 'Tab'],
    Backspace: ['Backspace', 'Backspace', '\u232B'],
  };
  for (let n = 1; n <= 10; n++) kNamed['F' + n] = ['F' + n, 'F' + n, 'F' + n];

  function keyEvent(name) {
    if (kNamed[name]) return {code: kNamed[name][0], key: kNamed[name][1]};
    const code = /[A-Z]/i.test(name) ? 'Key' + name.toUpperCase()
                                     : /[0-9]/.test(name) ? 'Digit' + name : '';
    return {code, key: name.toLowerCase()};
  }

  const bar = document.getElementById('keybar');
  const typing = document.getElementById('typing');
  const canvas = document.getElementById('canvas');
  const wanted = matchMedia('(pointer: coarse), (max-width: 760px)');
  const show = () => { bar.hidden = !(wanted.matches || navigator.maxTouchPoints > 0); };
  wanted.addEventListener('change', show);

  // The device's keyboard types into a field of its own; what it types goes to the program.
  typing.addEventListener('keydown', e => {
    if (e.key === 'Unidentified' || e.isComposing) return;  // a soft keyboard: see `input`
    e.preventDefault();
    window.pcSite.pressKey(e);
  });
  typing.addEventListener('input', () => {
    for (const ch of typing.value) window.pcSite.pressKey({code: '', key: ch});
    typing.value = '';
  });
  typing.addEventListener('beforeinput', e => {
    const named = {deleteContentBackward: 'Backspace', insertLineBreak: 'Enter',
                   insertParagraph: 'Enter'}[e.inputType];
    if (!named) return;
    e.preventDefault();
    window.pcSite.pressKey(keyEvent(named));
  });

  // A touch moves the pointer to it, and drags it along.
  const touched = e => {
    const t = e.changedTouches[0], box = canvas.getBoundingClientRect();
    e.preventDefault();  // neither a scroll nor a click made of it
    window.pcSite.movePointer(t.clientX - box.left, t.clientY - box.top);
  };
  canvas.addEventListener('touchstart', touched, {passive: false});
  canvas.addEventListener('touchmove', touched, {passive: false});

  return {
    // Fills the bar with the keys `names` (script key names) and the keyboard's button.
    keyBar(names) {
      for (const name of names) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = kNamed[name] ? kNamed[name][2] : name;
        button.setAttribute('aria-label', name);
        button.dataset.key = name;
        button.onclick = () => window.pcSite.pressKey(keyEvent(name));
        bar.insertBefore(button, typing);
      }
      const open = document.getElementById('open-keyboard');
      open.onclick = () => typing.focus();
      bar.appendChild(open);
      show();
    },
  };
})();
