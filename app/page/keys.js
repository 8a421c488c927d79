// The keyboard: each key by its place on the keyboard, whatever the layout, which the
// game makes into its keys by the player's bindings, as the window does; a key they make
// nothing of types its character as the player's layout gives it, for the code prompt.
// A phone's keyboard, which gives text and no key places, types into a field of its own.
(function(page) {
  'use strict';
  var kEvent = zymConstants.event, key = zymConstants.key, byte = zymConstants.byte;
  // A key's place by the browser's code for it.
  var kPlaces = Object.create(null);
  zymConstants.keyPlaces.forEach(function(code, place) { kPlaces[code] = place; });
  // The places the bindings take, as the game tells them: those keys, and the keys that
  // type, belong to the game, not to the browser.
  var taken = {};

  page.fromGame.keys = function(keys) {
    taken = {};
    keys.places.forEach(function(place) { taken[place] = true; });
  };

  function typed(event) {
    return event.key.length === 1 && event.key >= ' ' && event.key <= '~' ? event.key.charCodeAt(0) : 0;
  }

  function onKeyDown(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    // A phone's keyboard may leave out the key's place; the keys that do not type are
    // named as their places are.
    var name = event.code || event.key, place = kPlaces[name], ch = typed(event);
    if (!taken[place] && !ch) return;
    event.preventDefault();
    // The game makes its own repeats of held keys, the same on every machine.
    if (event.repeat) return;
    if (place === undefined) page.down(kEvent.keyDown, page.noSource, 0, ch);
    else page.down(kEvent.placeDown, page.sourceOf(name), place, ch);
  }

  function onKeyUp(event) {
    var name = event.code || event.key;
    if (page.hasSource(name)) page.letGo(name);
  }

  // Text the phone's keyboard types (it gives no key places) goes to the code prompt.
  var kTypedKeys = { deleteContentBackward: [key.Backspace, byte.Backspace], insertLineBreak: [key.Enter, byte.Enter] };
  function onTyped(event) {
    event.preventDefault();
    var both = kTypedKeys[event.inputType];
    if (both) page.down(kEvent.keyDown, page.noSource, both[0], both[1]);
    var text = event.data || '';
    for (var i = 0; i < text.length; ++i)
      if (text[i] >= ' ' && text[i] <= '~') page.down(kEvent.keyDown, page.noSource, 0, text.charCodeAt(i));
  }

  document.getElementById('typing').addEventListener('beforeinput', onTyped);
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', onKeyUp);
  window.addEventListener('blur', page.focusLost);
})(zymborks);
