// Gamepads in the standard layout, as the window maps them: read a picture at a time,
// and only while one is connected, so an idle page keeps still. Each button and stick
// side holds its key like a key of its own.
(function(page) {
  'use strict';
  var codes = page.keyCodes;
  // A fires, the d-pad moves, Start is F2, Back is F1, the guide button F10; the left
  // stick moves past half way.
  var kPadButtons = [[0, codes.ArrowUp], [14, codes.ArrowLeft], [15, codes.ArrowRight], [9, codes.F2], [8, codes.F1],
                     [16, codes.F10]];
  var kStickHalfWay = 0.5;

  var padParts = {};
  function pollPads() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var seen = {}, connected = false;
    var part = function(name, code, down) {
      seen[name] = true;
      if (!padParts[name] === !down) return;
      padParts[name] = down;
      if (down) page.press(name, code);
      else page.letGo(name);
    };
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad || !pad.connected) continue;
      connected = true;
      var prefix = 'pad ' + pad.index + ' ';
      kPadButtons.forEach(function(button) {
        var state = pad.buttons[button[0]];
        part(prefix + button[0], button[1], !!state && state.pressed);
      });
      var x = pad.axes.length ? pad.axes[0] : 0;
      part(prefix + 'stick left', codes.ArrowLeft, x <= -kStickHalfWay);
      part(prefix + 'stick right', codes.ArrowRight, x >= kStickHalfWay);
    }
    // A pad unplugged lets go of what it held.
    Object.keys(padParts).forEach(function(name) { if (!seen[name]) part(name, 0, false); });
    page.polling = connected;
    if (connected) requestAnimationFrame(pollPads);
  }

  function startPolling() {
    if (page.polling) return;
    page.polling = true;
    requestAnimationFrame(pollPads);
  }

  window.addEventListener('gamepadconnected', startPolling);
  if (navigator.getGamepads && Array.prototype.some.call(navigator.getGamepads(), Boolean)) startPolling();
})(zymborks);
