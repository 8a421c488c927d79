// The game's side of the page, built into zymborks.js ahead of the WebAssembly glue. The
// game runs in a worker of the page (app/page/), so that its frames cost the page's own
// thread next to nothing. Here: the waits and the browser's frames, the events the page
// posts, the picture (drawn into the canvas the page hands over, or posted back for the
// page to put where a worker cannot draw), the clock that stops while the page is
// hidden, the sound rendered ahead for the page's audio, and the best score's storage
// (store.js). The game calls in through library.js; the messages to and from the page
// go by message_table.js.
var zymGame = (function() {
  'use strict';
  var kWidth = zymConstants.width, kHeight = zymConstants.height;
  var kBurst = zymConstants.burst;  // samples the page's audio plays at a time

  var game = {
    rate: 1,
    query: '',         // of the page's address: the player's settings
    running: false,    // the game's WebAssembly has started
    saves: 0,          // how many times the best score has reached the browser's storage
    picture: null,     // the canvas's 2D context, where the page could hand the canvas over
    firstPicture: 0,   // when the first picture was put (ms since 1970)
    soundRunning: 0,   // the page's audio runs, as the page tells it
    on: {},            // what each message from the page does, by its name
  };

  // Posts message `name` with `fields` to the page (message_table.js).
  game.post = zymMessages.poster('page', self);

  var events = [];
  // The game's way back while it waits, and the number of that wait: a wait that an
  // event ended, or that a hidden page holds, leaves its timer or frame to come to
  // nothing rather than cancel it, so a wait that ends on its own costs only that.
  var wake = null, waits = 0;

  game.say = function(text) { game.post('say', { text: text }); };

  // Runs `task` after `ms` milliseconds, rounded up to whole ones: the browser counts
  // delays in whole milliseconds, and a task run early would only make the game ask
  // again. The task scheduler, where there is one, keeps short delays short: plain
  // timers round any delay up to about 4 ms once they follow each other, as the game's
  // waits do.
  function after(ms, task) {
    ms = Math.ceil(ms);
    if (self.scheduler && scheduler.postTask) scheduler.postTask(task, { delay: ms }).catch(function() {});
    else setTimeout(task, ms);
  }

  function wakeGame() {
    if (!wake || hiddenSince !== null) return;
    var resume = wake;
    wake = null;
    resume();
  }

  game.on.event = function(event) {
    events.push(event.packed);
    wakeGame();
  };

  // A hidden page stops the game's clock and every wake-up: the game stands where it is
  // and goes on from the same moment when shown again, seeing nothing of it.
  var hiddenSince = null, hiddenFor = 0;
  game.now = function() { return (hiddenSince === null ? performance.now() : hiddenSince) - hiddenFor; };

  game.on.hidden = function(page) {
    if (page.hidden === (hiddenSince !== null)) return;
    if (page.hidden) {
      hiddenSince = performance.now();
    } else {
      hiddenFor += performance.now() - hiddenSince;
      hiddenSince = null;
      wakeGame();
    }
  };

  // The browser's frames, as its animation frames tell them: when the last began, on the
  // game's clock, and how far apart they come (the shortest of the last few gaps between
  // frames that followed each other, so that one the browser skipped does not count). A
  // worker without animation frames (Safari before 16.4) counts 60 a second.
  var kGapsKept = 8;
  var frameAt = 0, frameMs = 1000 / 60, gaps = [], inFrame = false;
  var nextAnimationFrame = self.requestAnimationFrame ? self.requestAnimationFrame.bind(self) : function(task) {
    var now = performance.now();
    setTimeout(function() { task(performance.now()); }, Math.ceil(frameMs - now % frameMs));
  };

  game.nextFrame = function(after) { return frameAt + (Math.floor((after - frameAt) / frameMs) + 1) * frameMs; };

  // Runs task(at) in the next animation frame, `at` being when that frame began.
  function inNextFrame(task) {
    var following = inFrame;
    nextAnimationFrame(function(stamp) {
      var at = stamp - hiddenFor;
      if (at > frameAt) {
        if (following) {
          gaps.push(at - frameAt);
          if (gaps.length > kGapsKept) gaps.shift();
          frameMs = Math.min.apply(null, gaps);
        }
        frameAt = at;
      }
      inFrame = true;
      try {
        task(at);
      } finally {
        inFrame = false;
      }
    });
  }

  // A wait of up to two frames ends in the frame in which its deadline falls: the game,
  // which runs through the waits that end before the next frame, then runs in the frame's
  // own task and its picture goes out with it, rather than the browser waking once for
  // a timer and again to paint. A longer wait sleeps on a timer rather than wake every
  // frame.
  var kFramesOnTimer = 2;
  game.sleep = function(ms, resume) {
    wake = resume;
    var wait = ++waits;
    if (hiddenSince !== null) return;
    var ended = function() {
      if (wait === waits) wakeGame();
    };
    if (events.length) {
      after(0, ended);
    } else if (ms > kFramesOnTimer * frameMs) {
      after(ms, ended);
    } else if (ms >= 0) {
      var deadline = game.now() + ms;
      var frame = function(at) {
        if (wait !== waits) return;
        if (deadline < at + frameMs) wakeGame();
        else inNextFrame(frame);
      };
      inNextFrame(frame);
    }
  };

  game.nextEvent = function() { return events.length ? events.shift() : 0; };

  // What the page's controls follow (zym_game_state): told as it changes, so a put
  // costs the page nothing when it does not.
  var state = 0;
  function followGame() {
    var now = Module['_zym_game_state']();
    if (now !== state) game.post('state', { bits: now });
    state = now;
  }

  // The game's whole picture where it lies in the WebAssembly's memory, made again only
  // if that memory grows: each put takes just the changed columns of the changed rows.
  // Without a canvas of its own, the rows are posted to the page whole.
  var image = null;
  game.showRows = function(pixels, first, end, left, right) {
    if (end <= first) return;
    if (!game.firstPicture) game.firstPicture = performance.timeOrigin + performance.now();
    if (game.picture) {
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels)
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, kWidth * kHeight * 4), kWidth, kHeight);
      game.picture.putImageData(image, 0, 0, left, first, right - left, end - first);
    } else {
      var rows = HEAPU8.slice(pixels + first * kWidth * 4, pixels + end * kWidth * 4);
      game.post('rows', { first: first, pixels: rows }, [rows.buffer]);
    }
    followGame();
  };

  game.on.sound = function(audio) { game.soundRunning = audio.running ? 1 : 0; };

  // The page's audio asks for a burst as it plays one, so that a few stand ready there;
  // each goes back with the number of the run it was asked for. Silence goes as null.
  game.on.render = function(asked) {
    var at = game.running ? Module['_zym_render_sound'](kBurst) : 0, burst = null;
    if (at) {
      burst = new Float32Array(kBurst);
      for (var i = 0, from = at >> 1; i < kBurst; ++i) burst[i] = HEAP16[from + i] / 32768;
    }
    game.post('burst', { run: asked.run, samples: burst }, burst ? [burst.buffer] : []);
  };

  // While the game holds and everything has played, the page's audio stops, so a paused
  // page costs nothing; it runs again when the game goes on.
  game.soundQuiet = function(quiet) { game.post('quiet', { quiet: quiet }); };

  game.ended = function(status) { game.post('ended', { status: status }); };

  // The game has read the player's settings: the page makes its audio unless the game
  // is muted, and keeps the key places that the bindings take from the browser.
  game.started = function(sound, places) {
    game.post('keys', { places: places });
    game.post('running', { sound: sound });
  };

  // The game starts once the page has said how: its pace, its address's query, and the
  // canvas, where the browser lets a worker draw into it.
  var started = false, held = false;
  game.on.start = function(how) {
    game.rate = how.rate;
    game.query = how.query;
    // Kept in memory rather than on the GPU: the game writes rows into it all the time.
    if (how.canvas) game.picture = how.canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    started = true;
    if (held) removeRunDependency('zymborks-page');
  };
  Module['preRun'] = [].concat(Module['preRun'] || [], function() {
    held = !started;
    if (held) addRunDependency('zymborks-page');
  });
  Module['onRuntimeInitialized'] = function() { game.running = true; };

  self.onmessage = zymMessages.taker('game', game.on);
  self.zymborks = game;
  return game;
})();
