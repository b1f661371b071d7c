// The web page around the program: it starts one instance of the module (velmora.js) for each run,
// gives it the settings file in the module's in-memory file system, hands it the page's key
// presses, shows its pictures on the canvas and its standard output in the output box, and offers
// to run it again when it ends.
'use strict';

(function () {
  const WIDTH = 320;
  const HEIGHT = 200;
  const CTRL = 1;
  const ALT = 2;
  const SHIFT = 4;
  // The name under which typed settings and a file opened from the disk reach the program.
  const SETTINGS_NAME = 'SETTINGS.TXT';

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(WIDTH, HEIGHT);
  const output = document.getElementById('output');
  const status = document.getElementById('status');
  const runAgain = document.getElementById('run-again');
  const settingsFile = document.getElementById('settings-file');
  const settingsText = document.getElementById('settings-text');
  const runTyped = document.getElementById('run-typed');

  const address = new URLSearchParams(window.location.search);
  let wasmBinary = null;
  let current = null;  // the run in progress, or the one that ended last
  let lastSource = { tail: '', bytes: null };

  function clearCanvas() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
  }

  function setState(state, text) {
    document.body.dataset.state = state;
    status.textContent = text;
    runAgain.hidden = state !== 'ended';
  }

  // The settings file's name as the program's reader opens it: the command tail without its
  // leading blanks, a-z in upper case.
  function fileNameForTail(tail) {
    return tail.replace(/^ +/, '').replace(/[a-z]+/g, (letters) => letters.toUpperCase());
  }

  // Text typed into the settings box as the bytes of a settings file: every line ends in CR LF,
  // and a character beyond one byte becomes "?".
  function typedSettingsBytes(text) {
    const lines = text.replace(/\r\n?/g, '\n').split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const file = lines.map((line) => line + '\r\n').join('');
    return Uint8Array.from(file, (c) => (c.charCodeAt(0) <= 0xff ? c.charCodeAt(0) : 0x3f));
  }

  function isTextField(target) {
    if (!(target instanceof HTMLElement)) return false;
    if (target.isContentEditable || target instanceof HTMLTextAreaElement) return true;
    return target instanceof HTMLInputElement && target.type !== 'file' &&
        target.type !== 'button' && target.type !== 'checkbox' && target.type !== 'radio';
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // What the program's calls into the page do for one run.
  function pageFor(run) {
    return {
      enterMode() {
        clearCanvas();
        return true;
      },
      leaveMode() {
        clearCanvas();
      },
      show(rgba) {
        if (run !== current) return;
        picture.data.set(rgba);
        context.putImageData(picture, 0, 0);
      },
      write(bytes) {
        if (run !== current) return;
        output.append(String.fromCharCode.apply(null, bytes));
        output.scrollTop = output.scrollHeight;
      },
      nextKey() {
        return run.keys.shift() || null;
      },
      stopRequested() {
        return run.stopping;
      },
      ended(exitCode) {
        run.ended = true;
        if (run === current) setState('ended', `Ended (exit code ${exitCode}).`);
        run.finish();
      },
    };
  }

  // Ends the run in progress, if any, and starts the program afresh with a settings source:
  // `tail` is the command tail, `bytes` the settings file's contents, or null when there is no
  // such file.
  async function start(source) {
    lastSource = source;
    if (current && !current.ended) {
      current.stopping = true;
      await current.finished;
    }
    const run = { keys: [], stopping: false, ended: false };
    run.finished = new Promise((resolve) => { run.finish = resolve; });
    current = run;
    output.textContent = '';
    setState('running', source.tail ? `Running with ${source.tail}.` : 'Running.');
    const fps = address.get('fps');
    await createVelmora({
      page: pageFor(run),
      wasmBinary,
      arguments: source.tail ? [source.tail] : [],
      preRun: [(module) => {
        if (source.bytes) writeSettingsFile(module.FS, fileNameForTail(source.tail), source.bytes);
        if (fps !== null) module.ENV.VELMORA_FPS = fps;
      }],
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      onAbort: (what) => {
        run.ended = true;
        if (run === current) setState('ended', `The program stopped: ${what}`);
        run.finish();
      },
    });
  }

  function writeSettingsFile(fs, name, bytes) {
    const slash = name.lastIndexOf('/');
    if (slash > 0) fs.mkdirTree(name.slice(0, slash));
    fs.writeFile(name, bytes);
  }

  // The settings file that ?settings=NAME names, served beside the page; a name that cannot be
  // fetched stands for a file that cannot be opened.
  async function addressSource() {
    const name = address.get('settings');
    if (!name) return { tail: '', bytes: null };
    try {
      const response = await fetch(name);
      if (!response.ok) return { tail: name, bytes: null };
      return { tail: name, bytes: new Uint8Array(await response.arrayBuffer()) };
    } catch (error) {
      return { tail: name, bytes: null };
    }
  }

  function onKeyDown(event) {
    if (isTextField(event.target)) return;
    if (event.key === 'F11') toggleFullScreen();
    if (!current || current.ended || current.stopping) {
      if (event.key === 'F11') event.preventDefault();
      return;
    }
    event.preventDefault();
    current.keys.push(keyPress(event));
  }

  // A key event as the program's keyboard takes it. With Ctrl or Alt, a letter is the letter the
  // layout types, as on a PC set up for that layout, as in the window; only a letter key that types
  // no Latin letter (another script, the Option key's characters) counts by its place instead.
  function keyPress(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const modifiers = (altGraph ? 0 : (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0)) |
        (event.shiftKey ? SHIFT : 0);
    const place = /^Key([A-Z])$/.exec(event.code);
    const byPlace = (modifiers & (CTRL | ALT)) && place && !/^[A-Za-z]$/.test(event.key);
    return { key: byPlace ? place[1].toLowerCase() : event.key, modifiers };
  }

  async function main() {
    clearCanvas();
    window.addEventListener('keydown', onKeyDown, true);
    stage.addEventListener('click', toggleFullScreen);
    runAgain.addEventListener('click', (event) => {
      event.stopPropagation();  // not a click on the picture
      start(lastSource);
    });
    runTyped.addEventListener('click', () => {
      start({ tail: SETTINGS_NAME, bytes: typedSettingsBytes(settingsText.value) });
    });
    settingsFile.addEventListener('change', async () => {
      const file = settingsFile.files[0];
      if (!file) return;
      start({ tail: SETTINGS_NAME, bytes: new Uint8Array(await file.arrayBuffer()) });
    });
    const [binary, source] = await Promise.all([
      fetch('velmora.wasm').then((response) => response.arrayBuffer()),
      addressSource(),
    ]);
    wasmBinary = binary;
    await start(source);
  }

  main();
})();
