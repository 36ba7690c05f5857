// The page around the program: the picture of page 0, the keyboard and
// the buttons, full screen, the pace's timers, the text screen and the end
// screen. Runs before the WebAssembly is instantiated; the program
// starts once it is.

var latticePage = (function () {
  var canvas = document.getElementById("picture");
  var screen = document.getElementById("screen");
  var caption = document.getElementById("caption");
  var againButton = document.getElementById("again");
  // Page 0 at 320 x 200, which latticePicture scales into the canvas.
  var source = document.createElement("canvas");
  source.width = 320;
  source.height = 200;
  var context = source.getContext("2d", { alpha: false });
  var image = context.createImageData(320, 200);
  var pixels = new Uint32Array(image.data.buffer);
  var colours = new Uint32Array(16);
  var heap = null;
  var pageAddress = 0;
  // How many frame pages playback cycles through (attach).
  var framePageCount = 0;
  var dirty = false;
  var typed = [];  // [timeStamp, character, scanCode], oldest first
  var buttonKeys = [];  // [character, scanCode] typed with the buttons in playback
  var frames = [];  // the frame pages met in playback: { page: its bytes, picture: its 320 x 200 canvas }
  var lastFrame = -1;
  var shown = source;  // the 320 x 200 canvas on screen
  var title = "";
  var dumped = [];
  var resumedAt = 0;
  var badAddress = false;

  // What the tests and the measurements read, counted from the start of
  // the current run.
  var stats = { state: "loading", firstFrameAt: 0, commits: 0, framesShown: 0, frameDelay: 0, presents: 0, busyMs: 0,
                dump: null };

  function setState(state) {
    stats.state = state;
    document.body.setAttribute("data-state", state);
  }

  function setTitle(text) {
    if (text !== title) document.title = title = text;
  }

  function setCaption(text) {
    if (caption.textContent !== text) caption.textContent = text;
  }

  // Page 0 into the canvas's picture.
  function convert() {
    for (var i = 0; i < 64000; ++i) pixels[i] = colours[heap[pageAddress + i]];
  }

  function samePage(a, b) {
    for (var i = a.length; i--;) if (a[i] !== b[i]) return false;
    return true;
  }

  // A 320 x 200 canvas onto the screen: any but `source` is a frame
  // page's, which never changes.
  function show(picture) {
    shown = picture;
    latticePicture.draw(canvas, picture, picture !== source);
  }

  // Playback shows six frame pages over and over: each is converted once
  // into a 320 x 200 canvas of its own, which is scaled once for the
  // place (latticePicture.draw), so that showing a frame page again is a
  // copy at most. The next frame page is tried first.
  function presentFramePage() {
    var page = pageAddress % 4 ? heap.subarray(pageAddress, pageAddress + 64000)
                               : new Uint32Array(heap.buffer, pageAddress, 16000);
    for (var n = 0; n < frames.length; ++n) {
      var k = (lastFrame + 1 + n) % frames.length;
      if (samePage(frames[k].page, page)) {
        lastFrame = k;
        if (frames[k].picture !== shown) show(frames[k].picture);
        return;
      }
    }
    convert();
    if (frames.length >= framePageCount) {
      context.putImageData(image, 0, 0);
      return show(source);
    }
    var frame = source.cloneNode(false);
    frame.getContext("2d", { alpha: false }).putImageData(image, 0, 0);
    frames.push({ page: page.slice(), picture: frame });
    lastFrame = frames.length - 1;
    show(frame);
  }

  function present() {
    if (!dirty) return;
    dirty = false;
    var start = performance.now();
    if (stats.framesShown) {
      presentFramePage();
    } else {
      convert();
      context.putImageData(image, 0, 0);
      show(source);
    }
    if (!stats.firstFrameAt) stats.firstFrameAt = performance.now();
    ++stats.presents;
    stats.busyMs += performance.now() - start;
  }

  // The type-ahead buffer entry of a keydown, as a PC keyboard would have
  // delivered the same key: [character, scan code], or null for a key that
  // gives none. The browser has already applied Shift and the layout. The
  // entries are the program's own (setKeys).
  var keys = null;
  function entry(packed) { return [packed & 0xff, packed >> 8]; }
  function cursor(packed, ctrl) { return [0, ctrl ? packed >> 8 : packed & 0xff]; }
  function keyEntry(event) {
    if (event.altKey || event.metaKey) return null;
    var ctrl = event.ctrlKey;
    switch (event.key) {
      case "Enter": return ctrl ? [10, keys.enter >> 8] : entry(keys.enter);  // Ctrl+Enter is a line feed
      case "Escape": return entry(keys.escape);
      case "ArrowLeft": return cursor(keys.left, ctrl);
      case "ArrowRight": return cursor(keys.right, ctrl);
      case "ArrowUp": return cursor(keys.up, ctrl);
      case "ArrowDown": return cursor(keys.down, ctrl);
      case "Cancel": return entry(keys.ctrlBreak);
      case "Pause": return ctrl ? entry(keys.ctrlBreak) : null;
    }
    if (event.key.length !== 1) return null;
    var code = event.key.charCodeAt(0);
    if (code < 0x20 || code > 0x7e) return null;
    if (ctrl) {
      // Only Ctrl+letters have control codes here: Ctrl+[ would be Esc.
      var lower = event.key.toLowerCase().charCodeAt(0);
      if (lower < 0x61 || lower > 0x7a) return null;
      return [lower - 0x60, lower === 0x6d ? keys.enter >> 8 : 0];
    }
    return event.key === " " ? entry(keys.space) : [code, 0];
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

  // The buttons type the keys they name. In playback an arrow or Esc acts
  // only at the poll that follows a frame's copy, so a button's key waits
  // for the next frame and is then the first key of that poll; while the
  // drawing runs, every poll takes Enter.
  function typeButtonKey(packed) {
    if (stats.state !== "running") return;
    if (stats.framesShown) buttonKeys.push(entry(packed));
    else typed.unshift([-Infinity, packed & 0xff, packed >> 8]);
  }
  function onButton(id, action) {
    var button = document.getElementById(id);
    button.addEventListener("click", action);
    // The buttons never keep the focus, so that Enter and Space stay keys
    // of the program.
    button.addEventListener("mousedown", function (event) { event.preventDefault(); });
  }
  onButton("play", function () { typeButtonKey(keys.enter); });
  onButton("slower", function () { typeButtonKey((keys.left & 0xff) << 8); });
  onButton("faster", function () { typeButtonKey((keys.right & 0xff) << 8); });
  onButton("end", function () { typeButtonKey(keys.escape); });
  onButton("full", toggleFullScreen);
  onButton("again", function () {
    // After a bad address, the way to run the cartoon normally.
    if (badAddress) history.replaceState(null, "", location.pathname + location.search);
    run();
  });

  // The controls step aside when the pointer rests, and come back when it
  // moves or taps.
  var idleTimer = 0;
  function showControls() {
    document.body.classList.remove("idle");
    clearTimeout(idleTimer);
    idleTimer = setTimeout(function () { document.body.classList.add("idle"); }, 3000);
  }
  document.addEventListener("pointermove", showControls);
  document.addEventListener("pointerdown", showControls);
  // Full screen starts with the picture alone.
  document.addEventListener("fullscreenchange", function () {
    if (!document.fullscreenElement) return showControls();
    clearTimeout(idleTimer);
    document.body.classList.add("idle");
  });

  // The page's address chooses the run, read as the command line reads its
  // options: #dump (the eight pages when the drawing ends, as `lattice
  // --headless --dump-pages`), #headless (no pace), #fast, #keys=SCRIPT and
  // #speed=FACTOR, joined by '&'; the program checks the values. Returns
  // the settings, or what is wrong with the address.
  // A value longer than this is refused before it is handed over: the
  // program takes it on its stack, four bytes a character at most.
  var LONGEST_VALUE = 100000;
  // What the address holds, quoted short in a message: the first forty
  // characters and how long it was.
  function excerpt(text) {
    return text.length <= 40 ? "'" + text + "'" : "'" + text.slice(0, 40) + "'... (" + text.length + " characters)";
  }
  function settings() {
    var found = { dump: 0, headless: 0, fast: 0, speed: "", keys: "" };
    // The names are looked up as the object's own: "constructor" and
    // "__proto__" are no settings.
    var given = Object.create(null);
    var parts = location.hash.replace(/^#/, "").split("&");
    for (var i = 0; i < parts.length; ++i) {
      if (!parts[i]) continue;
      var at = parts[i].indexOf("=");
      var name = at < 0 ? parts[i] : parts[i].slice(0, at);
      if (!Object.prototype.hasOwnProperty.call(found, name)) return "unknown setting " + excerpt("#" + name);
      if (at >= 0 && parts[i].length - at - 1 > 3 * LONGEST_VALUE) {
        return "#" + name + "= is too long (" + (parts[i].length - at - 1) + " characters; at most " + LONGEST_VALUE + ")";
      }
      var value = null;
      try {
        if (at >= 0) value = decodeURIComponent(parts[i].slice(at + 1));
      } catch (error) {
        return "#" + name + "= has a malformed escape: " + excerpt(parts[i].slice(at + 1));
      }
      if (value !== null && value.length > LONGEST_VALUE) {
        return "#" + name + "= is too long (" + value.length + " characters; at most " + LONGEST_VALUE + ")";
      }
      // The program takes C strings: a NUL would end the value early.
      if (value !== null && value.indexOf("\0") >= 0) return "#" + name + "= holds a NUL character (%00)";
      if (given[name]) return "#" + name + " is given twice";
      given[name] = true;
      if (typeof found[name] === "number") {
        if (value !== null) return "#" + name + " takes no value";
        found[name] = 1;
      } else {
        if (!value) return "#" + name + "= needs a value";
        found[name] = value;
      }
    }
    return found;
  }

  function run() {
    var chosen = settings();
    typed = [];
    buttonKeys = [];
    frames = [];
    latticePicture.forget();
    lastFrame = -1;
    shown = source;
    dumped = [];
    stats.firstFrameAt = stats.commits = stats.framesShown = stats.frameDelay = stats.presents = stats.busyMs = 0;
    stats.dump = null;
    screen.textContent = "";
    setCaption("");
    document.body.classList.remove("ended", "graphics", "playing", "refused");
    resumedAt = performance.now();
    setState("running");
    showControls();
    if (typeof chosen === "string") {
      screen.textContent = "lattice: " + chosen + "\n";
      ended(2);
      return;
    }
    var done = ccall("lattice_run", "number", ["number", "number", "string", "number", "number", "string"],
                     [chosen.headless, chosen.dump, chosen.speed, +chosen.speed, chosen.fast, chosen.keys],
                     { async: true });
    Promise.resolve(done).then(ended, function (error) {
      // Not the program's own ending: show what stopped it.
      screen.textContent += "lattice: " + error + "\n";
      ended(1);
      throw error;
    });
  }

  // The program has ended: the text screen it started from, blank but for
  // a run-time error report, and a way to run it again; a bad address
  // (status 2) says how to run it normally.
  function ended(status) {
    badAddress = status === 2;
    if (badAddress) {
      screen.textContent += "\nThe address after '#' chooses a test run of the cartoon. Run normally: without it.\n";
    }
    againButton.textContent = badAddress ? "Run normally" : "Run again";
    if (dumped.length) stats.dump = dumped;
    if (document.fullscreenElement) document.exitFullscreen();
    // The end screen's classes alone: the playback's buttons go with it.
    document.body.className = badAddress ? "ended refused" : "ended";
    setTitle("lattice-cartoon");
    setState("ended");
  }

  // A new place for the picture: the picture on screen scaled into it.
  latticePicture.start(function () { show(shown); });

  return {
    stats: stats,
    keyEntry: keyEntry,
    start: run,
    setKeys: function (table) { keys = table; },
    attach: function (memory, page, palette, framePages) {
      heap = memory;
      pageAddress = page;
      framePageCount = framePages;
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
    },
    setTitle: setTitle,
    showNotice: setCaption,
    showFrameDelay: function (frameDelay) {
      if (!stats.framesShown++) document.body.classList.add("playing");
      stats.frameDelay = frameDelay;
      // The buttons' keys for the poll that follows this frame's copy.
      while (buttonKeys.length) {
        var key = buttonKeys.pop();
        typed.unshift([-Infinity, key[0], key[1]]);
      }
    },
    dump: function (bytes) { dumped.push(bytes); },
    // Suspends the program until `time`, after drawing page 0 as it is
    // now. Timers, not animation frames, wake it: a browser's virtual time
    // (the screenshots of Chromium's --virtual-time-budget), which gives no
    // animation frames, then draws and plays the cartoon as real time does.
    // A hidden tab waits until it is shown again, and so runs nothing.
    waitUntil: function (time, wakeUp) {
      stats.busyMs += performance.now() - resumedAt;
      present();
      // Never: a headless run with nothing left to do waits, as the
      // native one waits for a signal, for the page to be closed.
      if (time === Infinity) return;
      function due() {
        if (document.hidden) return document.addEventListener("visibilitychange", due, { once: true });
        var left = time - performance.now();
        if (left > 0) return setTimeout(due, left);
        resumedAt = performance.now();
        wakeUp();
      }
      // Always through a timer, so that the browser gets its turn.
      setTimeout(due, Math.max(0, time - performance.now()));
    },
  };
})();

Module["onRuntimeInitialized"] = latticePage.start;
