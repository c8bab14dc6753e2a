// friendly_error.ts - known back-end error texts turned into the user's language.

import { tr } from '$lib/i18n';

// The first quoted word of a text: double quotes first, then single quotes.
function quoted(text: string): string | null {
	return /"([^"]*)"/.exec(text)?.[1] ?? /'([^']*)'/.exec(text)?.[1] ?? null;
}

const EXACT: Readonly<Record<string, string>> = {
	'Failed to save content': 'errors.failedToSave',
	'Book not found': 'errors.bookNotFound',
	'Node not found': 'errors.nodeNotFound',
	'Export failed': 'errors.exportFailed'
};

const PREFIXED: ReadonlyArray<readonly [prefix: string, key: string]> = [
	['Ollama error ', 'errors.ollamaError'],
	['Ollama returned error: ', 'errors.ollamaError'],
	['Pandoc error: ', 'errors.pandocError'],
	['Server returned status: ', 'errors.serverError']
];

const TEMPLATE_START = "Template '";
const TEMPLATE_END = "' not found";
const UNSUPPORTED = 'unsupported format';

/** The text to show for a back-end error; the first matching rule wins. */
export function friendlyError(text: string): string {
	const exact = EXACT[text];
	if (exact) return tr(exact);

	if (
		text.startsWith(TEMPLATE_START) &&
		text.endsWith(TEMPLATE_END) &&
		text.length >= TEMPLATE_START.length + TEMPLATE_END.length
	) {
		const id = text.slice(TEMPLATE_START.length, text.length - TEMPLATE_END.length);
		return tr('errors.templateNotFound', { id });
	}

	for (const [prefix, key] of PREFIXED) {
		if (text.startsWith(prefix)) return tr(key, { error: text.slice(prefix.length) });
	}

	const at = text.indexOf(UNSUPPORTED);
	if (at >= 0) {
		const format = quoted(text.slice(at + UNSUPPORTED.length));
		return tr('errors.unsupportedFormat', { format: format ?? 'unknown' });
	}
	if (text.startsWith('Unsupported export format: ')) {
		return tr('errors.unsupportedFormat', { format: quoted(text) ?? 'unknown' });
	}
	if (text.startsWith('Unknown format: ')) {
		return tr('errors.unsupportedFormat', { format: text.slice('Unknown format: '.length) });
	}
	return text;
}
