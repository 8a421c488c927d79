// The best score in the browser's storage: one IndexedDB database of the game's own
// name, holding the bytes of the one file, so nothing else of the page's origin is
// touched. The game reads and writes ZYMBORHI.DAT in memory (/save) by its own rules;
// every fsync of a save merges the file with the stored one in a single read-write
// transaction, which keeps the higher score of any number of tabs, compared by the
// game's own reader. A tab that stores a score tells the others, which merge too, so
// each shows the higher score at its next title. Storage that fails, or does not
// answer, never holds the game: it goes on with the best score kept for the session,
// and the page says why. It runs in the game's worker, beside game.js.
(function() {
  'use strict';
  var kFolder = '/save';
  var kName = 'ZYMBORHI.DAT';
  var kFile = kFolder + '/' + kName;
  var kScratch = '/tmp/stored-' + kName;  // the stored bytes, where the game's reader sees them
  var kDatabase = 'zymborks', kFiles = 'files';
  var kOldDatabase = '/save', kOldFiles = 'FILE_DATA';  // where IDBFS kept it before
  var kFirst = '0\r\n';                  // what a first game starts from
  var kPatience = 3000;                  // ms the storage may take before the game goes on
  var kNoAnswer = 'no answer within ' + kPatience / 1000 + ' s';
  var db = null;                         // null: the best score is kept for the session only
  var others = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kDatabase) : null;
  var unanswered = 0;                    // transactions past their patience, not yet ended

  function reason(error) {
    return error ? error.message || error.name || String(error) : 'aborted';
  }

  // Runs work(end); done(error, value) follows exactly once: when the work calls end, or
  // after kPatience. end tells the work whether it was still awaited.
  function bounded(work, done) {
    var over = false;
    var timer = setTimeout(function() { end(kNoAnswer); }, kPatience);
    function end(error, value) {
      if (over) return false;
      over = true;
      clearTimeout(timer);
      done(error, value);
      return true;
    }
    try {
      work(end);
    } catch (e) {
      end(reason(e));
    }
  }

  // Opens database `name` (at `version`, when given); upgrade(request) runs when it is new.
  function openDatabase(name, version, upgrade, done) {
    bounded(function(end) {
      var request = version ? indexedDB.open(name, version) : indexedDB.open(name);
      request.onupgradeneeded = function() { upgrade(request); };
      request.onsuccess = function() {
        if (!end(null, request.result)) request.result.close();
      };
      request.onerror = function() { end(reason(request.error)); };
    }, done);
  }

  // One transaction on a store of `database`: body(files, result) makes its requests
  // and notes what they found in result; done(error, result) once it has committed, to
  // the disk (strict), as the fsync it serves asks.
  function transaction(database, store, mode, body, done) {
    var late = false;
    function ended() {
      if (late) --unanswered;
    }
    bounded(function(end) {
      var tx = database.transaction(store, mode, { durability: 'strict' }), result = {};
      tx.oncomplete = function() {
        ended();
        end(null, result);
      };
      tx.onabort = function() {
        ended();
        end(reason(tx.error));
      };
      body(tx.objectStore(store), result);
    }, function(error, result) {
      late = error === kNoAnswer;
      if (late) ++unanswered;
      done(error, result);
    });
  }

  // The score a file holds by the game's own reading rule: { score } or { error }.
  function scoreOf(path) {
    var top = stackSave();
    try {
      var size = path.length * 4 + 1, at = stackAlloc(size);
      stringToUTF8(path, at, size);
      var score = Module['_zym_read_score'](at);
      return score >= 0 ? { score: score } : { error: UTF8ToString(Module['_zym_score_error']()) };
    } finally {
      stackRestore(top);
    }
  }

  function bytesOf(value) {
    return value instanceof Uint8Array ? value : new TextEncoder().encode(String(value));
  }

  function same(a, b) {
    return a.length === b.length && a.every(function(byte, i) { return byte === b[i]; });
  }

  function sessionOnly(why) {
    db = null;
    zymGame.say('The best score cannot be kept in this browser (' + why + '): it is kept while this page is open.');
  }

  function notKept(why) {
    zymGame.say('The best score could not be kept in this browser\'s storage (' + why + ').');
  }

  // Keeps the higher of the file and the stored score: the file's goes into storage, or
  // the stored one into the file, which the game reads at its next title. A damaged
  // stored score is left for the player to reset. While the storage has not answered an
  // earlier merge, the game does not wait for it again.
  function merge(done) {
    if (!db || unanswered) return done();
    transaction(db, kFiles, 'readwrite', function(files, result) {
      var request = files.get(kName);
      request.onsuccess = function() {
        // The file as it stands now: a merge of another tab's message may run in a save.
        if (!FS.analyzePath(kFile).exists) return;
        var ours = FS.readFile(kFile), stored = bytesOf(request.result === undefined ? kFirst : request.result);
        if (same(stored, ours)) return;
        FS.writeFile(kScratch, stored);
        var theirs = scoreOf(kScratch), mine = scoreOf(kFile);
        if (theirs.error) result.problem = 'the stored one is damaged: ' + theirs.error;
        else if (mine.error) return;  // the game reports its own file when it reads it
        else if (theirs.score > mine.score) FS.writeFile(kFile, stored);
        else result.saved = files.put(ours, kName);
      };
    }, function(error, result) {
      if (error || result.problem) notKept(error || result.problem);
      else if (result.saved) {
        ++zymGame.saves;
        if (others) others.postMessage(kName);
      }
      done();
    });
  }

  // The file as IDBFS kept it before this store: read, never changed, while this store
  // holds nothing. A database of that name that does not exist is not made.
  function readOld(done) {
    openDatabase(kOldDatabase, 0, function(request) { request.transaction.abort(); }, function(error, old) {
      if (error || !old.objectStoreNames.contains(kOldFiles)) {
        if (old) old.close();
        return done();
      }
      transaction(old, kOldFiles, 'readonly', function(files, result) {
        var request = files.get(kFile);
        request.onsuccess = function() { result.stored = request.result && request.result.contents; };
      }, function(error, result) {
        old.close();
        done(!error && result.stored instanceof Uint8Array ? result.stored : undefined);
      });
    });
  }

  // Opens the store and copies the stored score into the file before the game starts;
  // the first time, and without storage, the file holds 0.
  function load() {
    FS.mkdir(kFolder);
    FS.mount(Object.assign({}, MEMFS, { syncfs: function(mount, populate, done) { merge(done); } }), {}, kFolder);
    FS.writeFile(kFile, kFirst);
    FS.chdir(kFolder);
    if (typeof indexedDB === 'undefined' || !indexedDB) return sessionOnly('it has no IndexedDB');
    if (others) others.onmessage = function() { merge(function() {}); };
    addRunDependency('zymborks-store');
    var started = function(error, stored) {
      if (error) sessionOnly(error);
      if (stored !== undefined) {
        FS.writeFile(kFile, bytesOf(stored));
        addOnPreMain(offerReset);  // once the game's reader can run
      }
      removeRunDependency('zymborks-store');
    };
    openDatabase(kDatabase, 1, function(request) { request.result.createObjectStore(kFiles); }, function(error, opened) {
      if (error) return started(error);
      db = opened;
      transaction(db, kFiles, 'readonly', function(files, result) {
        var request = files.get(kName);
        request.onsuccess = function() { result.stored = request.result; };
      }, function(error, result) {
        if (error || result.stored !== undefined) return started(error, result && result.stored);
        readOld(function(old) { started(null, old); });
      });
    });
  }

  // A stored score the game cannot read stops it with its error report: the page offers
  // to reset the score to 0, and once the player has said yes, this stores it.
  function offerReset() {
    var damaged = scoreOf(kFile).error;
    if (damaged) zymGame.post('damaged', { why: damaged });
  }

  zymGame.on.reset = function() {
    transaction(db, kFiles, 'readwrite', function(files) { files.put(bytesOf(kFirst), kName); }, function(error) {
      if (error) notKept(error);
      zymGame.post('reset', { error: error || null });
    });
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], load);
})();
