// The canvas: fitted to its room at every size, and drawn by the game's worker where
// the browser lets a worker draw into it (Safari before 16.4 and Firefox before 105 do
// not); there the page puts the rows the game posts.
(function(page) {
  'use strict';
  var kWidth = zymConstants.width, kHeight = zymConstants.height;
  // A whole number of device pixels for each game pixel where that fills this much of
  // the room; otherwise the exact fit.
  var kWholeScaleShare = 0.85;

  var canvas = document.getElementById('screen'), picture = null;

  // The largest picture that fits its room, in device pixels a game pixel: a whole
  // number where that fills most of the room, so every game pixel is the same square;
  // otherwise the exact fit, rounded to whole device pixels (on a phone's dense screen
  // that stays crisp).
  page.fitCanvas = function() {
    var ratio = window.devicePixelRatio || 1;
    var room = document.getElementById('room').getBoundingClientRect();
    var exact = Math.min(room.width * ratio / kWidth, room.height * ratio / kHeight);
    var whole = Math.floor(exact);
    var scale = whole >= 1 && whole >= kWholeScaleShare * exact ? whole : exact;
    var width = Math.floor(kWidth * scale);
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = Math.floor(width * kHeight / kWidth) / ratio + 'px';
  };

  function canDrawInWorker() {
    try {
      return !!canvas.transferControlToOffscreen && !!new OffscreenCanvas(1, 1).getContext('2d');
    } catch (e) {
      return false;
    }
  }

  // The canvas for the game's worker to draw into, or null where the page puts the rows.
  page.handOverCanvas = function() {
    page.offscreen = canDrawInWorker();
    if (page.offscreen) return canvas.transferControlToOffscreen();
    picture = canvas.getContext('2d', { alpha: false, willReadFrequently: true });  // in memory, as the worker's
    return null;
  };

  page.fromGame.rows = function(rows) {
    picture.putImageData(new ImageData(new Uint8ClampedArray(rows.pixels.buffer), kWidth, rows.pixels.length / (kWidth * 4)),
                         0, rows.first);
  };

  page.fitCanvas();
  window.addEventListener('resize', page.fitCanvas);
  new ResizeObserver(page.fitCanvas).observe(document.getElementById('room'));
})(zymborks);
