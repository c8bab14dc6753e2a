// guide_text.ts - a template's guide in a section: the program's words, not the writer's.
//
// A section made from a template starts with its guide, one italic paragraph stored with
// a word count of 0 (a new contents page starts with a note the same way). Such a
// paragraph carries its guide text in the attribute `guide`, and its words are not
// counted while the guide text is in it: the section counts what the writer added,
// before the guide, after it or in new paragraphs. Once the writer changes the guide text
// itself, the paragraph is the writer's and counts whole. A paragraph split off a guide
// is no guide, and starts without its italics.

import { Extension, combineTransactionSteps, getChangedRanges } from '@tiptap/core';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
import type { Node as PmNode } from '@tiptap/pm/model';
import { countWords } from '../text_forms';

const GUIDE_HTML = /^<p><em>([^<]*)<\/em><\/p>$/;

/**
 * The stored text of a node as the editor takes it in: a guide alone in a node whose
 * stored count is 0 is marked as the guide it is. Any other text comes as it is.
 */
export function markedGuide(text: string, storedWords: number): string {
	if (storedWords !== 0) return text;
	const match = GUIDE_HTML.exec(text.trim());
	if (!match || match[1].trim() === '') return text;
	return `<p data-guide="true"><em>${match[1]}</em></p>`;
}

/** The guide text a block holds, or null when it holds none (any more). */
export function guideIn(block: PmNode): string | null {
	const guide: unknown = block.attrs?.guide;
	return typeof guide === 'string' && guide !== '' && block.textContent.includes(guide) ? guide : null;
}

/** The words of a top-level block that count: a guide's are left out. */
export function countedWords(block: PmNode): number {
	const words = countWords(block.textBetween(0, block.content.size, ' ', ' '));
	const guide = guideIn(block);
	return guide === null ? words : Math.max(0, words - countWords(guide.replace(/\s+/g, ' ')));
}

export const GuideText = Extension.create({
	name: 'guideText',
	addGlobalAttributes() {
		return [
			{
				types: ['paragraph'],
				attributes: {
					guide: {
						default: null,
						keepOnSplit: false,
						parseHTML: (el) => (el.hasAttribute('data-guide') ? (el.textContent ?? '') : null),
						renderHTML: (attrs) => (attrs.guide ? { 'data-guide': 'true' } : {})
					}
				}
			}
		];
	},
	addProseMirrorPlugins() {
		return [
			new Plugin({
				key: new PluginKey('guideText'),
				appendTransaction: (transactions, oldState, newState) => {
					if (!transactions.some((t) => t.docChanged)) return null;
					let tr: Transaction | null = null;
					const size = newState.doc.content.size;
					for (const { newRange } of getChangedRanges(combineTransactionSteps(oldState.doc, [...transactions]))) {
						newState.doc.nodesBetween(newRange.from, Math.min(newRange.to, size), (node, pos) => {
							if (node.type.name !== 'paragraph') return true;
							if (node.attrs.guide && guideIn(node) === null) {
								tr ??= newState.tr;
								tr.setNodeMarkup(pos, undefined, { ...node.attrs, guide: null });
							}
							return false;
						});
					}
					// Enter at a guide's end: the writer's paragraph does not go on in italics.
					const { $from } = newState.selection;
					if ($from.depth > 0 && $from.parent.type.name === 'paragraph' && $from.parent.content.size === 0) {
						const before = $from.index(-1) > 0 ? $from.node(-1).child($from.index(-1) - 1) : null;
						if (before?.attrs.guide && (newState.storedMarks?.length ?? 0) > 0) {
							tr ??= newState.tr;
							tr.setStoredMarks([]);
						}
					}
					return tr;
				}
			})
		];
	}
});
