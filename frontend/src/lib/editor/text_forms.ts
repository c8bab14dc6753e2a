// text_forms.ts - the editor's small text rules: word counts, plain text taken in as
// paragraphs, link addresses, and the sizes read from pasted or stored HTML.

/** Words of a text whose blocks and leaves are already one space each. */
export function countWords(text: string): number {
	return text.split(' ').filter((piece) => piece !== '').length;
}

const ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function escapeHtml(text: string): string {
	return text.replace(/[&<>"']/g, (c) => ENTITIES[c]);
}

const HEADING_MARKS: Array<[string, string]> = [
	['#### ', 'h4'],
	['### ', 'h3'],
	['## ', 'h2'],
	['# ', 'h1']
];

/**
 * Plain text as HTML blocks: blocks at blank lines, "#" to "####" headings, single line
 * feeds as line breaks. The text is escaped: a file's "<" is text, never markup.
 */
export function plainTextToHtml(text: string): string {
	if (text.trim() === '') return '';
	const blocks: string[] = [];
	for (const raw of text.split(/\n{2,}/)) {
		const block = raw.trim();
		if (block === '') continue;
		const heading = HEADING_MARKS.find(([mark]) => block.startsWith(mark));
		if (heading) {
			blocks.push(`<${heading[1]}>${escapeHtml(block.slice(heading[0].length))}</${heading[1]}>`);
			continue;
		}
		blocks.push(`<p>${block.split('\n').map(escapeHtml).join('<br>')}</p>`);
	}
	return blocks.join('');
}

const KEPT_SCHEMES = /^(https?:\/\/|mailto:|tel:)/i;

/** The answer of the link prompt as an address: bare words get the secure web scheme. */
export function linkAddress(answer: string): string {
	const trimmed = answer.trim();
	if (KEPT_SCHEMES.test(trimmed) || trimmed.startsWith('/') || trimmed.startsWith('#')) return trimmed;
	return `https://${trimmed}`;
}

const NUMBER = '(\\d+(?:\\.\\d+)?|\\.\\d+)';

/** A CSS font size as whole points, kept as text; null when it cannot be read. */
export function fontSizePoints(css: string | null | undefined): string | null {
	const m = new RegExp(`^${NUMBER}\\s*(pt|px|em|rem|%)?$`, 'i').exec((css ?? '').trim());
	if (!m) return null;
	const value = Number.parseFloat(m[1]);
	const unit = (m[2] ?? 'pt').toLowerCase();
	const points = unit === 'pt' ? value : unit === 'px' ? value * 0.75 : unit === '%' ? (value / 100) * 12 : value * 12;
	return String(Math.round(points));
}

/** A CSS line height as a multiplier kept as text; null when it cannot be read. */
export function lineHeightMultiplier(css: string | null | undefined): string | null {
	const m = new RegExp(`^${NUMBER}\\s*(em|rem|%)?$`, 'i').exec((css ?? '').trim());
	if (!m) return null;
	if (m[2] === '%') return String(Number.parseFloat(m[1]) / 100);
	return m[1];
}

/** Single quotes and backslashes escaped for a CSS string in single quotes. */
export function cssQuoted(text: string): string {
	return `'${text.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
}
