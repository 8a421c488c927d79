// The touch controls: shown once the page is touched (or the screen takes touch), each
// holding its key while any finger is on it; the phone's keyboard brought up for the
// code prompt; and what the game shows deciding two controls: Quit while paused, and
// the phone's keyboard while the code prompt waits for text. Nothing scrolls, zooms or
// opens a menu under the fingers.
(function(page) {
  'use strict';
  var typing = document.getElementById('typing');
  var paused = false, promptOpen = false, touch = false;

  // Each touch control holds its key (data-key, by the name constants.js gives it) while
  // any finger is on it; every finger is its own.
  function watchControl(control) {
    var key = control.getAttribute('data-key'), name = 'touch ' + key, fingers = {}, count = 0;
    var down = function(event) {
      event.preventDefault();
      if (fingers[event.pointerId]) return;
      control.setPointerCapture(event.pointerId);
      fingers[event.pointerId] = true;
      if (count++ === 0) {
        control.classList.add('down');
        page.press(name, zymConstants.event.keyDown, zymConstants.key[key]);
      }
      // The phone's keyboard only comes up for a tap; it goes away again unless the
      // code prompt opens.
      if (key === 'F4') {
        typing.focus();
        setTimeout(function() { if (!promptOpen) typing.blur(); }, 1000);
      }
    };
    var up = function(event) {
      if (!fingers[event.pointerId]) return;
      delete fingers[event.pointerId];
      if (--count === 0) {
        control.classList.remove('down');
        page.letGo(name);
      }
    };
    control.addEventListener('pointerdown', down);
    control.addEventListener('pointerup', up);
    control.addEventListener('pointercancel', up);
    control.addEventListener('lostpointercapture', up);
  }

  // Each follows the game's state as the game tells it changes.
  page.fromGame.state = function(state) {
    var bit = zymConstants.state;
    var held = (state.bits & bit.paused) !== 0, open = (state.bits & bit.codePrompt) !== 0;
    if (held !== paused) document.documentElement.classList.toggle('paused', held);
    paused = held;
    if (open && !promptOpen && touch) typing.focus();
    if (!open && promptOpen) typing.blur();
    promptOpen = open;
  };

  function showTouchControls() {
    if (touch) return;
    touch = true;
    document.documentElement.classList.add('touch');
    page.fitCanvas();
  }

  document.querySelectorAll('[data-key]').forEach(watchControl);
  if (navigator.maxTouchPoints > 0) showTouchControls();
  window.addEventListener('pointerdown', function(event) {
    if (event.pointerType === 'touch') showTouchControls();
  });
  window.addEventListener('contextmenu', function(event) { event.preventDefault(); });
})(zymborks);
