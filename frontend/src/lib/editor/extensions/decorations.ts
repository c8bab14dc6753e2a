// decorations.ts - marks drawn over the text without changing it: the issues the
// challenge found, and the estimated page breaks.

import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { Node as PmNode } from '@tiptap/pm/model';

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

/** Where each estimated page ends: right after the word that fills it. */
export function pageBreakMarks(doc: PmNode, { enabled, wpp, startPage }: PageBreakSettings): PageBreakMark[] {
	if (!enabled || !(wpp > 0)) return [];
	const marks: PageBreakMark[] = [];
	let words = 0;
	let page = startPage;
	doc.descendants((node, pos) => {
		if (!node.isText || !node.text) return;
		for (const m of node.text.matchAll(/\S+/g)) {
			words++;
			if (words < wpp) continue;
			page++;
			words = 0;
			marks.push({ pos: pos + m.index! + m[0].length, page });
		}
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
