// roster's Import CSV, Export CSV and Report: the class-file tool's own rules and messages
// (classfile.js + classfile.wasm, loaded on first use) on the class files of this browser's
// folder, which pc-web.js keeps (`module`, `folder`, `saveFiles`).
'use strict';

const pcClassfile = (() => {
  let tool = null;

  function loadTool() {
    if (!tool) {
      tool = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'classfile.js';
        script.onload = () => ClassfileModule().then(resolve, reject);
        script.onerror = () => reject(new Error('cannot load classfile.js'));
        document.head.appendChild(script);
      });
    }
    return tool;
  }

  // The folder's name for a DOS name, matched without regard to case as roster matches it.
  function hostName(dosName) {
    for (const name of module.FS.readdir(folder)) {
      if (name.toUpperCase() === dosName.toUpperCase()) return name;
    }
    return null;
  }

  function isFile(name) {
    return module.FS.isFile(module.FS.stat(folder + '/' + name).mode);
  }

  function show(text) {
    const messages = document.getElementById('classfile-messages');
    messages.textContent = text;
    messages.hidden = !text;
  }

  // Builds the class file `dosName` from the sheet `bytes`; `options` are the command line's
  // (transliterate, cp1252, allowRemovals, allowEmpty). Writes and saves only what the rules
  // let through; returns {ok, lines}.
  async function importSheet(bytes, sheetName, dosName, options = {}) {
    const cf = await loadTool();
    const existing = hostName(dosName);
    const old = existing ? module.FS.readFile(folder + '/' + existing) : new Uint8Array();
    const r = cf.importSheet(bytes, sheetName, dosName, old, !!options.transliterate,
                             !!options.cp1252, !!options.allowRemovals, !!options.allowEmpty);
    if (r.ok) {
      module.FS.writeFile(folder + '/' + (existing || dosName), r.data);
      await saveFiles();
    }
    show(r.lines);
    return {ok: r.ok, lines: r.lines};
  }

  // The class file `dosName` as CSV, or null when this browser has none.
  async function exportCsv(dosName) {
    const cf = await loadTool();
    const name = hostName(dosName);
    if (!name) {
      show(dosName + ' is not in this browser.');
      return null;
    }
    const r = cf.listClass(module.FS.readFile(folder + '/' + name), name);
    show(r.lines);
    return r.csv;
  }

  // The report of every class as an HTML page, the students below `below` hours marked.
  async function reportPage(below) {
    const cf = await loadTool();
    const files = module.FS.readdir(folder).filter(n => !n.startsWith('.') && isFile(n))
        .map(n => [n, module.FS.readFile(folder + '/' + n)]);
    return cf.reportPage(files, below === undefined || below === null ? NaN : below);
  }

  function offer(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // What the command line's options do, asked for where a refusal names one.
  const kRetries = [
    ['--allow-removals', 'allowRemovals', 'Remove the students listed as removed?'],
    ['--transliterate', 'transliterate', 'Take the spellings suggested for letters the PC lacks?'],
    ['--encoding cp1252', 'cp1252', 'Read the sheet as Windows-1252?'],
    ['--allow-empty', 'allowEmpty', 'Empty the class?'],
  ];

  async function importChosen(file) {
    const dosName = document.getElementById('classfile-class').value;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const options = {};
    for (;;) {
      const r = await importSheet(bytes, file.name, dosName, options);
      if (r.ok) return;
      const retry = kRetries.find(([flag, key]) => r.lines.includes(flag) && !options[key]);
      if (!retry || !confirm(r.lines + '\n' + retry[2])) return;
      options[retry[1]] = true;
    }
  }

  function start() {
    if (programName !== 'roster') return;
    document.getElementById('classfile-tools').hidden = false;
    const pick = document.getElementById('classfile-import');
    document.getElementById('classfile-import-button').onclick = () => pick.click();
    pick.onchange = e => {
      const file = e.target.files[0];
      e.target.value = '';
      if (file) importChosen(file).catch(error => show(String(error)));
    };
    document.getElementById('classfile-export').onclick = () => {
      const select = document.getElementById('classfile-class');
      exportCsv(select.value).then(csv => {
        if (csv !== null) {
          const title = select.selectedOptions[0].textContent.toLowerCase();
          offer(new Blob([csv], {type: 'text/csv'}), title + '.csv');
        }
      }).catch(error => show(String(error)));
    };
    document.getElementById('classfile-report').onclick = () => {
      const answer = prompt('Mark the students below how many hours? (empty: none)', '');
      if (answer === null) return;
      const below = answer.trim() === '' ? NaN : Number(answer);
      if (Number.isNaN(below) && answer.trim() !== '') {
        show('The hours must be a number, not "' + answer + '".');
        return;
      }
      reportPage(below).then(page => {
        const url = URL.createObjectURL(new Blob([page], {type: 'text/html'}));
        if (!window.open(url)) offer(new Blob([page], {type: 'text/html'}), 'report.html');
      }).catch(error => show(String(error)));
    };
  }

  start();
  return {importSheet, exportCsv, reportPage};
})();
window.pcClassfile = pcClassfile;
