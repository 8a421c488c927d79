// The messages between the page and the game's worker, in one table: each message's
// name, the side it goes to and its fields. Both sides post and take them through here
// (the page loads this file, zymborks.js has it built in), so that a message or a field
// the table does not name is an error where it is posted, and a message that the side
// it comes to does not handle is an error there, never a message silently lost.
// A message crosses as { name: fields }.
var zymMessages = (function() {
  'use strict';
  // By the side a message goes to: its fields (one marked '?' may be left out).
  var kTable = {
    game: {
      start: ['rate', 'query', 'canvas?'],   // its pace, the address's query, the canvas where a worker may draw
      event: ['packed'],                     // a key goes down or up, or the focus is lost
      hidden: ['hidden'],                    // the page is hidden, or shown again
      sound: ['running'],                    // the page's audio runs, or has stopped
      render: ['run'],                       // a burst for the page's audio, for its run `run`
      reset: [],                             // the player said yes: the damaged best score goes
    },
    page: {
      running: ['sound'],         // the game has started, with the player's settings: sounding, or muted
      keys: ['places'],           // the key places the player's bindings take (constants.js's keyPlaces)
      say: ['text'],              // a line, or lines, for the player
      ended: ['status'],          // the game has ended, its status main's
      state: ['bits'],            // what the page's controls follow has changed (zym_game_state)
      quiet: ['quiet'],           // nothing sounds until the game holds no more, or it may again
      rows: ['first', 'pixels'],  // the picture's changed rows, where a worker cannot draw
      burst: ['run', 'samples'],  // the burst asked for by run `run`: its samples, or null for silence
      damaged: ['why'],           // the stored best score cannot be read
      reset: ['error'],           // the best score is now 0 (error null), or why not
    },
  };

  // For each side and message: each field, true where it must be given.
  var fieldsOf = {};
  Object.keys(kTable).forEach(function(side) {
    fieldsOf[side] = Object.create(null);
    Object.keys(kTable[side]).forEach(function(name) {
      var fields = fieldsOf[side][name] = Object.create(null);
      kTable[side][name].forEach(function(field) { fields[field.replace('?', '')] = field.slice(-1) !== '?'; });
    });
  });

  function fail(text) { throw new Error('zymborks: ' + text); }

  return {
    // post(name, fields, transfer): posts to side `to` ('game' or 'page') through `port`.
    poster: function(to, port) {
      return function(name, fields, transfer) {
        var wanted = fieldsOf[to][name], field;
        if (!wanted) fail('no message "' + name + '" goes to the ' + to);
        for (field in fields) if (!(field in wanted)) fail('the message "' + name + '" has no field "' + field + '"');
        for (field in wanted) if (wanted[field] && !(field in fields)) fail('the message "' + name + '" needs "' + field + '"');
        var message = {};
        message[name] = fields;
        port.postMessage(message, transfer || []);
      };
    },
    // What side `at` does with each message that comes: handlers[name](fields).
    taker: function(at, handlers) {
      return function(event) {
        for (var name in event.data) {
          if (!fieldsOf[at][name]) fail('no message "' + name + '" comes to the ' + at);
          if (!Object.prototype.hasOwnProperty.call(handlers, name)) fail('the ' + at + ' does not handle "' + name + '"');
          handlers[name](event.data[name]);
        }
      };
    },
  };
})();
