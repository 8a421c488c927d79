// The page's side of the game: the canvas, the keys, touch controls and gamepads, the
// audio, the hidden page, the message line, the offer to reset a damaged best score, the
// installed app's offline copy and the page options. The game runs in a worker
// (zymborks.js, its side in game.js), so that the page's own thread does next to nothing
// in a frame: the page hands it the canvas where the browser lets a worker draw, and
// otherwise puts the rows it posts.
(function() {
  'use strict';
  var kWidth = 640, kHeight = 480;
  var kSampleRate = 48000;
  var kBurst = 1024;  // samples the game renders at a time (WebPlatform::kBurst)
  // Bursts the game renders ahead of the one playing (WebPlatform::kBurstsAhead): the
  // worker answers in its own time.
  var kBurstsAhead = 2;
  var kSilence = new Float32Array(kBurst);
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

  var kLeft = kKeyCodes.ArrowLeft, kRight = kKeyCodes.ArrowRight, kUp = kKeyCodes.ArrowUp;
  // A whole number of device pixels for each game pixel where that fills this much of
  // the room; otherwise the exact fit.
  var kWholeScaleShare = 0.85;
  // What each touch control gives (data-key).
  var kControlCodes = { Left: kLeft, Right: kRight, Up: kUp, F1: kKeyCodes.F1, F2: kKeyCodes.F2, F4: kKeyCodes.F4,
                        F10: kKeyCodes.F10 };
  // A gamepad in the standard layout, as the window maps it: A fires, the d-pad moves,
  // Start is F2, Back is F1, the guide button F10; the left stick moves past half way.
  var kPadButtons = [[0, kUp], [14, kLeft], [15, kRight], [9, kKeyCodes.F2], [8, kKeyCodes.F1], [16, kKeyCodes.F10]];
  var kStickHalfWay = 0.5;

  var page = {
    rate: 1,
    volume: 100,
    running: false,    // the game's WebAssembly has started
    polling: false,    // gamepads are being read
    offscreen: false,  // the game draws into the canvas itself
  };

  var game = null;   // the worker
  var sources = {};  // a number for each thing that holds a key down, by name
  var canvas = null, picture = null;
  var sound = null;
  var hidden = false;

  function post(message, transfer) {
    if (game) game.postMessage(message, transfer || []);
  }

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

  // ?volume=N: the sound's level, a whole number from 0 to 100 (the default).
  function readVolume() {
    var text = new URLSearchParams(location.search).get('volume');
    if (text === null) return 100;
    if (/^[0-9]{1,3}$/.test(text) && Number(text) <= 100) return Number(text);
    say('?volume=' + text + ' is not a whole number from 0 to 100; the sound plays at its full level.');
    return 100;
  }

  // The largest picture that fits its room, in device pixels a game pixel: a whole
  // number where that fills most of the room, so every game pixel is the same square;
  // otherwise the exact fit, rounded to whole device pixels (on a phone's dense screen
  // that stays crisp).
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var room = document.getElementById('room').getBoundingClientRect();
    var exact = Math.min(room.width * ratio / kWidth, room.height * ratio / kHeight);
    var whole = Math.floor(exact);
    var scale = whole >= 1 && whole >= kWholeScaleShare * exact ? whole : exact;
    var width = Math.floor(kWidth * scale);
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = Math.floor(width * kHeight / kWidth) / ratio + 'px';
  }

  function queue(kind, source, code, ch) { post({ event: kind << 24 | source << 16 | code << 8 | ch }); }

  function sourceOf(name) {
    if (!sources[name]) sources[name] = Object.keys(sources).length + 1;
    return Math.min(sources[name], kNoSource - 1);
  }

  // `name` (a key's place, a touch control, a pad's button) goes down giving `code`, or up.
  function press(name, code) {
    startSound();
    queue(kKeyDown, sourceOf(name), code, 0);
  }

  function letGo(name) { queue(kKeyUp, sourceOf(name), 0, 0); }

  function onKeyDown(event) {
    startSound();
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    // A phone's keyboard may leave out the key's place.
    var place = event.code || event.key;
    var code = kKeyCodes[place] || 0, ch = 0, source = sourceOf(place);
    var both = kKeyBytes[place];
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
    var place = event.code || event.key;
    if (sources[place]) letGo(place);
  }

  // Text the phone's keyboard types (it gives no key places) goes to the code prompt.
  function onTyped(event) {
    event.preventDefault();
    var both = kKeyBytes[{ deleteContentBackward: 'Backspace', insertLineBreak: 'Enter' }[event.inputType]];
    if (both) queue(kKeyDown, kNoSource, both[0], both[1]);
    var text = event.data || '';
    for (var i = 0; i < text.length; ++i)
      if (text[i] >= ' ' && text[i] <= '~') queue(kKeyDown, kNoSource, 0, text.charCodeAt(i));
  }

  // Each touch control holds its key while any finger is on it; every finger is its own.
  function watchControl(control) {
    var key = control.getAttribute('data-key'), name = 'touch ' + key, fingers = {}, count = 0;
    var down = function(event) {
      event.preventDefault();
      if (fingers[event.pointerId]) return;
      control.setPointerCapture(event.pointerId);
      fingers[event.pointerId] = true;
      if (count++ === 0) {
        control.classList.add('down');
        press(name, kControlCodes[key]);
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
        letGo(name);
      }
    };
    control.addEventListener('pointerdown', down);
    control.addEventListener('pointerup', up);
    control.addEventListener('pointercancel', up);
    control.addEventListener('lostpointercapture', up);
  }

  // What the game shows decides two controls: Quit while paused, and the phone's keyboard
  // while the code prompt waits for text. Each follows the game's state as the game
  // tells it changes.
  var paused = false, promptOpen = false, typing = null, touch = false;
  function followGame(state) {
    var held = (state & 1) !== 0, open = (state & 2) !== 0;
    if (held !== paused) document.documentElement.classList.toggle('paused', held);
    paused = held;
    if (open && !promptOpen && touch) typing.focus();
    if (!open && promptOpen) typing.blur();
    promptOpen = open;
  }

  function showTouchControls() {
    if (touch) return;
    touch = true;
    document.documentElement.classList.add('touch');
    fitCanvas();
  }

  // Gamepads are read a picture at a time, and only while one is connected, so an idle
  // page keeps still. Each button and stick side holds its key like a key of its own.
  var padParts = {};
  function pollPads() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var seen = {}, connected = false;
    var part = function(name, code, down) {
      seen[name] = true;
      if (!padParts[name] === !down) return;
      padParts[name] = down;
      if (down) press(name, code);
      else letGo(name);
    };
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad || !pad.connected) continue;
      connected = true;
      var prefix = 'pad ' + pad.index + ' ';
      kPadButtons.forEach(function(button) {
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

  // A hidden page holds the game: its clock and every wake-up stop (a worker's frames
  // go on while the page is hidden), and it goes on from the same moment when shown again.
  function onVisibility() {
    if (document.hidden === hidden) return;
    hidden = document.hidden;
    if (hidden) queue(kFocusLost, 0, 0, 0);  // nothing stays held behind the player's back
    post({ hidden: hidden });
    steerSound();
  }

  // The audio runs while the game may sound: not once everything has played in a hold or
  // a silence, nor while the page is hidden.
  function steerSound() {
    if (!sound) return;
    var run = !sound.quiet && !hidden;
    if (run && sound.context.state === 'suspended') sound.context.resume();
    else if (!run && sound.context.state === 'running') sound.context.suspend();
  }

  // Browsers let the audio start only in answer to the player, while the game may stop
  // it in any silence and start it again of its own accord: the first gesture starts it
  // even in a silence, for the moment, so that later starts are allowed.
  function startSound() {
    if (!sound || sound.context.state !== 'suspended') return;
    if (sound.allowed) steerSound();
    else sound.context.resume().then(steerSound, function() {});
  }

  // The page's audio plays what the game renders from its stamped tone changes, a burst
  // at a time, whenever the browser lets it run; the game never waits for it. The game
  // renders a few bursts ahead, one more as each plays; each run of the audio asks
  // afresh, and what comes for an earlier run is dropped.
  function makeSound() {
    var Context = window.AudioContext || window.webkitAudioContext;
    // Sound follows the timeline at its own pace only: a faster test run is silent.
    if (!Context || page.rate !== 1) return null;
    try {
      var context = new Context({ sampleRate: kSampleRate });
      var node = context.createScriptProcessor(kBurst, 0, 1);
      var made = { context: context, node: node, quiet: false, allowed: false, running: false, run: 0, ready: [] };
      node.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0), burst = made.ready.shift();
        if (burst) out.set(burst);
        else out.fill(0);
        post({ render: made.run });
      };
      node.connect(context.destination);
      var follow = function() {
        made.running = context.state === 'running';
        made.allowed = made.allowed || made.running;
        made.ready = [];
        post({ sound: made.running });
        if (!made.running) return;
        ++made.run;
        for (var i = 0; i < kBurstsAhead; ++i) post({ render: made.run });
      };
      context.onstatechange = follow;
      follow();
      return made;
    } catch (e) {
      console.log('zymborks: no sound: ' + e);
      return null;
    }
  }

  // What the game posts, by its name.
  var fromGame = {
    running: function() {
      // The audio is made once the game's WebAssembly has started, as it was when the
      // game ran on this thread: Chromium may ask a ScriptProcessorNode made while the
      // page is busy for one burst and never again.
      sound = makeSound();
      page.running = true;
    },
    say: say,
    ended: function(status) {
      say(status === 0 ? 'The game has ended. Reload the page to play again.'
                       : 'The game stopped with an error. Reload the page to play again.');
    },
    state: followGame,
    quiet: function(quiet) {
      if (!sound) return;
      sound.quiet = quiet;
      steerSound();
    },
    rows: function(rows) {
      picture.putImageData(new ImageData(new Uint8ClampedArray(rows.pixels.buffer), kWidth, rows.pixels.length / (kWidth * 4)),
                           0, rows.first);
    },
    burst: function(burst) {
      if (sound && burst.run === sound.run) sound.ready.push(burst.samples || kSilence);
    },
    damaged: offerReset,
    reset: resetAnswered,
  };

  page.soundRunning = function() { return sound && sound.running ? 1 : 0; };

  // A stored score the game cannot read stops it with its error report: beside the
  // report, a button resets the score to 0 once the player has said yes.
  var resetButton = null;
  function offerReset(damaged) {
    var line = document.getElementById('message');
    if (!line) return;
    var offer = document.createElement('span');
    offer.id = 'damaged';
    offer.textContent = 'The best score stored in this browser is damaged (' + damaged + '). ';
    resetButton = offer.appendChild(document.createElement('button'));
    resetButton.textContent = 'Reset it to 0';
    resetButton.onclick = function() {
      if (!window.confirm('Reset the best score kept in this browser to 0? The damaged one is lost.')) return;
      resetButton.disabled = true;
      post({ reset: true });
    };
    line.after(offer);
  }

  // The game has stored 0, or says why it could not.
  function resetAnswered(error) {
    if (error) resetButton.disabled = false;
    else location.reload();
  }

  // The installed app's offline copy: the service worker keeps this build's files.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service_worker.js').catch(function(error) {
      console.log('zymborks: no offline copy: ' + error);
    });
  }

  // The game draws into the canvas from its worker where the browser lets it: Safari
  // before 16.4 and Firefox before 105 do not, and the page puts the rows it posts.
  function canDrawInWorker() {
    try {
      return !!canvas.transferControlToOffscreen && !!new OffscreenCanvas(1, 1).getContext('2d');
    } catch (e) {
      return false;
    }
  }

  function startGame() {
    game = new Worker('zymborks.js');
    game.onmessage = function(message) {
      for (var name in message.data) fromGame[name](message.data[name]);
    };
    game.onerror = function(error) { say('The game stopped with an error (' + (error.message || 'its script failed') + ').'); };
    var how = { rate: page.rate, volume: page.volume };
    page.offscreen = canDrawInWorker();
    if (page.offscreen) how.canvas = canvas.transferControlToOffscreen();
    else picture = canvas.getContext('2d', { alpha: false, willReadFrequently: true });  // in memory, as the worker's
    post({ start: how }, how.canvas ? [how.canvas] : []);
  }

  page.rate = readRate();
  page.volume = readVolume();
  canvas = document.getElementById('screen');
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  new ResizeObserver(fitCanvas).observe(document.getElementById('room'));
  typing = document.getElementById('typing');
  typing.addEventListener('beforeinput', onTyped);
  document.querySelectorAll('[data-key]').forEach(watchControl);
  if (navigator.maxTouchPoints > 0) showTouchControls();
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', onKeyUp);
  window.addEventListener('blur', function() { queue(kFocusLost, 0, 0, 0); });
  window.addEventListener('pointerdown', function(event) {
    if (event.pointerType === 'touch') showTouchControls();
    startSound();
  });
  window.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  window.addEventListener('gamepadconnected', startPolling);
  if (navigator.getGamepads && Array.prototype.some.call(navigator.getGamepads(), Boolean)) startPolling();
  document.addEventListener('visibilitychange', onVisibility);
  if (location.protocol === 'file:') {
    // Browsers run no worker and load no WebAssembly from files: the game would stay black.
    say('This page must be served over http(s), not opened as a file: run make serve-web ' +
        'and open http://127.0.0.1:8000/');
  } else {
    keepOffline();
    startGame();
  }
  window.zymborks = page;
})();
