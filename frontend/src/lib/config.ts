// config.ts - pages of the maker's site the front-end opens in the writer's browser,
// fixed when it is built. The web service the page posts to (usage events, the contact
// form) is the back-end's configured one (web_service.ts).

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
