// The keyboard: the trapped keys by their place on the keyboard, whatever the layout,
// and typed text as the player's layout gives it, for the code prompt; a phone's
// keyboard, which gives text and no key places, types into a field of its own.
(function(page) {
  'use strict';
  // The PC key-down codes of the trapped keys, and the byte each key puts into the
  // keyboard buffer, by the key's place on the keyboard: both arrow blocks act as the
  // arrows, whatever the layout and NumLock.
  var kKeyCodes = {
    F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44,
    ArrowUp: 0x48, Numpad8: 0x48, ArrowLeft: 0x4B, Numpad4: 0x4B,
    ArrowRight: 0x4D, Numpad6: 0x4D, ArrowDown: 0x50, Numpad2: 0x50,
  };
  var kKeyBytes = {
    Enter: [0x1C, 13], NumpadEnter: [0x1C, 13], Backspace: [0x0E, 8], Escape: [0x01, 27],
  };
  page.keyCodes = kKeyCodes;

  function onKeyDown(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    // A phone's keyboard may leave out the key's place.
    var place = event.code || event.key;
    var code = kKeyCodes[place] || 0, ch = 0, source = page.sourceOf(place);
    var both = kKeyBytes[place];
    if (both) {
      code = both[0];
      ch = both[1];
    } else if (!code && event.key.length === 1 && event.key >= ' ' && event.key <= '~') {
      ch = event.key.charCodeAt(0);  // typed text follows the player's layout
      source = page.noSource;        // and holds nothing down
    }
    if (!code && !ch) return;
    // The function keys and arrows belong to the game, not to the browser.
    event.preventDefault();
    // The game makes its own repeats of held keys, the same on every machine.
    if (!event.repeat) page.keyDown(source, code, ch);
  }

  function onKeyUp(event) {
    var place = event.code || event.key;
    if (page.hasSource(place)) page.letGo(place);
  }

  // Text the phone's keyboard types (it gives no key places) goes to the code prompt.
  function onTyped(event) {
    event.preventDefault();
    var both = kKeyBytes[{ deleteContentBackward: 'Backspace', insertLineBreak: 'Enter' }[event.inputType]];
    if (both) page.keyDown(page.noSource, both[0], both[1]);
    var text = event.data || '';
    for (var i = 0; i < text.length; ++i)
      if (text[i] >= ' ' && text[i] <= '~') page.keyDown(page.noSource, 0, text.charCodeAt(i));
  }

  document.getElementById('typing').addEventListener('beforeinput', onTyped);
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', onKeyUp);
  window.addEventListener('blur', page.focusLost);
})(zymborks);
