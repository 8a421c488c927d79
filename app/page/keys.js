// The keyboard: the trapped keys by their place on the keyboard, whatever the layout,
// and typed text as the player's layout gives it, for the code prompt; a phone's
// keyboard, which gives text and no key places, types into a field of its own.
(function(page) {
  'use strict';
  var key = zymConstants.key, byte = zymConstants.byte;
  // The PC key-down codes of the trapped keys, and the byte each key puts into the
  // keyboard buffer, by the key's place on the keyboard: both arrow blocks act as the
  // arrows, whatever the layout and NumLock.
  var kKeyCodes = {
    ArrowUp: key.Up, Numpad8: key.Up, ArrowLeft: key.Left, Numpad4: key.Left,
    ArrowRight: key.Right, Numpad6: key.Right, ArrowDown: key.Down, Numpad2: key.Down,
  };
  Object.keys(key).forEach(function(name) { if (/^F[0-9]+$/.test(name)) kKeyCodes[name] = key[name]; });
  var kKeyBytes = {
    Enter: [key.Enter, byte.Enter], NumpadEnter: [key.Enter, byte.Enter], Backspace: [key.Backspace, byte.Backspace],
    Escape: [key.Escape, byte.Escape],
  };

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
