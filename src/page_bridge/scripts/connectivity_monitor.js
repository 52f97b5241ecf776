// Connectivity monitor of the online page: placeholder until the monitor itself is written.
// It runs at the start of every top-level document of the online window and does nothing yet.
(() => {
    'use strict';
})();
