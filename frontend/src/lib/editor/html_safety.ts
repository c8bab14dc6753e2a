// html_safety.ts - HTML from files, the clipboard and older sections is sanitised before
// the editor parses it, and pasted HTML loses the spacing that fights the book's layout.

import DOMPurify from 'dompurify';

const SPACING = [
	'margin',
	'margin-top',
	'margin-bottom',
	'margin-left',
	'margin-right',
	'padding',
	'padding-top',
	'padding-bottom',
	'padding-left',
	'padding-right',
	'height',
	'min-height'
];

/** HTML with scripts, handlers and unsafe addresses removed; data: images are kept. */
export function sanitizeHtml(html: string): string {
	return DOMPurify.sanitize(html, { ADD_DATA_URI_TAGS: ['img'] });
}

/** Pasted HTML: sanitised, spacing removed, runs of empty paragraphs kept once. */
export function cleanPastedHtml(html: string): string {
	const safe = sanitizeHtml(html);
	try {
		const doc = new DOMParser().parseFromString(`<body>${safe}</body>`, 'text/html');
		for (const el of doc.body.querySelectorAll<HTMLElement>('[style]')) {
			for (const property of SPACING) el.style.removeProperty(property);
		}
		let previousEmpty: Element | null = null;
		for (const el of [...doc.body.querySelectorAll('p, div')]) {
			const empty = !el.querySelector('img, table') && (el.textContent ?? '').trim() === '';
			if (!empty) {
				previousEmpty = null;
				continue;
			}
			// Empty blocks are a run when nothing but whitespace stands between them.
			if (previousEmpty && adjacent(previousEmpty, el)) el.remove();
			else previousEmpty = el;
		}
		return doc.body.innerHTML;
	} catch {
		return safe;
	}
}

function adjacent(a: Element, b: Element): boolean {
	let next = a.nextSibling;
	while (next && next.nodeType === Node.TEXT_NODE && (next.textContent ?? '').trim() === '') next = next.nextSibling;
	return next === b;
}
