// Gamepads in the standard layout: each bindable button (constants.js's padButtons) goes
// to the game by its standard index, which the game makes into its key by the player's
// bindings, as the window does; the left stick past half way holds the game's Left or
// Right. Read a picture at a time, and only while one is connected, so an idle page
// keeps still. Each button and stick side holds its key like a key of its own.
(function(page) {
  'use strict';
  var kEvent = zymConstants.event, kStickHalfWay = zymConstants.stickHalfWay;
  var kLeft = zymConstants.key.Left, kRight = zymConstants.key.Right;

  var padParts = {};
  function pollPads() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var seen = {}, connected = false;
    var part = function(name, down, kind, code) {
      seen[name] = true;
      if (!padParts[name] === !down) return;
      padParts[name] = down;
      if (down) page.press(name, kind, code);
      else page.letGo(name);
    };
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad || !pad.connected) continue;
      connected = true;
      var prefix = 'pad ' + pad.index + ' ';
      zymConstants.padButtons.forEach(function(index) {
        var state = pad.buttons[index];
        part(prefix + index, !!state && state.pressed, kEvent.buttonDown, index);
      });
      var x = pad.axes.length ? pad.axes[0] : 0;
      part(prefix + 'stick left', x <= -kStickHalfWay, kEvent.keyDown, kLeft);
      part(prefix + 'stick right', x >= kStickHalfWay, kEvent.keyDown, kRight);
    }
    // A pad unplugged lets go of what it held.
    Object.keys(padParts).forEach(function(name) { if (!seen[name]) part(name, false); });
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
