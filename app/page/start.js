// The page's start, once its other scripts have set up their parts: the installed app's
// offline copy (the service worker keeps this build's files), and the game's worker,
// started with its pace, the address's query and the canvas. The game reads the
// player's settings from the query by the settings file's names, as in
// ?volume=50&key.fire=Space, and says on the message line what is wrong with them.
// Also the page's hold while it is hidden.
(function(page) {
  'use strict';

  // ?rate=N: the timeline runs N times as fast (for tests).
  function readRate() {
    var text = new URLSearchParams(location.search).get('rate');
    if (text === null) return 1;
    var rate = Number(text);
    if (text.trim() !== '' && isFinite(rate) && rate > 0) return rate;
    page.say('?rate=' + text + ' is not a positive number; the game runs at its own pace.');
    return 1;
  }

  // The query for the game's settings: ?rate= is the page's own, no setting, so its
  // item is left empty, and the game numbers the others as the address has them.
  function settingsQuery() {
    return location.search.replace(/^\?/, '').split('&').map(function(item) {
      return new URLSearchParams(item).has('rate') ? '' : item;
    }).join('&');
  }

  // A hidden page holds the game: its clock and every wake-up stop (a worker's frames
  // go on while the page is hidden), and it goes on from the same moment when shown again.
  function onVisibility() {
    if (document.hidden === page.hidden) return;
    page.hidden = document.hidden;
    if (page.hidden) page.focusLost();
    page.post('hidden', { hidden: page.hidden });
    page.steerSound();
  }

  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service_worker.js').catch(function(error) {
      console.log('zymborks: no offline copy: ' + error);
    });
  }

  function startGame() {
    page.startWorker();
    var how = { rate: page.rate, query: settingsQuery() };
    var canvas = page.handOverCanvas();
    if (canvas) how.canvas = canvas;
    page.post('start', how, canvas ? [canvas] : []);
  }

  page.rate = readRate();
  document.addEventListener('visibilitychange', onVisibility);
  if (location.protocol === 'file:') {
    // Browsers run no worker and load no WebAssembly from files: the game would stay black.
    page.say('This page must be served over http(s), not opened as a file: run make serve-web ' +
             'and open http://127.0.0.1:8000/');
  } else {
    keepOffline();
    startGame();
  }
})(zymborks);
