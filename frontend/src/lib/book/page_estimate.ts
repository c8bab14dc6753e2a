// page_estimate.ts - approximate page numbers from word counts and the book's print
// settings, without typesetting: words per page, where each section starts, the pages
// of each part, and the open section's pages in the preview.

import { derived } from 'svelte/store';
import type { OutlineNode } from '$lib/commands';
import { buildTree, type TreeNode } from '$lib/tree/book_tree';
import { activeNodeId, currentBook, nodes } from '$lib/stores/books';
import { bookSettings, structureOf } from '$lib/stores/book_settings';
import { wordCount } from '$lib/stores/open_document';
import { sanitizeHtml } from '$lib/editor/html_safety';

const TRIMS: Record<string, { width: number; height: number }> = {
	pocket: { width: 107.95, height: 174.5 },
	digest: { width: 139.7, height: 215.9 },
	trade: { width: 152.4, height: 228.6 },
	a4: { width: 210, height: 297 }
};

const MM_PER_POINT = 0.352;
const MIN_WORDS = 50;
const MAX_WORDS = 1000;

export interface PageGeometry {
	width: number;
	height: number;
	top: number;
	bottom: number;
	inner: number;
	outer: number;
	fontSize: number;
	lineSpacing: number;
}

function positive(value: unknown): number | null {
	const n = typeof value === 'number' ? value : Number.parseFloat(String(value));
	return Number.isFinite(n) ? n : null;
}

/** The page layout a settings text gives, with the defaults for what it lacks. */
export function pageGeometry(json: string | null | undefined): PageGeometry {
	const g: PageGeometry = { width: 152.4, height: 228.6, top: 20, bottom: 20, inner: 22, outer: 18, fontSize: 11, lineSpacing: 1.5 };
	const s = bookSettings(json);
	const trim = typeof s.trimSize === 'string' ? s.trimSize : '';
	if (Object.hasOwn(TRIMS, trim)) Object.assign(g, TRIMS[trim]);
	else if (trim === 'custom') {
		const w = positive(s.customWidth);
		const h = positive(s.customHeight);
		if (w !== null && h !== null && w > 0 && h > 0) Object.assign(g, { width: w, height: h });
	}
	const set = (key: keyof PageGeometry, from: string) => {
		if (s[from] === undefined || s[from] === null) return;
		const n = positive(s[from]);
		if (n !== null) g[key] = n;
	};
	set('top', 'marginTop');
	set('bottom', 'marginBottom');
	set('inner', 'marginInner');
	set('outer', 'marginOuter');
	set('fontSize', 'bodySize');
	set('lineSpacing', 'lineSpacing');
	return g;
}

/** How many words fit on a printed page, from 50 to 1000. */
export function wordsPerPage(json: string | null | undefined): number {
	const g = pageGeometry(json);
	const textWidth = Math.max(1, g.width - g.inner - g.outer);
	const textHeight = Math.max(1, g.height - g.top - g.bottom);
	const charsPerLine = textWidth / (g.fontSize * MM_PER_POINT * 0.5);
	const linesPerPage = textHeight / (g.fontSize * MM_PER_POINT * g.lineSpacing);
	const words = Math.round((charsPerLine * linesPerPage) / 5.5);
	return Math.min(MAX_WORDS, Math.max(MIN_WORDS, Number.isFinite(words) ? words : MIN_WORDS));
}

export interface PartRange {
	start: number;
	end: number;
	/** The pages its words fill: 0 while none of its nodes holds a word. */
	pages: number;
}

export interface PageState {
	partRanges: Map<string, PartRange>;
	sectionOffsets: Map<string, number>;
	totalPages: number;
	sectionPages: number;
	sectionStartPage: number;
}

export const EMPTY_PAGE_STATE: PageState = {
	partRanges: new Map(),
	sectionOffsets: new Map(),
	totalPages: 0,
	sectionPages: 0,
	sectionStartPage: 1
};

/**
 * The page estimate of a book's nodes under its settings text. A chapter's own text (an
 * imported chapter holds its text itself) fills pages before its sections do.
 */
export function computePageState(
	list: readonly OutlineNode[],
	settingsText: string | null | undefined,
	activeId: string | null,
	liveWords: number
): PageState {
	const perPage = wordsPerPage(settingsText);
	const structure = structureOf(settingsText);
	const tree = buildTree(list, structure === 'chapter_section' ? 'chapter_section' : 'part_chapter_section');
	const partRanges = new Map<string, PartRange>();
	const sectionOffsets = new Map<string, number>();
	let counter = 1;
	const fill = (node: TreeNode) => {
		sectionOffsets.set(node.id, counter);
		if (node.word_count > 0) counter += Math.ceil(node.word_count / perPage);
	};
	const walk = (level: TreeNode[]) => {
		for (const node of level) {
			if (node.type === 'part') {
				const start = counter;
				walk(node.children);
				partRanges.set(node.id, { start, end: Math.max(start, counter - 1), pages: counter - start });
			} else if (node.type === 'chapter') {
				fill(node);
				walk(node.children);
			} else {
				fill(node);
			}
		}
	};
	walk(tree);
	return {
		partRanges,
		sectionOffsets,
		totalPages: counter > 1 ? counter - 1 : 0,
		sectionPages: liveWords > 0 ? Math.ceil(liveWords / perPage) : 0,
		sectionStartPage: (activeId !== null ? sectionOffsets.get(activeId) : undefined) ?? 1
	};
}

export const pageState = derived([nodes, activeNodeId, wordCount, currentBook], ([$nodes, $active, $words, $book]) =>
	computePageState($nodes, $book?.settings_json, $active, $words)
);

// ---- The preview's printed pages ------------------------------------------------

const PX_PER_MM = 96 / 25.4;

