// Connectivity monitor of the online page. Runs at the start of every top-level document of the
// online window, after the reference data. It probes the service from the page, tells the program
// through the host's page-message channel whether the service is reachable, and forwards the map
// snapshot (viewport and current route) that the page offers, so that the offline workspace can
// go on where the page left off. The build writes the service origin into the placeholder.
(() => {
    'use strict';
    const serviceOrigin = '@SERVICE_ORIGIN@';
    const channel = window.chrome && window.chrome.webview;
    if (window.top !== window.self || window.location.origin !== serviceOrigin || !channel
        || typeof channel.postMessage !== 'function')
        return;

    // Captured now, so that later changes by page code do not change what the monitor does.
    const postMessage = channel.postMessage;
    const { apply } = Reflect;
    const stringify = JSON.stringify;
    const parseJson = JSON.parse;
    const fetchResource = window.fetch.bind(window);
    const setTimer = window.setTimeout.bind(window);
    const clearTimer = window.clearTimeout.bind(window);
    const encoder = new TextEncoder();

    const MESSAGE_TYPE = 'skarvel.runtime.v1';
    const PROBE_URL = serviceOrigin + '/desktop-connectivity.json';
    const FIRST_PROBE_MS = 1500;
    const VISIBLE_PROBE_MS = 10000;
    const HIDDEN_PROBE_MS = 30000;
    const PROBE_DEADLINE_MS = 4000;
    const SNAPSHOT_DELAY_MS = 250;
    const FAILURES_BEFORE_LOST = 2;
    const MAX_PROBE_BYTES = 1024;
    const MAX_MESSAGE_BYTES = 524288;
    const MAX_ROUTE_POINTS = 5000;
    const FORBIDDEN_TEXT = /[\u0000-\u001F\u007F-\u009F]|\p{Cs}/u;
    const SURROGATE_PAIR = /[\uD800-\uDBFF][\uDC00-\uDFFF]/g;

    let snapshot = null;
    let connected = true;
    let reported = null;
    let failures = 0;
    let checkTimer = null;
    let snapshotTimer = null;
    let activeProbe = null;
    let stopped = false;
    let announced = false;

    const browserOffline = () => navigator.onLine === false;

    // Cleaning the offered snapshot. The page's objects are read here, at each send, and every
    // field is read once: what is checked is what is sent, even from getters.
    const isObject = (value) => typeof value === 'object' && value !== null;
    const isNumberWithin = (value, limit) => typeof value === 'number' && Number.isFinite(value)
        && Math.abs(value) <= limit;
    // Lengths are counted in characters (Unicode scalar values), as the program counts them: a
    // ship emoji is one character though JavaScript counts two code units.
    const characterCount = (text) => text.length - (text.match(SURROGATE_PAIR)?.length ?? 0);
    const isText = (value, maxLength) => typeof value === 'string' && value.trim() !== ''
        && (value.length <= maxLength || characterCount(value) <= maxLength) && !FORBIDDEN_TEXT.test(value);
    const isAbsent = (value) => value === undefined || value === null;

    const cleanPoint = (value) => {
        if (!isObject(value))
            return null;
        const { lat, lng } = value;
        return isNumberWithin(lat, 85) && isNumberWithin(lng, 180) ? { lat, lng } : null;
    };

    const cleanRoute = (route) => {
        if (!isObject(route))
            return null;
        const { id, name, fromName, toName, points } = route;
        if (!isText(id, 200) || !isText(name, 80))
            return null;
        if (!(isAbsent(fromName) || isText(fromName, 80)) || !(isAbsent(toName) || isText(toName, 80)))
            return null;
        if (!Array.isArray(points))
            return null;
        const count = points.length;
        if (count < 2 || count > MAX_ROUTE_POINTS)
            return null;
        const cleanedPoints = [];
        for (let index = 0; index < count; index += 1) {
            const point = cleanPoint(points[index]);
            if (point === null)
                return null;
            cleanedPoints.push(point);
        }
        const cleaned = { id, name, points: cleanedPoints };
        if (!isAbsent(fromName))
            cleaned.fromName = fromName;
        if (!isAbsent(toName))
            cleaned.toName = toName;
        return cleaned;
    };

    const cleanSnapshot = (offered) => {
        try {
            if (!isObject(offered))
                return null;
            const { viewport, route } = offered;
            if (!isObject(viewport))
                return null;
            const { lat, lng, zoom } = viewport;
            if (!isNumberWithin(lat, 85) || !isNumberWithin(lng, 180) || !isNumberWithin(zoom, 19) || zoom < 3)
                return null;
            const cleaned = { viewport: { lat, lng, zoom } };
            const cleanedRoute = cleanRoute(route);
            if (cleanedRoute !== null)
                cleaned.route = cleanedRoute;
            return cleaned;
        } catch {
            return null;
        }
    };

    // A UTF-16 code unit takes at most three bytes of UTF-8, so short texts need no encoding.
    const withinMessageCap = (text) => text.length * 3 <= MAX_MESSAGE_BYTES
        || encoder.encode(text).length <= MAX_MESSAGE_BYTES;

    const buildMessage = (verdict) => {
        const text = stringify({ type: MESSAGE_TYPE, connected: verdict, snapshot: cleanSnapshot(snapshot) });
        if (withinMessageCap(text))
            return text;
        return stringify({ type: MESSAGE_TYPE, connected: verdict, snapshot: null });
    };

    const announce = (verdict) => {
        window.dispatchEvent(new CustomEvent('skarvel:desktop-connectivity', { detail: { connected: verdict } }));
    };

    // Makes `verdict` current, tells the page when it changed, and posts it to the program when it
    // differs from the last posted one or when `forced` (a new snapshot to deliver).
    const send = (verdict, forced) => {
        if (stopped)
            return;
        const changed = verdict !== connected;
        connected = verdict;
        if (changed || !announced) {
            announced = true;
            announce(verdict);
        }
        if (reported === verdict && !forced)
            return;
        try {
            apply(postMessage, channel, [buildMessage(verdict)]);
            reported = verdict;
        } catch {
            // Not recorded as posted: the next send of any kind posts again.
            reported = null;
        }
    };

    const cancelCheck = () => {
        if (checkTimer !== null) {
            clearTimer(checkTimer);
            checkTimer = null;
        }
    };

    const scheduleCheck = (delay) => {
        cancelCheck();
        if (stopped)
            return;
        const wait = delay ?? (document.visibilityState === 'hidden' ? HIDDEN_PROBE_MS : VISIBLE_PROBE_MS);
        checkTimer = setTimer(() => {
            checkTimer = null;
            probe();
        }, wait);
    };

    // One request of the connectivity resource: true only for a 200 answer of at most 1024 bytes
    // whose JSON says {"app": "Skarvel", "online": true}.
    const requestVerdict = async (signal) => {
        const response = await fetchResource(PROBE_URL, {
            method: 'GET',
            cache: 'no-store',
            credentials: 'omit',
            redirect: 'error',
            mode: 'same-origin',
            referrerPolicy: 'no-referrer',
            signal,
        });
        if (response.status !== 200)
            return false;
        const declared = response.headers.get('content-length');
        if (declared !== null && !(Number(declared) <= MAX_PROBE_BYTES))
            return false;
        if (!response.body)
            return false;
        const reader = response.body.getReader();
        const body = new Uint8Array(MAX_PROBE_BYTES);
        let length = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done)
                break;
            if (length + value.byteLength > MAX_PROBE_BYTES) {
                reader.cancel().catch(() => {});
                return false;
            }
            body.set(value, length);
            length += value.byteLength;
        }
        const answer = parseJson(new TextDecoder('utf-8', { fatal: true }).decode(body.subarray(0, length)));
        return isObject(answer) && answer.app === 'Skarvel' && answer.online === true;
    };

    const dropActiveProbe = () => {
        if (activeProbe === null)
            return;
        const dropped = activeProbe;
        activeProbe = null;
        clearTimer(dropped.deadline);
        dropped.controller.abort();
        dropped.settle(false);
    };

    const probeSettled = (current, succeeded) => {
        clearTimer(current.deadline);
        if (stopped || activeProbe !== current)
            return;
        if (browserOffline()) {
            failures = 0;
            send(false, false);
        } else if (succeeded) {
            failures = 0;
            send(true, false);
        } else {
            failures += 1;
            if (failures >= FAILURES_BEFORE_LOST)
                send(false, false);
        }
        activeProbe = null;
        scheduleCheck();
    };

    const probe = () => {
        if (activeProbe !== null || stopped)
            return;
        cancelCheck();
        if (browserOffline()) {
            failures = 0;
            send(false, false);
            scheduleCheck();
            return;
        }
        const controller = new AbortController();
        let settle;
        const outcome = new Promise((resolve) => {
            settle = resolve;
        });
        const current = { controller, settle, deadline: null };
        activeProbe = current;
        current.deadline = setTimer(() => {
            controller.abort();
            settle(false);
        }, PROBE_DEADLINE_MS);
        requestVerdict(controller.signal).then(settle, () => settle(false));
        outcome.then((succeeded) => probeSettled(current, succeeded));
    };

    const onSnapshot = (event) => {
        snapshot = event.detail ?? null;
        if (snapshotTimer !== null) {
            clearTimer(snapshotTimer);
            snapshotTimer = null;
        }
        if (snapshot === null) {
            send(connected, true);
            return;
        }
        snapshotTimer = setTimer(() => {
            snapshotTimer = null;
            send(connected, true);
        }, SNAPSHOT_DELAY_MS);
    };

    const onOffline = () => {
        failures = 0;
        send(false, false);
        if (activeProbe !== null)
            activeProbe.controller.abort();
        else
            scheduleCheck();
    };

    const onCheckRequest = () => {
        failures = 0;
        probe();
    };

    const onVisibilityChange = () => {
        if (document.visibilityState !== 'hidden')
            probe();
    };

    const windowListeners = [
        ['skarvel:desktop-snapshot', onSnapshot],
        ['offline', onOffline],
        ['online', onCheckRequest],
        ['skarvel:desktop-check-connection', onCheckRequest],
    ];

    const onPageHide = (event) => {
        stopped = true;
        cancelCheck();
        if (snapshotTimer !== null) {
            clearTimer(snapshotTimer);
            snapshotTimer = null;
        }
        dropActiveProbe();
        if (event.persisted)
            return;
        snapshot = null;
        for (const [type, listener] of windowListeners)
            window.removeEventListener(type, listener);
        window.removeEventListener('pagehide', onPageHide);
        window.removeEventListener('pageshow', onPageShow);
        document.removeEventListener('visibilitychange', onVisibilityChange);
    };

    const onPageShow = (event) => {
        if (!event.persisted || !stopped)
            return;
        stopped = false;
        send(connected, true);
        probe();
    };

    try {
        Object.defineProperty(window, '__SKARVEL_DESKTOP_CONNECTION__', {
            get: () => connected,
            enumerable: false,
            configurable: false,
        });
    } catch {
        // The page defined the name first and for good; the monitor works without it.
    }
    for (const [type, listener] of windowListeners)
        window.addEventListener(type, listener);
    window.addEventListener('pagehide', onPageHide);
    window.addEventListener('pageshow', onPageShow);
    document.addEventListener('visibilitychange', onVisibilityChange);
    send(!browserOffline(), true);
    scheduleCheck(FIRST_PROBE_MS);
})();
