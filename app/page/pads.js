// Gamepads in the standard layout, mapped as the window maps them (pad_map.hpp, in
// constants.js): read a picture at a time, and only while one is connected, so an idle
// page keeps still. Each button and stick side holds its key like a key of its own.
(function(page) {
  'use strict';
  var kLeft = zymConstants.key.Left, kRight = zymConstants.key.Right, kStickHalfWay = zymConstants.stickHalfWay;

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
      zymConstants.padButtons.forEach(function(button) {
        var state = pad.buttons[button[0]];
        part(prefix + button[0], button[1], !!state && state.pressed);
      });
      var x = pad.axes.length ? pad.axes[0] : 0;
      part(prefix + 'stick left', kLeft, x <= -kStickHalfWay);
      part(prefix + 'stick right', kRight, x >= kStickHalfWay);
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
