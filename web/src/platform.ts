// The page is built for one platform at a time; texts that name the platform name this one, both
// inside the program and in a plain browser.
export const PLATFORM_NAME = 'Linux';

export const PAGE_VERSION = '0.1.0-beta.5';

// The online service's root page, opened in a new tab by the online button of a plain browser.
export const SERVICE_ROOT_URL = 'https://kart.skarvel.no/';
