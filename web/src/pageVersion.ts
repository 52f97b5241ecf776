/** The version of the workspace page, shown in the footer and the about dialog. */
export const PAGE_VERSION = '0.1.0-beta.5';
