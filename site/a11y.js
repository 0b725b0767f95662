// What a screen reader finds on a program's page: beside the canvas, off-screen, the text
// screen as 25 lines, and a polite live region that says the selected item, the window that
// opened or the switch to graphics. The web display decides what to say (pc::display::
// ScreenReader) and calls `pcReader.read` when the program waits for input.
'use strict';

const pcReader = (() => {
  const screen = document.getElementById('text-screen');
  const spoken = document.getElementById('spoken');
  for (let row = 0; row < 25; row++) screen.appendChild(document.createElement('div'));
  let again = null;
  return {
    // `lines`: the 25 lines joined by line feeds, or null when unchanged; `say`: what to say.
    read(lines, say) {
      if (lines !== null) {
        lines.split('\n', 25).forEach((line, row) => {
          if (screen.children[row].textContent !== line) screen.children[row].textContent = line;
        });
      }
      if (!say) return;
      clearTimeout(again);
      if (spoken.textContent !== say) {
        spoken.textContent = say;
        return;
      }
      // The same words once more are news too: the region empties, then says them again.
      spoken.textContent = '';
      again = setTimeout(() => { spoken.textContent = say; }, 100);
    },
  };
})();
