/** The desktop platform this page is built for, named where the texts name the installed app. */
export const PLATFORM_NAME = 'Linux';
