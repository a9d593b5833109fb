// The work kept in the browser's storage between visits. IndexedDB, since
// an open project is megabytes, beyond what localStorage holds: one record
// of the work (the bank and its two files, or the open project's files as
// last changed) and, apart from it, where the editor's cursor was, which
// changes far more often than the work and is a few bytes.
'use strict';

const kKeptDatabase = 'intro-studio';
const kKeptStore = 'work';

const keeping = {
  database: null,  // the promise of the opened database
  problem: '',     // why the last keeping failed, one line; '' when it did not
};

function keptDatabase() {
  if (!keeping.database) {
    keeping.database = new Promise((resolve, reject) => {
      // Some private modes have no IndexedDB at all, others refuse to open it.
      if (!window.indexedDB) throw new Error('this browser gives the page no IndexedDB');
      const request = indexedDB.open(kKeptDatabase, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(kKeptStore);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  return keeping.database;
}

// Runs `use(store)` in a transaction; the result of the request it returns
// once the transaction is complete, when what it wrote is kept.
async function keptTransaction(mode, use) {
  const database = await keptDatabase();
  return new Promise((resolve, reject) => {
    const transaction = database.transaction(kKeptStore, mode);
    const request = use(transaction.objectStore(kKeptStore));
    transaction.oncomplete = () => resolve(request.result);
    transaction.onabort = () => reject(transaction.error || new Error('the browser aborted it'));
  });
}

const putKept = (key, value) => keptTransaction('readwrite', (store) => store.put(value, key));
const getKept = (key) => keptTransaction('readonly', (store) => store.get(key));
const forgetKept = () => keptTransaction('readwrite', (store) => store.clear());

// The line the problems list shows for a failure (quota, private mode).
function keepingProblem(error) {
  const why = String((error && (error.message || error.name)) || error).replace(/\s+/g, ' ');
  return `The browser cannot keep this work for the next visit (${why})`;
}
