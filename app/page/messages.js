// The page's side of its messages with the game's worker, and the page object that the
// page's scripts share (window.zymborks, which the page test reads too). The game runs
// in a worker (zymborks.js, its side in game.js), so that the page's own thread does
// next to nothing in a frame. Here: posting to the game and handling what it posts, by
// the names and fields of message_table.js (each script handles those it follows), the
// events that every key, touch control and pad button ends in, and the message line
// that tells the player what went wrong.
var zymborks = (function() {
  'use strict';
  var kEvent = zymConstants.event;

  var page = {
    rate: 1,
    running: false,    // the game has started
    polling: false,    // gamepads are being read
    offscreen: false,  // the game draws into the canvas itself
    hidden: false,     // the page is hidden, and with it the game held
    fromGame: {},      // what each message the game posts does, by its name
  };

  var toGame = null;  // posts to the game's worker, once it is started
  var sources = {};   // a number for each thing that holds a key down, by name

  // Posts message `name` with `fields` to the game, handing it what `transfer` lists.
  page.post = function(name, fields, transfer) {
    if (toGame) toGame(name, fields, transfer);
  };

  page.startWorker = function() {
    var game = new Worker('zymborks.js');
    toGame = zymMessages.poster('game', game);
    game.onmessage = zymMessages.taker('page', page.fromGame);
    game.onerror = function(error) { page.say('The game stopped with an error (' + (error.message || 'its script failed') + ').'); };
  };

  page.say = function(text) {
    var line = document.getElementById('message');
    if (line) line.textContent = text;
    if (text) console.log('zymborks: ' + text);
  };

  page.fromGame.say = function(message) { page.say(message.text); };
  page.fromGame.ended = function(message) {
    page.say(message.status === 0 ? 'The game has ended. Reload the page to play again.'
                                  : 'The game stopped with an error. Reload the page to play again.');
  };

  function queue(kind, source, code, ch) {
    page.post('event', { packed: kind << kEvent.kindShift | source << kEvent.sourceShift | code << kEvent.codeShift | ch });
  }

  page.sourceOf = function(name) {
    if (!sources[name]) sources[name] = Object.keys(sources).length + 1;
    return Math.min(sources[name], kEvent.noSource - 1);
  };

  page.hasSource = function(name) { return !!sources[name]; };

  // Something goes down from `source`, as an event of `kind` (constants.js's event):
  // keyDown, the PC key-down `code` and the byte `ch` it types (either may be 0);
  // placeDown, a key by its place (its index in keyPlaces) and the character it types in
  // the player's layout, or 0; buttonDown, a pad's button by its standard index. The
  // game makes of a place or a button what the player's bindings say. Typed text comes
  // from page.noSource, as it holds nothing down.
  page.noSource = kEvent.noSource;
  page.down = function(kind, source, code, ch) { queue(kind, source, code, ch); };
  // Nothing stays held behind the player's back.
  page.focusLost = function() { queue(kEvent.focusLost, 0, 0, 0); };

  // `name` (a touch control, a pad's button or stick side) goes down as `kind` with
  // `code`, typing nothing; or `name` (a key's place too) goes up.
  page.press = function(name, kind, code) {
    page.startSound();
    page.down(kind, page.sourceOf(name), code, 0);
  };

  page.letGo = function(name) { queue(kEvent.keyUp, page.sourceOf(name), 0, 0); };

  return page;
})();
