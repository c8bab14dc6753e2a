// config.ts - addresses the front-end reaches by itself, fixed when it is built.
//
// They must stay in step with the connect-src of the page's content-security policy:
// the web view refuses every other host.

/** The maker's web service: contact form, usage events. */
export const WEB_SERVICE_BASE = 'https://folvane.org';

/** The changelog web page that the update banner's "Release Notes" opens. */
export const CHANGELOG_PAGE_URL = 'https://folvane.org/changelog';

/** The page where writers can support the program's development. */
export const DONATION_URL = 'https://folvane.org/support';

/** The documentation web site opened by the Help menu. */
export const DOCUMENTATION_URL = 'https://folvane.org/docs';

/** The interface languages of the label table; English is the reference. */
export const LANGUAGES = ['en', 'tr', 'pl', 'de', 'fr', 'es', 'it', 'pt-BR'] as const;

/** The languages that a first start may take over from the operating system. */
export const OS_LANGUAGES = ['en', 'tr', 'pl', 'de', 'fr', 'es'] as const;
