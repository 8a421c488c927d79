// The page's side of the game, built into zymborks.js ahead of the WebAssembly glue:
// the canvas, the keys, the sound, the message line and the page options (the best
// score's storage is store.js). The game calls in through library.js.
var zymPage = (function() {
  'use strict';
  var kWidth = 640, kHeight = 480;
  var kSampleRate = 48000;
  var kBurst = 1024;  // samples the game renders at a time (WebPlatform::kBurst)
  var kKeyDown = 1, kKeyUp = 2, kFocusLost = 3, kNoSource = 255;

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

  var page = {
    rate: 1,
    running: false,  // the game's WebAssembly has started
    saves: 0,        // how many times the best score has reached the browser's storage
  };
  var events = [];
  var sources = {};  // a number for each key's place, as the game tells held keys apart
  var wake = null, cancelWake = null;
  var canvas = null, picture = null;
  var sound = null;

  function say(text) {
    var line = document.getElementById('message');
    if (line) line.textContent = text;
    if (text) console.log('zymborks: ' + text);
  }

  function readRate() {
    var text = new URLSearchParams(location.search).get('rate');
    if (text === null) return 1;
    var rate = Number(text);
    if (text.trim() !== '' && isFinite(rate) && rate > 0) return rate;
    say('?rate=' + text + ' is not a positive number; the game runs at its own pace.');
    return 1;
  }

  // The biggest whole scale of device pixels that fits, so every game pixel stays a
  // sharp square.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var below = document.getElementById('below');
    var width = window.innerWidth - 16, height = window.innerHeight - 16 - (below ? below.offsetHeight : 0);
    var scale = Math.max(1, Math.floor(Math.min(width * ratio / kWidth, height * ratio / kHeight)));
    canvas.style.width = kWidth * scale / ratio + 'px';
    canvas.style.height = kHeight * scale / ratio + 'px';
  }

  // Runs `task` after `ms` milliseconds; returns what cancels it. The task scheduler,
  // where there is one, keeps short delays short: plain timers round any delay up to
  // about 4 ms once they follow each other, as the game's waits do.
  function after(ms, task) {
    if (window.scheduler && window.TaskController) {
      var controller = new TaskController();
      scheduler.postTask(task, { delay: ms, signal: controller.signal }).catch(function() {});
      return function() { controller.abort(); };
    }
    var timer = setTimeout(task, ms);
    return function() { clearTimeout(timer); };
  }

  function wakeGame() {
    if (!wake) return;
    var resume = wake;
    wake = null;
    if (cancelWake) cancelWake();
    cancelWake = null;
    resume();
  }

  function queue(kind, source, code, ch) {
    events.push(kind << 24 | source << 16 | code << 8 | ch);
    wakeGame();
  }

  function sourceOf(event) {
    if (!sources[event.code]) sources[event.code] = Object.keys(sources).length + 1;
    return Math.min(sources[event.code], kNoSource - 1);
  }

  function onKeyDown(event) {
    startSound();
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    var code = kKeyCodes[event.code] || 0, ch = 0, source = sourceOf(event);
    var both = kKeyBytes[event.code];
    if (both) {
      code = both[0];
      ch = both[1];
    } else if (!code && event.key.length === 1 && event.key >= ' ' && event.key <= '~') {
      ch = event.key.charCodeAt(0);  // typed text follows the player's layout
      source = kNoSource;            // and holds nothing down
    }
    if (!code && !ch) return;
    // The function keys and arrows belong to the game, not to the browser.
    event.preventDefault();
    // The game makes its own repeats of held keys, the same on every machine.
    if (!event.repeat) queue(kKeyDown, source, code, ch);
  }

  function onKeyUp(event) {
    if (sources[event.code]) queue(kKeyUp, sourceOf(event), 0, 0);
  }

  function startSound() {
    if (sound && sound.context.state === 'suspended' && !sound.quiet) sound.context.resume();
  }

  // The page's audio plays what the game renders from its stamped tone changes, a burst
  // at a time, whenever the browser lets it run; the game never waits for it.
  function makeSound() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || page.rate !== 1) return null;
    try {
      var context = new Context({ sampleRate: kSampleRate });
      var node = context.createScriptProcessor(kBurst, 0, 1);
      node.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0);
        var samples = page.running ? Module['_zym_render_sound'](out.length) : 0;
        if (!samples) {
          out.fill(0);
          return;
        }
        for (var i = 0, at = samples >> 1; i < out.length; ++i) out[i] = HEAP16[at + i] / 32768;
      };
      node.connect(context.destination);
      return { context: context, node: node, quiet: false };
    } catch (e) {
      console.log('zymborks: no sound: ' + e);
      return null;
    }
  }

  page.sleep = function(ms, resume) {
    wake = resume;
    if (events.length || ms >= 0) cancelWake = after(events.length ? 0 : ms, wakeGame);
  };

  page.nextEvent = function() { return events.length ? events.shift() : 0; };

  page.showRows = function(pixels, first, end) {
    if (!picture || end <= first) return;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels + first * kWidth * 4, (end - first) * kWidth * 4);
    picture.putImageData(new ImageData(bytes, kWidth, end - first), 0, first);
  };

  page.soundRunning = function() { return sound && sound.context.state === 'running' ? 1 : 0; };

  // While the game holds and everything has played, the audio stops, so a paused page
  // costs nothing; it runs again when the game goes on.
  page.soundQuiet = function(quiet) {
    if (!sound) return;
    sound.quiet = quiet;
    if (quiet && sound.context.state === 'running') sound.context.suspend();
    else if (!quiet && sound.context.state === 'suspended') sound.context.resume();
  };

  page.say = say;

  page.ended = function(status) {
    say(status === 0 ? 'The game has ended. Reload the page to play again.'
                     : 'The game stopped with an error. Reload the page to play again.');
  };

  page.rate = readRate();
  canvas = document.getElementById('screen');
  if (canvas) {
    // Kept in memory rather than on the GPU: the page writes rows into it all the time.
    picture = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
  }
  sound = makeSound();
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', onKeyUp);
  window.addEventListener('blur', function() { queue(kFocusLost, 0, 0, 0); });
  window.addEventListener('pointerdown', startSound);
  Module['onRuntimeInitialized'] = function() { page.running = true; };
  window.zymborks = page;
  return page;
})();
