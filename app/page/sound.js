// The page's audio: it plays what the game renders from its stamped tone changes, a
// burst at a time, whenever the browser lets it run; the game never waits for it. The
// game renders a few bursts ahead, one more as each plays; each run of the audio asks
// afresh, and what comes for an earlier run is dropped. The audio runs while the game
// may sound: not once everything has played in a hold or a silence, nor while the page
// is hidden.
(function(page) {
  'use strict';
  var kBurst = zymConstants.burst;  // samples the game renders at a time
  var kSilence = new Float32Array(kBurst);

  var sound = null;

  page.steerSound = function() {
    if (!sound) return;
    var run = !sound.quiet && !page.hidden;
    if (run && sound.context.state === 'suspended') sound.context.resume();
    else if (!run && sound.context.state === 'running') sound.context.suspend();
  };

  // Browsers let the audio start only in answer to the player, while the game may stop
  // it in any silence and start it again of its own accord: the first gesture starts it
  // even in a silence, for the moment, so that later starts are allowed.
  page.startSound = function() {
    if (!sound || sound.context.state !== 'suspended') return;
    if (sound.allowed) page.steerSound();
    else sound.context.resume().then(page.steerSound, function() {});
  };

  page.soundRunning = function() { return sound && sound.running ? 1 : 0; };

  function makeSound() {
    var Context = window.AudioContext || window.webkitAudioContext;
    // Sound follows the timeline at its own pace only: a faster test run is silent.
    if (!Context || page.rate !== 1) return null;
    try {
      var context = new Context({ sampleRate: zymConstants.sampleRate });
      var node = context.createScriptProcessor(kBurst, 0, 1);
      var made = { context: context, node: node, quiet: false, allowed: false, running: false, run: 0, ready: [] };
      node.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0), burst = made.ready.shift();
        if (burst) out.set(burst);
        else out.fill(0);
        page.post('render', { run: made.run });
      };
      node.connect(context.destination);
      var follow = function() {
        made.running = context.state === 'running';
        made.allowed = made.allowed || made.running;
        made.ready = [];
        page.post('sound', { running: made.running });
        if (!made.running) return;
        ++made.run;
        // The worker answers in its own time.
        for (var i = 0; i < zymConstants.burstsAhead; ++i) page.post('render', { run: made.run });
      };
      context.onstatechange = follow;
      follow();
      return made;
    } catch (e) {
      console.log('zymborks: no sound: ' + e);
      return null;
    }
  }

  page.fromGame.running = function(game) {
    // The audio is made once the game has started, as it was when the game ran on this
    // thread: Chromium may ask a ScriptProcessorNode made while the page is busy for one
    // burst and never again. A muted game makes none, as the window opens no sound
    // device.
    if (game.sound) sound = makeSound();
    page.running = true;
  };

  page.fromGame.quiet = function(message) {
    if (!sound) return;
    sound.quiet = message.quiet;
    page.steerSound();
  };

  page.fromGame.burst = function(burst) {
    if (sound && burst.run === sound.run) sound.ready.push(burst.samples || kSilence);
  };

  window.addEventListener('keydown', page.startSound);
  window.addEventListener('pointerdown', page.startSound);
})(zymborks);
