// Where the picture and the controls go, and how the 320 x 200 pictures
// are scaled there, in device pixels, as the window does it:
// - The picture filled a 4:3 monitor, so a pixel is 1.2 times as tall as it
//   is wide: the largest 4:3 place, capped at 3200 x 2400. Where 5 x 6
//   device pixels per picture pixel fit (or a whole multiple), every pixel
//   is exactly that. Elsewhere the picture is enlarged by whole factors to
//   at least its place, then scaled down linearly into it: every picture
//   pixel as wide as the others, crisp, with at most one blended device
//   pixel at each edge, where a plain nearest-neighbour scale would make
//   columns 3 and 4 device pixels wide.
// - The controls stand beside the picture where the width leaves room for
//   them, else below it where the height does, else along its foot, a bar
//   that hides at most an eighth of it and steps aside when the pointer
//   rests; first with the words that say what this is, then without them.
//   Where even the bar without words would hide more, the picture makes
//   room below itself. Full screen is the picture alone, the bar over it.
// The canvas on screen is as large as its place in device pixels and drawn
// by the page (draw), so that the browser shows it as it is. Scaling takes
// two drawings, so a picture that never changes is scaled once for the
// place and then copied.

var latticePicture = (function () {
  var root = document.documentElement;
  var stage = document.getElementById("stage");
  var panel = document.getElementById("panel");
  var enlarged = document.createElement("canvas");
  var SHOWN_WIDTH = 320, SHOWN_HEIGHT = 200;
  var LARGEST_WIDTH = 3200, LARGEST_HEIGHT = 2400;
  // A bar along the picture's foot may hide at most this share of it.
  var MOST_COVERED = 0.12;
  var place = null;  // in device pixels: { width, height, exact, enlargeX, enlargeY }
  var redraw = function () {};
  // The scaled pictures kept, by the canvas they show: six frame pages at
  // 1600 x 1200 take 46 MB, at 3200 x 2400 (5K screens) 184 MB, where two fit.
  var KEPT_BYTES = 64 << 20;
  var kept = new Map();

  function placement(width, height) {
    var roomWidth = Math.min(width, LARGEST_WIDTH), roomHeight = Math.min(height, LARGEST_HEIGHT);
    var multiple = Math.min(Math.floor(roomWidth / 1600), Math.floor(roomHeight / 1200));
    if (multiple >= 1) return { width: 1600 * multiple, height: 1200 * multiple, exact: true };
    var found = roomWidth * 3 >= roomHeight * 4 ? { width: Math.floor(roomHeight * 4 / 3), height: roomHeight }
                                                : { width: roomWidth, height: Math.floor(roomWidth * 3 / 4) };
    found.width = Math.max(found.width, 1);
    found.height = Math.max(found.height, 1);
    found.enlargeX = Math.ceil(found.width / SHOWN_WIDTH);
    found.enlargeY = Math.ceil(found.height / SHOWN_HEIGHT);
    return found;
  }

  function samePlace(a, b) {
    return a && b && a.width === b.width && a.height === b.height && a.exact === b.exact;
  }

  function fit(target) {
    if (target.width !== place.width || target.height !== place.height) {
      target.width = place.width;
      target.height = place.height;
    }
    return target.getContext("2d", { alpha: false });
  }

  // A 320 x 200 canvas scaled into a canvas of the place's size.
  function scale(target, source) {
    var context = fit(target);
    if (place.exact) {
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, place.width, place.height);
      return;
    }
    var width = SHOWN_WIDTH * place.enlargeX, height = SHOWN_HEIGHT * place.enlargeY;
    if (enlarged.width !== width || enlarged.height !== height) {
      enlarged.width = width;
      enlarged.height = height;
    }
    var whole = enlarged.getContext("2d", { alpha: false });
    whole.imageSmoothingEnabled = false;
    whole.drawImage(source, 0, 0, width, height);
    // "low" is the plain linear filter, without the averaging of mipmaps.
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "low";
    context.drawImage(enlarged, 0, 0, place.width, place.height);
  }

  // A 320 x 200 canvas into the canvas on screen. One that never changes
  // (`still`: a frame page in playback) is scaled once for the place, and
  // then shown with a plain copy, as long as the scaled pictures kept fit
  // in KEPT_BYTES.
  function draw(target, source, still) {
    var picture = kept.get(source);
    if (!picture && still && (kept.size + 1) * place.width * place.height * 4 <= KEPT_BYTES) {
      picture = document.createElement("canvas");
      scale(picture, source);
      kept.set(source, picture);
    }
    if (!picture) return scale(target, source);
    var context = fit(target);
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0);
  }

  // Lets go of the scaled pictures kept, made for another place or for
  // canvases no longer shown.
  function forget() {
    kept.forEach(function (picture) { picture.width = 0; });
    kept.clear();
  }

  function setBox(element, left, top, width, height) {
    element.style.left = left + "px";
    element.style.top = top + "px";
    element.style.width = width === null ? "" : width + "px";
    element.style.height = height === null ? "" : height + "px";
  }

  // The panel laid out as `layout` (beside, below, over), `terse` (without
  // the words) or not, and `width` CSS pixels wide: its height.
  function panelHeight(layout, terse, width) {
    root.setAttribute("data-layout", layout);
    root.classList.toggle("terse", terse);
    setBox(panel, 0, 0, width, null);
    return panel.offsetHeight;
  }

  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = root.clientWidth, height = root.clientHeight;
    var deviceWidth = Math.round(width * ratio), deviceHeight = Math.round(height * ratio);
    var found = placement(deviceWidth, deviceHeight);
    var pictureWidth = found.width / ratio, pictureHeight = found.height / ratio;
    var fontSize = parseFloat(getComputedStyle(panel).fontSize);
    var beside = Math.min(width - pictureWidth, 20 * fontSize);
    var full = !!document.fullscreenElement;
    var mode = "over", terse = false, fits = false;
    for (var i = 0; i < 2 && !fits; ++i) {
      terse = i === 1;
      if (!full && beside >= 10 * fontSize && panelHeight("beside", terse, beside) <= height) mode = "beside";
      else if (!full && panelHeight("below", terse, width) <= height - pictureHeight) mode = "below";
      fits = mode !== "over" || panelHeight("over", terse, pictureWidth) <= MOST_COVERED * pictureHeight;
    }
    if (!fits && !full) {
      mode = "below";
      var high = panelHeight("below", true, width);
      found = placement(deviceWidth, Math.max(deviceHeight - Math.ceil(high * ratio), 1));
      pictureWidth = found.width / ratio;
      pictureHeight = found.height / ratio;
    }
    root.setAttribute("data-layout", mode);
    root.classList.toggle("terse", terse);
    var panelWidth = mode === "beside" ? beside : mode === "below" ? width : pictureWidth;
    // The picture's corner on a device pixel.
    var left = mode === "beside" ? (deviceWidth - found.width - Math.round(panelWidth * ratio)) >> 1
                                 : (deviceWidth - found.width) >> 1;
    var top = mode === "below" ? 0 : (deviceHeight - found.height) >> 1;
    left /= ratio;
    top /= ratio;
    setBox(stage, left, top, pictureWidth, pictureHeight);
    if (mode === "beside") {
      setBox(panel, left + pictureWidth, 0, panelWidth, height);
    } else {
      setBox(panel, mode === "below" ? 0 : left, 0, panelWidth, null);
      panel.style.top = top + pictureHeight - (mode === "below" ? 0 : panel.offsetHeight) + "px";
    }
    if (!samePlace(found, place)) {
      place = found;
      forget();
      redraw();
    }
  }

  window.addEventListener("resize", layout);
  // A window moved to a screen of another density need not be resized.
  (function watchDensity() {
    matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)").addEventListener("change", function () {
      layout();
      watchDensity();
    }, { once: true });
  })();
  document.addEventListener("fullscreenchange", layout);
  // The panel's words and buttons follow the state and the body's classes,
  // and the layout follows them, when they change: the page sets some
  // classes again at every frame, and the pointer's rest only fades it.
  var classes = "";
  new MutationObserver(function () {
    var now = document.body.getAttribute("data-state") + " " +
              Array.prototype.filter.call(document.body.classList, function (name) { return name !== "idle"; });
    if (now === classes) return;
    classes = now;
    layout();
  }).observe(document.body, { attributes: true, attributeFilter: ["class", "data-state"] });

  return {
    draw: draw,
    forget: forget,
    // How many scaled pictures are kept, for the tests.
    kept: function () { return kept.size; },
    layout: layout,
    // `redraw` draws every canvas again, after the place has changed.
    start: function (redrawAll) {
      redraw = redrawAll;
      layout();
    },
  };
})();
