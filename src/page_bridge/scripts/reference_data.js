// Reference data for the online page: the overview basemap and the harbour dataset as two frozen,
// read-only window properties. Runs at the start of every top-level document of the online window,
// before the connectivity monitor. The build (generate_page_scripts.py) writes the service origin
// and the JSON texts of data/ into the quoted placeholders; nothing else changes.
//
// The data travels as JSON text and is read with JSON.parse: that is several times quicker than
// the same data as object literals in the script, and a key such as "__proto__" stays plain data.
//
// Freezing an array in JavaScriptCore costs about a microsecond per element, and the basemap's
// coordinates hold some 180,000 array elements: frozen up front they would hold up every load of
// a service page by tens of milliseconds, for data most pages never read. So each geometry's
// `coordinates` is a read-only accessor that parses and deep-freezes its layer the first time it
// is read and hands back that same frozen value ever after. Everything else is frozen at once.
(() => {
    'use strict';
    const serviceOrigin = '@SERVICE_ORIGIN@';
    if (window.top !== window.self || window.location.origin !== serviceOrigin)
        return;

    // The accessors run later, in the page's own time, so every tool they use is taken now,
    // before a page script could replace it.
    const { freeze, isFrozen, defineProperty, keys, hasOwn } = Object;
    const { isArray } = Array;
    const parseJson = JSON.parse;

    // Freezes a value and everything under it. Recursion (the data is at most six levels deep)
    // keeps the walk clear of Array.prototype, which the page may have changed by the time an
    // accessor runs. A plain object that is already frozen is not entered again: that is what
    // keeps the walk out of the basemap's coordinate accessors. Arrays come straight from
    // JSON.parse, never frozen before, and are not asked: they are nearly all of the data, and
    // asking costs a fifth of the freezing.
    const deepFreeze = (value) => {
        if (isArray(value)) {
            freeze(value);
            for (let index = 0; index < value.length; index += 1) {
                const item = value[index];
                if (typeof item === 'object' && item !== null)
                    deepFreeze(item);
            }
            return value;
        }
        if (isFrozen(value))
            return value;
        freeze(value);
        const names = keys(value);
        for (let index = 0; index < names.length; index += 1) {
            const item = value[names[index]];
            if (typeof item === 'object' && item !== null)
                deepFreeze(item);
        }
        return value;
    };

    const frozenOnFirstRead = (text) => {
        let value;
        return () => {
            if (value === undefined)
                value = deepFreeze(parseJson(text));
            return value;
        };
    };

    // The basemap without its coordinates, and each feature's coordinates as their own text.
    const buildBasemap = (frameText, coordinateTexts) => {
        const basemap = parseJson(frameText);
        const { features } = basemap;
        for (let index = 0; index < features.length; index += 1) {
            const { geometry } = features[index];
            defineProperty(geometry, 'coordinates', {
                get: frozenOnFirstRead(coordinateTexts[index]),
                enumerable: true,
                configurable: false,
            });
            freeze(geometry);
        }
        return deepFreeze(basemap);
    };

    const defineOnce = (name, makeValue) => {
        if (hasOwn(window, name))
            return;
        try {
            defineProperty(window, name, {
                value: makeValue(),
                writable: false,
                configurable: false,
                enumerable: false,
            });
        } catch {
            // A window that no longer takes new properties keeps what it has.
        }
    };

    defineOnce('__SKARVEL_DESKTOP_BASEMAP__', () => buildBasemap('@BASEMAP_FRAME_JSON@', '@BASEMAP_COORDINATES_JSON@'));
    defineOnce('__SKARVEL_DESKTOP_HARBORS__', () => deepFreeze(parseJson('@HARBORS_JSON@')));
})();
