// Reference data for the online page: the overview basemap and the harbour dataset as two frozen,
// read-only window properties. Runs at the start of every top-level document of the online window,
// before the connectivity monitor. The build (generate_page_scripts.py) writes the service origin
// and the two JSON texts of data/ into the quoted placeholders; nothing else changes.
//
// The data travels as JSON text and is read with JSON.parse: that is several times quicker than
// the same data as object literals in the script, and a key such as "__proto__" stays plain data.
(() => {
    'use strict';
    const serviceOrigin = '@SERVICE_ORIGIN@';
    if (window.top !== window.self || window.location.origin !== serviceOrigin)
        return;

    const { freeze, isFrozen, defineProperty } = Object;
    const { isArray } = Array;
    const ownKey = Object.prototype.hasOwnProperty;

    // Freezes a value and everything under it; frozen objects are not entered again. Arrays are
    // walked by index, objects by their own keys, and numbers and texts (most of the data) are
    // skipped before any call.
    const deepFreeze = (root) => {
        const pending = [root];
        while (pending.length > 0) {
            const value = pending.pop();
            if (isFrozen(value))
                continue;
            freeze(value);
            if (isArray(value)) {
                for (let index = 0; index < value.length; index += 1) {
                    const item = value[index];
                    if (typeof item === 'object' && item !== null)
                        pending.push(item);
                }
            } else {
                for (const key in value) {
                    if (!ownKey.call(value, key))
                        continue;
                    const item = value[key];
                    if (typeof item === 'object' && item !== null)
                        pending.push(item);
                }
            }
        }
        return root;
    };

    const defineOnce = (name, text) => {
        if (ownKey.call(window, name))
            return;
        try {
            defineProperty(window, name, {
                value: deepFreeze(JSON.parse(text)),
                writable: false,
                configurable: false,
                enumerable: false,
            });
        } catch {
            // A window that no longer takes new properties keeps what it has.
        }
    };

    defineOnce('__SKARVEL_DESKTOP_BASEMAP__', '@BASEMAP_JSON@');
    defineOnce('__SKARVEL_DESKTOP_HARBORS__', '@HARBORS_JSON@');
})();