export interface PreviewGeometry {
	width: number;
	height: number;
	padX: number;
	padY: number;
}

export function previewGeometry(json: string | null | undefined): PreviewGeometry {
	const g = pageGeometry(json);
	return {
		width: Math.round(g.width * PX_PER_MM),
		height: Math.round(g.height * PX_PER_MM),
		padX: Math.round((((g.inner + g.outer) / 2) * PX_PER_MM)),
		padY: Math.round((((g.top + g.bottom) / 2) * PX_PER_MM))
	};
}

const TRIM_NAME_KEYS = ['pocket', 'digest', 'trade', 'a4'];

/** The label key of the trim the preview names. */
export function trimNameKey(json: string | null | undefined): string {
	const s = bookSettings(json);
	const trim = typeof s.trimSize === 'string' ? s.trimSize : 'trade';
	if (s.trimSize === undefined) return 'preview.trims.trade';
	return TRIM_NAME_KEYS.includes(trim) ? `preview.trims.${trim}` : 'preview.trims.custom';
}

function pieces(text: string): number {
	return text.split(/\s+/).filter((p) => p !== '').length;
}

// The widest marker a list shows, in characters: its last number (or its first, when
// that is longer: "-12"), in the list's kind of numbers.
function markerLength(list: Element): number {
	if (list.tagName !== 'OL') return 1;
	const parsedStart = parseInt(list.getAttribute('start') ?? '', 10);
	const start = Number.isFinite(parsedStart) ? parsedStart : 1;
	const items = [...list.children].filter((c) => c.tagName === 'LI').length;
	const last = start + Math.max(items, 1) - 1;
	const type = list.getAttribute('type') ?? '1';
	const length = (n: number): number => {
		if (type === 'i' || type === 'I') return n >= 1 && n < 4000 ? romanLength(n) : String(n).length;
		if (type === 'a' || type === 'A') return n >= 1 ? Math.ceil(Math.log(n * 25 + 26) / Math.log(26)) - 1 : String(n).length;
		return String(n).length;
	};
	return Math.max(length(start), length(last));
}

function romanLength(n: number): number {
	const digits = [0, 1, 2, 3, 2, 1, 2, 3, 4, 2];
	return String(n).split('').reduce((sum, d) => sum + digits[Number(d)], 0);
}

/**
 * The HTML with room for each list's markers inside its own box: a list is indented by
 * its widest marker, its number and "." (at about 0.55 em a character) and a gap, so that
 * "1984." stands inside the page and is never cut at its edge.
 */
export function withListRoom(html: string): string {
	if (!/<[ou]l[\s>]/i.test(html)) return html;
	const doc = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
	for (const list of doc.body.querySelectorAll('ol, ul')) {
		const room = list.tagName === 'OL' ? (markerLength(list) + 1) * 0.55 + 0.5 : 1.2;
		(list as HTMLElement).style.paddingLeft = `${Number(room.toFixed(2))}em`;
	}
	return doc.body.innerHTML;
}

/** One block of the open document as the preview shows it: made safe, its words counted. */
export interface PreviewBlock {
	/** Unique among the blocks shown: the same block keeps its key while others change. */
	key: string;
	html: string;
	words: number;
}

/**
 * The preview's blocks of the editor's HTML blocks. A block's safe HTML and its words are
 * worked out once and kept while the block is shown, so that an edit costs the preview
 * the block it changed.
 */
export class PreviewBlockCache {
	// By the editor's HTML of a block: its preview blocks, one for each time it occurs.
	// The same object comes back for a block that did not change, so a view given the
	// list sees nothing new in it.
	#known = new Map<string, PreviewBlock[]>();

	of(blocks: readonly string[]): PreviewBlock[] {
		const seen = new Map<string, number>();
		const out = blocks.map((raw) => {
			const n = seen.get(raw) ?? 0;
			seen.set(raw, n + 1);
			return this.#block(raw, n);
		});
		// Blocks no longer shown are forgotten once they outnumber those that are.
		if (this.#known.size > 2 * blocks.length + 256) {
			for (const raw of this.#known.keys()) if (!seen.has(raw)) this.#known.delete(raw);
		}
		return out;
	}

	#block(raw: string, occurrence: number): PreviewBlock {
		let known = this.#known.get(raw);
		if (!known) {
			const html = withListRoom(sanitizeHtml(raw));
			const doc = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
			known = [{ key: `0:${raw}`, html, words: pieces(doc.body.textContent ?? '') }];
			this.#known.set(raw, known);
		}
		while (known.length <= occurrence) known.push({ ...known[0], key: `${known.length}:${raw}` });
		return known[occurrence];
	}
}

/** True when the blocks show nothing at all (not even an empty paragraph). */
export function noBlocks(blocks: readonly PreviewBlock[]): boolean {
	return blocks.every((b) => b.html.trim() === '');
}

/**
 * The blocks cut into pages: a page takes blocks until the next would pass the words per
 * page. A long block overfills its page. Nothing to show gives one empty page.
 */
export function paginate(blocks: readonly PreviewBlock[], perPage: number): PreviewBlock[][] {
	const pages: PreviewBlock[][] = [[]];
	if (noBlocks(blocks)) return pages;
	let words = 0;
	for (const block of blocks) {
		if (words > 0 && words + block.words > perPage) {
			pages.push([]);
			words = 0;
		}
		pages[pages.length - 1].push(block);
		words += block.words;
	}
	return pages;
}

/** The preview's scale and frame for a page area `areaWidth` pixels wide. */
export function previewScale(areaWidth: number, pageWidth: number, pageHeight: number) {
	const display = areaWidth <= 32 ? 200 : areaWidth - 32;
	const scale = display / pageWidth;
	return { scale, frameWidth: display, frameHeight: Math.round(pageHeight * scale) };
}
