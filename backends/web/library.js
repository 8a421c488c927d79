// What the game's WebAssembly calls in its worker (game.js holds the state there).
mergeInto(LibraryManager.library, {
  // Yields to the browser until `ms` milliseconds have passed, or a short wait until the
  // frame in which they do (for ever when negative), or until an event comes, whichever
  // is first.
  zym_wait__deps: ['$Asyncify'],
  zym_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { zymGame.sleep(ms, wakeUp); });
  },
  // The oldest event not yet taken, packed as web_protocol.hpp says; 0 when there is none.
  zym_next_event: function() { return zymGame.nextEvent(); },
  // Columns left..right-1 of rows first..end-1 of the 640-pixel-wide RGBA picture at
  // `pixels`.
  zym_show_rows: function(pixels, first, end, left, right) { zymGame.showRows(pixels, first, end, left, right); },
  zym_rate: function() { return zymGame.rate; },
  // The game's clock in milliseconds; it stands still while the page is hidden.
  zym_now: function() { return zymGame.now(); },
  // The first of the browser's frames after `after` milliseconds on the game's clock.
  zym_next_frame: function(after) { return zymGame.nextFrame(after); },
  // The query of the page's address (the player's settings), in memory the game frees.
  zym_query__deps: ['$stringToNewUTF8'],
  zym_query: function() { return stringToNewUTF8(zymGame.query); },
  // A line, or lines, for the player.
  zym_say: function(text) { zymGame.say(UTF8ToString(text)); },
  // The game has started: whether it sounds, and the `count` key places at `places` that
  // its bindings take.
  zym_started: function(sound, places, count) {
    zymGame.started(!!sound, Array.from(HEAPU8.subarray(places, places + count)));
  },
  zym_sound_running: function() { return zymGame.soundRunning; },
  // Nothing sounds until the game holds no more: the audio may stop meanwhile.
  zym_sound_quiet: function(quiet) { zymGame.soundQuiet(!!quiet); },
  zym_ended: function(status) { zymGame.ended(status); },
});
