// The page around the program: the canvas that shows page 0, the keyboard,
// full screen, the pace's animation frames, the text screen and the end
// screen. Runs before the WebAssembly is instantiated; the program starts
// once it is.

var latticePage = (function () {
  var canvas = document.getElementById("picture");
  var screen = document.getElementById("screen");
  var fullButton = document.getElementById("full");
  var againButton = document.getElementById("again");
  var context = canvas.getContext("2d", { alpha: false });
  var image = context.createImageData(320, 200);
  var pixels = new Uint32Array(image.data.buffer);
  var colours = new Uint32Array(16);
  var heap = null;
  var pageAddress = 0;
  var dirty = false;
  var typed = [];  // [timeStamp, character, scanCode], oldest first
  var title = "";
  var dumped = [];
  var resumedAt = 0;

  // What the tests and the measurements read, counted from the start of
  // the current run.
  var stats = { state: "loading" };

  function setState(state) {
    stats.state = state;
    document.body.setAttribute("data-state", state);
  }

  function setTitle(text) {
    if (text !== title) document.title = title = text;
  }

  function present() {
    if (!dirty) return;
    dirty = false;
    var start = performance.now();
    for (var i = 0; i < 64000; ++i) pixels[i] = colours[heap[pageAddress + i]];
    context.putImageData(image, 0, 0);
    if (!stats.firstFrameAt) stats.firstFrameAt = performance.now();
    ++stats.presents;
    stats.busyMs += performance.now() - start;
  }

  // The type-ahead buffer entry of a keydown, as a PC keyboard would have
  // delivered the same key: [character, scan code], or null for a key that
  // gives none. The browser has already applied Shift and the layout.
  function keyEntry(event) {
    if (event.altKey || event.metaKey) return null;
    var ctrl = event.ctrlKey;
    switch (event.key) {
      case "Enter": return [ctrl ? 10 : 13, 0x1c];  // Ctrl+Enter is a line feed
      case "Escape": return [27, 0x01];
      case "ArrowLeft": return [0, ctrl ? 0x73 : 0x4b];
      case "ArrowRight": return [0, ctrl ? 0x74 : 0x4d];
      case "ArrowUp": return [0, ctrl ? 0x8d : 0x48];
      case "ArrowDown": return [0, ctrl ? 0x91 : 0x50];
      case "Cancel": return [0, 0];  // Ctrl+Break
      case "Pause": return ctrl ? [0, 0] : null;
    }
    if (event.key.length !== 1) return null;
    var code = event.key.charCodeAt(0);
    if (code < 0x20 || code > 0x7e) return null;
    if (ctrl) {
      // Only Ctrl+letters have control codes here: Ctrl+[ would be Esc.
      var lower = event.key.toLowerCase().charCodeAt(0);
      if (lower < 0x61 || lower > 0x7a) return null;
      return [lower - 0x60, lower === 0x6d ? 0x1c : 0];
    }
    return [code, code === 0x20 ? 0x39 : 0];
  }

  function isFullScreenKey(event) {
    return (event.key === "f" || event.key === "F") && !event.ctrlKey && !event.altKey && !event.metaKey;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    if (!document.documentElement.requestFullscreen) return;
    document.documentElement.requestFullscreen().then(function () {
      // Esc still ends the program: where the browser lets the page have
      // it, Esc reaches the program and leaving full screen takes a long
      // press of it.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(function () {});
    }, function () {});
  }

  document.addEventListener("keydown", function (event) {
    if (stats.state !== "running") return;
    if (isFullScreenKey(event)) {
      if (!event.repeat) toggleFullScreen();
      event.preventDefault();
      return;
    }
    var entry = keyEntry(event);
    if (!entry) return;
    typed.push([event.timeStamp, entry[0], entry[1]]);
    // Arrows must not scroll, Space and Enter must not press a button; the
    // browser's own Ctrl shortcuts stay.
    if (!event.ctrlKey) event.preventDefault();
  });
  canvas.addEventListener("dblclick", toggleFullScreen);
  fullButton.addEventListener("click", toggleFullScreen);
  // The buttons never keep the focus, so that Enter and Space stay keys of
  // the program.
  [fullButton, againButton].forEach(function (button) {
    button.addEventListener("mousedown", function (event) { event.preventDefault(); });
  });

  // The full-screen button fades when the mouse rests.
  var idleTimer = 0;
  function showControls() {
    document.body.classList.remove("idle");
    clearTimeout(idleTimer);
    idleTimer = setTimeout(function () { document.body.classList.add("idle"); }, 3000);
  }
  document.addEventListener("mousemove", showControls);

  // The page's address chooses the run: #dump (the eight pages when the
  // drawing ends, as `lattice --headless --dump-pages`), #headless (no pace),
  // #keys=SCRIPT (as --keys), #fast and #speed=FACTOR (as --fast, --speed).
  function settings() {
    var found = { dump: false, headless: false, fast: false, speed: 1, keys: "" };
    location.hash.replace(/^#/, "").split("&").forEach(function (part) {
      if (!part) return;
      var at = part.indexOf("=");
      var name = at < 0 ? part : part.slice(0, at);
      var value = at < 0 ? "" : decodeURIComponent(part.slice(at + 1));
      if (name === "dump" || name === "headless" || name === "fast") found[name] = true;
      else if (name === "keys") found.keys = value;
      else if (name === "speed" && +value > 0) found.speed = +value;
    });
    return found;
  }

  function run() {
    var chosen = settings();
    typed = [];
    dumped = [];
    stats.firstFrameAt = stats.commits = stats.framesShown = stats.presents = stats.busyMs = 0;
    stats.dump = null;
    screen.textContent = "";
    document.body.classList.remove("ended", "graphics");
    resumedAt = performance.now();
    setState("running");
    showControls();
    var done = ccall("lattice_run", "number", ["number", "number", "number", "number", "string"],
                     [chosen.headless, chosen.dump, chosen.speed, chosen.fast, chosen.keys], { async: true });
    Promise.resolve(done).then(ended, function (error) {
      // Not the program's own ending: show what stopped it.
      screen.textContent += "lattice: " + error + "\n";
      ended();
      throw error;
    });
  }

  // The program has ended: the text screen it started from, blank but for
  // a run-time error report, and a way to run it again.
  function ended() {
    if (dumped.length) stats.dump = dumped;
    if (document.fullscreenElement) document.exitFullscreen();
    document.body.classList.add("ended");
    setTitle("lattice");
    setState("ended");
  }
  againButton.addEventListener("click", run);

  return {
    stats: stats,
    keyEntry: keyEntry,
    start: run,
    attach: function (memory, page, palette) {
      heap = memory;
      pageAddress = page;
      for (var i = 0; i < 16; ++i) {
        var rgb = memory.subarray(palette + 3 * i, palette + 3 * i + 3);
        colours[i] = (0xff000000 | (rgb[2] << 16) | (rgb[1] << 8) | rgb[0]) >>> 0;
      }
    },
    printLine: function (text) { screen.textContent += text + "\n"; },
    clearText: function () { screen.textContent = ""; },
    writeOutput: function (text) { screen.textContent += text.replace(/\r\n?/g, "\n"); },
    takeKey: function (upTo) {
      if (!typed.length || typed[0][0] > upTo) return -1;
      var key = typed.shift();
      return key[1] | (key[2] << 8);
    },
    changed: function () {
      dirty = true;
      document.body.classList.add("graphics");
    },
    showProgress: function (commits) {
      stats.commits = commits;
      setTitle("lattice - drawing " + Math.floor(Math.min(commits, 15120) * 100 / 15120) + "%");
    },
    showFrameDelay: function (frameDelay) {
      ++stats.framesShown;
      setTitle("lattice - frameDelay " + frameDelay);
    },
    dump: function (bytes) { dumped.push(bytes); },
    // Suspends the program until the first animation frame at which the
    // time has come, drawing page 0 at each frame on the way. A long wait
    // sleeps in a timer up to its last frames; a hidden tab gets no frames
    // and so runs nothing.
    waitUntil: function (time, wakeUp) {
      stats.busyMs += performance.now() - resumedAt;
      function frame() {
        present();
        var left = time - performance.now();
        if (left <= 0) {
          resumedAt = performance.now();
          wakeUp();
        } else if (left > 50) {
          setTimeout(function () { requestAnimationFrame(frame); }, left - 25);
        } else {
          requestAnimationFrame(frame);
        }
      }
      requestAnimationFrame(frame);
    },
  };
})();

Module["onRuntimeInitialized"] = latticePage.start;
