// front_matter.ts - the book's front-matter pages: their order, their starting texts and
// the one operation that adds a page of a kind.

import { get } from 'svelte/store';
import { call, type Book, type OutlineNode } from '$lib/commands';
import { tr } from '$lib/i18n';
import { newUuid, nowIso } from '$lib/ids';
import { escapeText } from '$lib/book/print_node';
import { defaultTocDepth } from '$lib/book/book_settings_form';
import { activeNodeId, currentBook, nodes } from '$lib/stores/books';
import { parseBookSettings } from '$lib/stores/book_settings';
import { treeBookId } from '$lib/stores/tree';

export const FRONT_MATTER_ZONE = 'front_matter';

/** The kinds of front-matter page, in the order a book prints them. */
export const frontMatterKinds = [
	'half_title',
	'title_page',
	'copyright',
	'reviews',
	'dedication',
	'epigraph',
	'toc',
	'foreword',
	'preface',
	'acknowledgements',
	'prologue',
	'introduction'
] as const;
export type FrontMatterKind = (typeof frontMatterKinds)[number];

/** The front-matter pages of a node list, in the kinds' order; unknown kinds last. */
export function frontMatterPages(list: readonly OutlineNode[]): OutlineNode[] {
	const rank = (n: OutlineNode) => {
		const i = (frontMatterKinds as readonly string[]).indexOf(n.subtype ?? '');
		return i < 0 ? frontMatterKinds.length : i;
	};
	return list.filter((n) => n.zone === FRONT_MATTER_ZONE).sort((a, b) => rank(a) - rank(b));
}

/** The depth the table of contents is built to: the book's setting, else its type's default. */
export function tocDepth(book: Pick<Book, 'settings_json' | 'book_type'> | null): string {
	const settings = parseBookSettings(book?.settings_json);
	if (!settings) return 'chapters';
	const depth = settings.toc_depth;
	return typeof depth === 'string' && depth !== '' ? depth : defaultTocDepth(book?.book_type);
}

export function tocDepthLabelKey(depth: string): string {
	return depth === 'chapters_sections' ? 'book_settings.print.toc_depth_chapters_sections' : 'book_settings.print.toc_depth_chapters';
}

type Translate = (key: string, params?: Record<string, string | number>) => string;

/** A new page's starting HTML. The book's title and author are text, never markup. */
export function startingText(
	kind: string,
	book: Pick<Book, 'title' | 'author' | 'settings_json' | 'book_type'> | null,
	year: number,
	t: Translate
): string {
	const author = book?.author ?? '';
	switch (kind) {
		case 'title_page': {
			const title = book?.title ? escapeText(book.title) : t('front_matter.title_page_default_title');
			return `<h1>${title}</h1>${author ? `<p>${escapeText(author)}</p>` : ''}`;
		}
		case 'copyright':
			return (
				`<p>${t('front_matter.copyright_text', { year, author: escapeText(author) })}</p>` +
				`<p>${t('front_matter.copyright_notice')}</p>`
			);
		case 'toc':
			return `<p><em>${t('front_matter.toc_note', { depth: t(tocDepthLabelKey(tocDepth(book))) })}</em></p>`;
		default:
			return '';
	}
}

// Kinds being added now: a second add of a kind waits for none and makes nothing.
const adding = new Set<string>();

/** Adds one page of `kind` to the open book unless it already has one (or one is being added). */
export async function addFrontMatterPage(kind: FrontMatterKind): Promise<void> {
	const bookId = get(treeBookId);
	const key = `${bookId}\u0000${kind}`;
	if (!bookId || adding.has(key)) return;
	if (get(nodes).some((n) => n.zone === FRONT_MATTER_ZONE && n.subtype === kind)) return;
	adding.add(key);
	try {
		const id = newUuid();
		const now = nowIso();
		const position = frontMatterKinds.indexOf(kind);
		await call('add_front_matter_node', { id, bookId, subtype: kind, title: tr(`front_matter.labels.${kind}`), position, now });
		const content = startingText(kind, get(currentBook), new Date().getFullYear(), tr);
		// The starting text is the program's, not the writer's: it counts no words, in the
		// book or in the day's progress, until the writer changes the page.
		await call('save_content', { nodeId: id, content, wordCount: 0, now, today: now.slice(0, 10) });
		nodes.set(await call('get_nodes', { bookId }));
		activeNodeId.set(id);
	} catch (error) {
		console.error('Failed to add a front matter page:', error);
	} finally {
		adding.delete(key);
	}
}
