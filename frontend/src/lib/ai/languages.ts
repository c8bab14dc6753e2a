// languages.ts - the names that AI prompts give to a book's language code.

export const languageNames: Readonly<Record<string, string>> = {
	en: 'English',
	tr: 'Turkish',
	de: 'German',
	fr: 'French',
	es: 'Spanish',
	pl: 'Polish',
	pt: 'Portuguese',
	zh: 'Chinese',
	ja: 'Japanese',
	ar: 'Arabic'
};

/** The book's language code, "en" when there is no book or no language. */
export function bookLanguageCode(language: string | null | undefined): string {
	return language ? language : 'en';
}

/** The prompt name of a code; a code outside the table is its own name. */
export function languageName(code: string): string {
	return Object.hasOwn(languageNames, code) ? languageNames[code] : code;
}
