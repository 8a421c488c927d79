// A stored best score the game cannot read stops it with its error report: beside the
// report, a button resets the score to 0 once the player has said yes (the game's
// worker stores it, store.js), and the page starts again with it.
(function(page) {
  'use strict';
  var resetButton = null;

  page.fromGame.damaged = function(damaged) {
    var line = document.getElementById('message');
    if (!line) return;
    var offer = document.createElement('span');
    offer.id = 'damaged';
    offer.textContent = 'The best score stored in this browser is damaged (' + damaged.why + '). ';
    resetButton = offer.appendChild(document.createElement('button'));
    resetButton.textContent = 'Reset it to 0';
    resetButton.onclick = function() {
      if (!window.confirm('Reset the best score kept in this browser to 0? The damaged one is lost.')) return;
      resetButton.disabled = true;
      page.post('reset', {});
    };
    line.after(offer);
  };

  // The game has stored 0, or says why it could not.
  page.fromGame.reset = function(answer) {
    if (answer.error) resetButton.disabled = false;
    else location.reload();
  };
})(zymborks);
