// Reference data (basemap and harbours) for the online page: placeholder until the data script
// is generated. It runs at the start of every top-level document of the online window before the
// connectivity monitor and does nothing yet.
(() => {
    'use strict';
})();
