// The web page around the program: it starts one instance of the module (velmora.js) for each run,
// gives it the settings file in the module's in-memory file system, hands it the page's key
// presses and its buttons' (Pause is Tab, End is Space), shows its pictures on the canvas, its
// standard output in the output box and its error output as notes, says when it is paused, and
// offers to run it again when it ends. The page in one file, velmora.html, holds the program and
// the files beside it (embedded-files); this page fetches them from its server.
'use strict';

(function () {
  const WIDTH = 320;
  const HEIGHT = 200;
  const CTRL = 1;
  const ALT = 2;
  const SHIFT = 4;
  // The name under which typed settings and a file opened from the disk reach the program.
  const SETTINGS_NAME = 'SETTINGS.TXT';
  // The program's working folder in its in-memory file system: empty but for the settings file, so
  // that a name finds nothing else there.
  const WORKING_FOLDER = '/velmora';

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(WIDTH, HEIGHT);
  const output = document.getElementById('output');
  const status = document.getElementById('status');
  const runAgain = document.getElementById('run-again');
  const notes = document.getElementById('notes');
  const pausedBadge = document.getElementById('paused-badge');
  const pauseButton = document.getElementById('pause');
  const endButton = document.getElementById('end');
  const restartButton = document.getElementById('restart');
  const settingsFile = document.getElementById('settings-file');
  const settingsText = document.getElementById('settings-text');
  const runTyped = document.getElementById('run-typed');

  const address = new URLSearchParams(window.location.search);
  const embeddedFiles = document.getElementById('embedded-files');
  // The files the page holds, by their paths beside it, in base64; null when it holds none.
  const embedded = embeddedFiles && new Map(Object.entries(JSON.parse(embeddedFiles.textContent)));
  let wasmBinary = null;
  let current = null;  // the run in progress, or the one that ended last
  let lastSource = { tail: '', bytes: null };
  let starts = 0;  // calls of start(), so that of two made at once only the later one runs

  function clearCanvas() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
  }

  function setState(state, text) {
    document.body.dataset.state = state;
    status.textContent = text;
    runAgain.hidden = state !== 'ended';
    pauseButton.disabled = endButton.disabled = state !== 'running';
    restartButton.disabled = state !== 'running' && state !== 'ended';
    showPaused(false);
  }

  function showPaused(paused) {
    document.body.dataset.paused = paused ? 'yes' : 'no';
    pausedBadge.hidden = !paused;
    pauseButton.textContent = paused ? 'Resume' : 'Pause';
    if (document.body.dataset.state === 'running') {
      const name = lastSource.shownName || lastSource.tail;
      const what = name ? ` with ${name}` : '';
      status.textContent = paused ? `Paused${what}: Tab or Resume goes on.` : `Running${what}.`;
    }
  }

  // A line under the status: what the page or the program's error output has to say.
  function note(text) {
    const item = document.createElement('li');
    item.textContent = text;
    notes.append(item);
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

  // A change the browser refuses (in a frame that may not go full screen, say) is said in a note.
  function toggleFullScreen() {
    const refused = (error) => note(`No full screen: ${error.message}`);
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(refused);
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(refused);
    }
  }

  // Calls `then` at once if the page is in sight, else when it comes into sight.
  function whenInSight(then) {
    if (!document.hidden) {
      then();
      return;
    }
    document.addEventListener('visibilitychange', function inSight() {
      if (document.hidden) return;
      document.removeEventListener('visibilitychange', inSight);
      then();
    });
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
      // Calls `wakeUp` after `ms` milliseconds, once the page is in sight: out of sight, the
      // program sleeps.
      sleep(ms, wakeUp) {
        setTimeout(() => whenInSight(wakeUp), ms);
      },
      // Calls `wakeUp` at the display's next refresh, which comes only while the page is in sight.
      awaitRefresh(wakeUp) {
        requestAnimationFrame(() => wakeUp());
      },
      // Calls `wakeUp` once a key press waits or the run is to stop: at once if so already.
      awaitKey(wakeUp) {
        if (run.keys.length > 0 || run.stopping) {
          setTimeout(wakeUp, 0);
        } else {
          run.wakeUp = wakeUp;
        }
      },
      paused(paused) {
        if (run === current && !run.ended) showPaused(paused);
      },
      ended(exitCode) {
        run.end('ended', `Ended (exit code ${exitCode}).`);
      },
    };
  }

  // A run of the program: the key presses it has yet to take, whether the page wants it to stop,
  // and how it ends.
  function newRun() {
    const run = { keys: [], stopping: false, ended: false, wakeUp: null };
    run.finished = new Promise((resolve) => { run.finish = resolve; });
    // The program has ended or cannot go on; the page says so while the run is its own.
    run.end = (state, text) => {
      run.ended = true;
      if (run === current) setState(state, text);
      run.finish();
    };
    return run;
  }

  // Ends the run in progress, if any, and starts the program afresh with a settings source:
  // `tail` is the command tail, `bytes` the settings file's contents, or null when there is no
  // such file, `shownName`, if any, the name the page gives the file, and `problem`, if any, what
  // the page could not do to find it.
  async function start(source) {
    const thisStart = ++starts;
    lastSource = source;
    if (current && !current.ended) {
      current.stopping = true;
      wake(current);
      await current.finished;
      if (thisStart !== starts) return;  // a later start waited for the same run to end
    }
    const run = newRun();
    current = run;
    output.textContent = '';
    notes.textContent = '';
    if (source.problem) note(source.problem);
    setState('running', '');
    const fps = address.get('fps');
    try {
      await createVelmora({
        page: pageFor(run),
        wasmBinary,
        arguments: source.tail ? [source.tail] : [],
        preRun: [(module) => {
          module.FS.mkdir(WORKING_FOLDER);
          module.FS.chdir(WORKING_FOLDER);
          if (source.bytes) {
            writeSettingsFile(module.FS, fileNameForTail(source.tail), source.bytes);
          }
          if (fps !== null) module.ENV.VELMORA_FPS = fps;  // the program reports it as ?fps=
        }],
        print: (line) => console.log(line),
        printErr: (line) => {
          if (run === current) note(line);
        },
        onAbort: (what) => run.end('ended', `The program stopped: ${what}`),
      });
    } catch (error) {
      // velmora.wasm is not a program this browser can run: running it again would not help. The
      // module has said why on its error output, as notes, as a rule.
      run.end('failed', 'The program, velmora.wasm, did not start.');
      if (run === current && !notes.hasChildNodes()) note(error.message);
    }
  }

  // Writes the file at `path`, a path in the working folder made by pathBesidePage.
  function writeSettingsFile(fs, path, bytes) {
    const slash = path.lastIndexOf('/');
    if (slash > 0) fs.mkdirTree(`${WORKING_FOLDER}/${path.slice(0, slash)}`);
    fs.writeFile(`${WORKING_FOLDER}/${path}`, bytes);
  }

  // The path of the file that ?settings=NAME names in the page's folder or below it, with "/"
  // between folders and no "." or "..": NAME is read as the program reads its command tail,
  // without the blanks around it, and with "/" or "\" between folders, as the browser reads an
  // address. A name with a scheme or a drive (http:, data:, C:), one from the server's root
  // (/, //host) or one that climbs above the page's folder names no file beside the page, and one
  // that ends in a folder names no file at all: each gives `problem` instead.
  function pathBesidePage(name) {
    const outside = { problem: 'only a file beside this page is read' };
    const trimmed = name.replace(/^ +| +$/g, '');
    if (/^([A-Za-z][A-Za-z0-9+.-]*:|[/\\])/.test(trimmed)) return outside;
    const steps = trimmed.split(/[/\\]/);
    const parts = [];
    for (const step of steps) {
      if (step === '..') {
        if (parts.length === 0) return outside;
        parts.pop();
      } else if (step !== '.' && step !== '') {
        parts.push(step);
      }
    }
    const last = steps[steps.length - 1];
    if (last === '' || last === '.' || last === '..') return { problem: 'a folder, not a file' };
    return { path: parts.join('/') };
  }

  function base64Bytes(text) {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }

  // The bytes of the file at `path` beside the page: the page's own copy if it holds one, else the
  // file fetched from the page's own server, never from anywhere else (nor through a redirection).
  // Throws an error that says why there is none.
  async function fileBesidePage(path) {
    if (embedded && embedded.has(path)) return base64Bytes(embedded.get(path));
    if (window.location.protocol === 'file:') throw new Error('this page holds no such file');
    const relative = path.split('/').map(encodeURIComponent).join('/');
    let response;
    try {
      response = await fetch(relative, { redirect: 'manual' });
    } catch (error) {
      throw new Error('it cannot be fetched');
    }
    if (response.type === 'opaqueredirect') {
      throw new Error('the server answers with a redirection');
    }
    if (!response.ok) throw new Error(`the server answered ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // The settings file that ?settings=NAME names beside the page. A name that names no file there
  // stands for a file that cannot be opened, as the page says: the program runs on its defaults.
  async function addressSource() {
    const name = address.get('settings') || '';
    if (!name.replace(/^ +/, '')) return { tail: '', bytes: null };
    const unread = (tail, why) => ({
      tail,
      bytes: null,
      shownName: tail && name,
      problem: `No settings file ${name} (${why}): the program runs on its defaults.`,
    });
    const { path, problem } = pathBesidePage(name);
    if (problem) return unread('', problem);
    try {
      return { tail: path, bytes: await fileBesidePage(path), shownName: name };
    } catch (error) {
      return unread(path, error.message);
    }
  }

  // Keys the browser keeps for itself while the program runs: with Ctrl, Alt or Meta (reload,
  // find, zoom, switching tabs), the function keys (F5 reloads), Escape, and the keys that scroll
  // the page. The program hears them too; it only acts on Tab and Space, and on any key after a
  // failure report.
  function browserKeepsKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return true;
    return /^(F\d+|Escape|Arrow\w+|Home|End|PageUp|PageDown)$/.test(event.key);
  }

  function running() {
    return current && !current.ended && !current.stopping;
  }

  function onKeyDown(event) {
    if (isTextField(event.target)) return;
    if (event.key === 'F11') {
      if (!event.repeat) toggleFullScreen();  // held down, it would go in and out of full screen
      event.preventDefault();
    }
    if (!running()) return;
    if (!browserKeepsKey(event)) event.preventDefault();
    current.keys.push(keyPress(event));
    wake(current);
  }

  // Resumes the run's program if it waits for a key.
  function wake(run) {
    const wakeUp = run.wakeUp;
    run.wakeUp = null;
    if (wakeUp) wakeUp();
  }

  // A button that types a key, as the keyboard would; the focus goes back to the page, so that
  // Space does not press the button again.
  function typeOnClick(button, key) {
    button.addEventListener('click', () => {
      button.blur();
      if (!running()) return;
      current.keys.push({ key, modifiers: 0 });
      wake(current);
    });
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

  // Opened as a file, this page cannot fetch the program: browsers keep a file:// page from reading
  // other files.
  function unserved() {
    setState('unserved', 'This page has to come from a web server: in its folder, run ' +
        '"python3 -m http.server --bind 127.0.0.1 8000" and open http://127.0.0.1:8000/. ' +
        'Or open velmora.html, the page in one file, which runs from the disk.');
  }

  async function main() {
    clearCanvas();
    if (window.location.protocol === 'file:' && !embedded) {
      unserved();
      return;
    }
    if (typeof createVelmora !== 'function') {
      setState('failed', 'The program, velmora.js, did not load.');
      return;
    }
    window.addEventListener('keydown', onKeyDown, true);
    stage.addEventListener('click', toggleFullScreen);
    runAgain.addEventListener('click', (event) => {
      event.stopPropagation();  // not a click on the picture
      start(lastSource);
    });
    typeOnClick(pauseButton, 'Tab');
    typeOnClick(endButton, ' ');
    restartButton.addEventListener('click', () => {
      restartButton.blur();
      start(lastSource);
    });
    runTyped.addEventListener('click', () => {
      start({ tail: SETTINGS_NAME, bytes: typedSettingsBytes(settingsText.value) });
    });
    settingsFile.addEventListener('change', async () => {
      const file = settingsFile.files[0];
      if (!file) return;
      // Emptied, so that the same file chosen again, edited since, counts as a change.
      settingsFile.value = '';
      const bytes = new Uint8Array(await file.arrayBuffer());
      start({ tail: SETTINGS_NAME, bytes, shownName: file.name });
    });
    let binary;
    let source;
    try {
      [binary, source] = await Promise.all([fileBesidePage('velmora.wasm'), addressSource()]);
    } catch (error) {
      setState('failed', `The program, velmora.wasm, did not load: ${error.message}.`);
      return;
    }
    wasmBinary = binary;
    await start(source);
  }

  main();
})();
