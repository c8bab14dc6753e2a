// decorations.ts - marks drawn over the text without changing it: the issues the
// challenge found, and the estimated page breaks.

import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { Mark, Node as PmNode } from '@tiptap/pm/model';
import { countedWords, guideIn } from './guide_text';

export interface AiHighlight {
	quote: string;
	type: string;
}

export const highlightKey = new PluginKey<DecorationSet>('highlight-decorations');
export const SET_HIGHLIGHTS = 'set-highlights';
const MIN_QUOTE = 4;

function highlightSet(doc: PmNode, list: readonly AiHighlight[]): DecorationSet {
	const decorations: Decoration[] = [];
	doc.descendants((node, pos) => {
		if (!node.isText || !node.text) return;
		for (const { quote, type } of list) {
			if (quote.length < MIN_QUOTE) continue;
			for (let at = node.text.indexOf(quote); at >= 0; at = node.text.indexOf(quote, at + quote.length)) {
				decorations.push(Decoration.inline(pos + at, pos + at + quote.length, { class: `hl hl-${type}` }));
			}
		}
	});
	return DecorationSet.create(doc, decorations);
}

export const HighlightDecorations = Extension.create({
	name: 'highlight-decorations',
	addProseMirrorPlugins() {
		return [
			new Plugin<DecorationSet>({
				key: highlightKey,
				state: {
					init: () => DecorationSet.empty,
					apply(tr, set) {
						const list = tr.getMeta(SET_HIGHLIGHTS) as AiHighlight[] | undefined;
						if (list) return highlightSet(tr.doc, list);
						// Any change of the text makes the findings stale.
						return tr.docChanged ? DecorationSet.empty : set;
					}
				},
				props: { decorations: (state) => highlightKey.getState(state) }
			})
		];
	}
});

export interface PageBreakSettings {
	enabled: boolean;
	wpp: number;
	startPage: number;
}

export interface PageBreakMark {
	pos: number;
	page: number;
}

/**
 * The ends of the words of a text block that begins at `start`, as positions, with
 * whether a link runs on past each. A word may run across marks; leaves part words.
 */
function* wordEnds(block: PmNode, start: number): Generator<{ pos: number; inLink: boolean }> {
	let inWord = false;
	let link: Mark | undefined;
	let pos = start;
	for (let i = 0; i < block.childCount; i++) {
		const child = block.child(i);
		if (!child.isText) {
			if (inWord) yield { pos, inLink: false };
			inWord = false;
			pos += child.nodeSize;
			continue;
		}
		const text = child.text!;
		const own = child.marks.find((m) => m.type.name === 'link');
		for (let j = 0; j < text.length; j++, pos++) {
			const space = text[j] === ' ';
			if (space && inWord) yield { pos, inLink: link !== undefined && own !== undefined && link.eq(own) };
			inWord = !space;
			link = own;
		}
	}
	if (inWord) yield { pos, inLink: false };
}

/**
 * Where each estimated page ends. Words are counted as the section's word count counts
 * them (a word may run across marks; leaves and blocks part words), and a page ends
 * after the word that fills it, in body text, where no link runs on past it. A heading
 * or any other block that is no body text is never cut: the page ends before it when the
 * page holds words before it, else after it. A template's guide counts no words, as in
 * the word count.
 */
export function pageBreakMarks(doc: PmNode, { enabled, wpp, startPage }: PageBreakSettings): PageBreakMark[] {
	if (!enabled || !(wpp > 0)) return [];
	const marks: PageBreakMark[] = [];
	let words = 0;
	let page = startPage;
	const pageEnds = (pos: number) => {
		page++;
		marks.push({ pos, page });
	};
	doc.descendants((block, pos) => {
		if (!block.isTextblock) return true;
		if (block.type.name !== 'paragraph' || guideIn(block) !== null) {
			const count = countedWords(block);
			if (count === 0) return false;
			if (words > 0 && words + count >= wpp) {
				pageEnds(pos);
				words = 0;
			}
			words += count;
			if (words >= wpp) {
				pageEnds(pos + block.nodeSize);
				words = 0;
			}
			return false;
		}
		for (const end of wordEnds(block, pos + 1)) {
			words++;
			if (words < wpp || end.inLink) continue;
			pageEnds(end.pos);
			words = 0;
		}
		return false;
	});
	return marks;
}

export const pageBreakKey = new PluginKey<DecorationSet>('page-breaks');
export const RECOMPUTE_PAGE_BREAKS = 'recompute-page-breaks';

function widget(page: number): HTMLElement {
	const el = document.createElement('div');
	el.className = 'page-break-widget';
	el.contentEditable = 'false';
	el.setAttribute('data-nosnippet', 'true');
	const line = () => Object.assign(document.createElement('span'), { className: 'page-break-line' });
	const pill = Object.assign(document.createElement('span'), { className: 'page-number', textContent: String(page) });
	el.append(line(), pill, line());
	return el;
}

export const PageBreakDecorations = Extension.create({
	name: 'page-break-decorations',
	addProseMirrorPlugins() {
		return [
			new Plugin<DecorationSet>({
				key: pageBreakKey,
				state: {
					init: () => DecorationSet.empty,
					apply(tr, set) {
						const settings = tr.getMeta(RECOMPUTE_PAGE_BREAKS) as PageBreakSettings | undefined;
						if (!settings) return set.map(tr.mapping, tr.doc);
						const marks = pageBreakMarks(tr.doc, settings);
						return DecorationSet.create(
							tr.doc,
							marks.map(({ pos, page }) => Decoration.widget(pos, () => widget(page), { key: `pb-${page}`, side: 1 }))
						);
					}
				},
				props: { decorations: (state) => pageBreakKey.getState(state) }
			})
		];
	}
});
