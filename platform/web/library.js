// What the game's WebAssembly calls in the page (page.js holds the page's state).
mergeInto(LibraryManager.library, {
  // Yields to the browser until `ms` milliseconds have passed, or a short wait until the
  // frame in which they do (for ever when negative), or until an event comes, whichever
  // is first.
  zym_wait__deps: ['$Asyncify'],
  zym_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { zymPage.sleep(ms, wakeUp); });
  },
  // The oldest event not yet taken, packed: kind << 24 | source << 16 | code << 8 | byte;
  // 0 when there is none.
  zym_next_event: function() { return zymPage.nextEvent(); },
  // Rows first..end-1 of the 640-pixel-wide RGBA picture at `pixels`.
  zym_show_rows: function(pixels, first, end) { zymPage.showRows(pixels, first, end); },
  zym_rate: function() { return zymPage.rate; },
  // The page's clock in milliseconds; it stands still while the page is hidden.
  zym_now: function() { return zymPage.now(); },
  // The first of the browser's frames after `after` milliseconds on the page's clock.
  zym_next_frame: function(after) { return zymPage.nextFrame(after); },
  zym_volume: function() { return zymPage.volume; },
  zym_sound_running: function() { return zymPage.soundRunning(); },
  // Nothing sounds until the game holds no more: the audio may stop meanwhile.
  zym_sound_quiet: function(quiet) { zymPage.soundQuiet(!!quiet); },
  zym_ended: function(status) { zymPage.ended(status); },
});
