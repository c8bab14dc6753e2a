// far_blocks.ts - the blocks of a long section that lie far from the caret and from the
// view are drawn hidden.
//
// At every key the web view reads the whole text of the editable area around the caret,
// for the input method among others, and that costs the length of the section; text that
// is drawn hidden it passes over. So each block more than a couple of screens from both
// the caret and the view gets `visibility: hidden`. It keeps its place and its height:
// scrolling, coordinates, find and the outline's jumps are as before, and the document,
// the selection and the clipboard are the editor's own and whole. The first and the last
// block always show, so that the web view's own moves to the start and to the end of the
// text (Ctrl+Home, Ctrl+End, with Shift) reach them, and so do the caret's block and its
// neighbours, marked in the document's drawing. The other hidden blocks are one style rule
// on the editor's child positions, set anew only when the caret's block, the number of
// blocks or the view has moved on, once a frame at most: never at a key that stays in
// its block. Print shows everything.
//
// What is drawn hidden is out of the accessibility tree as well: a screen reader reads
// the editable area's text around the caret and the view, and the rest as the caret
// comes to it. `content-visibility: auto` keeps no more of it there in this web view, and
// its guessed heights move the blocks that Ctrl+End and find scroll to.

import { Extension } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';

/** Fewer blocks than this are all drawn: their text costs a key nothing to speak of. */
export const FAR_BLOCKS_MIN = 60;
/** How far from the caret's block and from the view blocks still show, in screens. */
export const NEAR_SCREENS = 2;

/**
 * The blocks next to the caret's that show whatever the screen holds, each side. They are
 * marked in the document's own drawing, before the editor puts the selection on the page:
 * the web view would move a selection put into a hidden block (an outline jump, a find,
 * an undo) to the nearest block that shows.
 */
export const NEAR_CARET_BLOCKS = 2;
const NEAR_CLASS = 'far-blocks-near';

/** A run of the editable root's children that show, as 1-based positions, ends included. */
export type ShownRun = readonly [number, number];

/**
 * The style rule that hides every child of the element `scope` selects but the first,
 * the last and those in `shown`, for a root of `count` children; '' when it has too few
 * to hide any.
 */
export function farBlocksRule(scope: string, count: number, shown: readonly ShownRun[]): string {
	if (count < FAR_BLOCKS_MIN) return '';
	const keep = shown
		.map(([from, to]) => [Math.max(1, Math.floor(from)), Math.min(count, Math.floor(to))] as const)
		.filter(([from, to]) => from <= to)
		.map(([from, to]) => `:not(:nth-child(n + ${from}):nth-child(-n + ${to}))`)
		.join('');
	return `@media screen { ${scope} > :not(:first-child):not(:last-child):not(.${NEAR_CLASS})${keep} { visibility: hidden; } }`;
}

/**
 * Which of `count` blocks, whose rectangles `box(i)` gives in order down the page, reach
 * into the band from `from` to `to` on the screen: a 1-based run, or null when none does.
 */
export function runWithin(count: number, box: (index: number) => DOMRect, from: number, to: number): ShownRun | null {
	if (count === 0) return null;
	// The first child whose bottom is below `from`, and the last whose top is above `to`.
	let low = 0;
	let high = count;
	while (low < high) {
		const mid = (low + high) >> 1;
		if (box(mid).bottom < from) low = mid + 1;
		else high = mid;
	}
	const first = low;
	low = first;
	high = count;
	while (low < high) {
		const mid = (low + high) >> 1;
		if (box(mid).top <= to) low = mid + 1;
		else high = mid;
	}
	const last = low - 1;
	return first <= last ? [first + 1, last + 1] : null;
}

function scrollerOf(element: HTMLElement): HTMLElement | null {
	for (let node = element.parentElement; node; node = node.parentElement) {
		const overflow = getComputedStyle(node).overflowY;
		if (overflow === 'auto' || overflow === 'scroll') return node;
	}
	return null;
}

/**
 * The caret's block and `NEAR_CARET_BLOCKS` each side of it, as node decorations. They are
 * there in a short section too: a block the caret is in keeps its mark as the section
 * grows or shrinks, for the web view types no more into a block whose mark is taken away
 * under the caret (the keys after it went into a new paragraph).
 */
export function nearCaret(doc: PmNode, head: number): DecorationSet {
	const $head = doc.resolve(head);
	// A caret after the last block is the last block's.
	const index = Math.min($head.index(0), doc.childCount - 1);
	const first = Math.max(0, index - NEAR_CARET_BLOCKS);
	const last = Math.min(doc.childCount - 1, index + NEAR_CARET_BLOCKS);
	const decorations: Decoration[] = [];
	let pos = $head.posAtIndex(first, 0);
	for (let i = first; i <= last; i++) {
		const size = doc.child(i).nodeSize;
		decorations.push(Decoration.node(pos, pos + size, { class: NEAR_CLASS }));
		pos += size;
	}
	return DecorationSet.create(doc, decorations);
}

interface NearCaret {
	index: number;
	count: number;
	set: DecorationSet;
}

function nearCaretOf(state: EditorState): NearCaret {
	const { doc, selection } = state;
	return { index: selection.$head.index(0), count: doc.childCount, set: nearCaret(doc, selection.head) };
}

let scopes = 0;

class FarBlocksView {
	private readonly style: HTMLStyleElement;
	private readonly scope: string;
	private scroller: HTMLElement | null = null;
	private frame = 0;
	private rule = '';
	private headIndex = -1;
	private childCount = -1;
	private shownTop = Number.NaN;

	constructor(private view: EditorView) {
		const host = view.dom.parentElement ?? view.dom;
		const name = `far-blocks-${++scopes}`;
		host.setAttribute('data-far-blocks', name);
		this.scope = `[data-far-blocks="${name}"] > .ProseMirror`;
		this.style = document.createElement('style');
		document.head.appendChild(this.style);
		window.addEventListener('resize', this.schedule);
		this.update(view);
	}

	update(view: EditorView) {
		this.view = view;
		const { doc, selection } = view.state;
		const headIndex = selection.$head.index(0);
		if (headIndex === this.headIndex && doc.childCount === this.childCount) return;
		this.headIndex = headIndex;
		this.childCount = doc.childCount;
		this.schedule();
	}

	private readonly onScroll = () => {
		const scroller = this.scroller;
		if (scroller && !(Math.abs(scroller.scrollTop - this.shownTop) < scroller.clientHeight / 2)) this.schedule();
	};

	private readonly schedule = () => {
		if (!this.frame) this.frame = requestAnimationFrame(this.apply);
	};

	private readonly apply = () => {
		this.frame = 0;
		const root = this.view.dom;
		if (!root.isConnected) return;
		if (!this.scroller) {
			this.scroller = scrollerOf(root);
			this.scroller?.addEventListener('scroll', this.onScroll, { passive: true });
		}
		const children = root.children;
		const count = children.length;
		let rule = '';
		if (count >= FAR_BLOCKS_MIN) {
			const box = (index: number) => children[index].getBoundingClientRect();
			const view = this.scroller?.getBoundingClientRect() ?? new DOMRect(0, 0, window.innerWidth, window.innerHeight);
			const reach = NEAR_SCREENS * Math.max(view.height, 1);
			const shown: ShownRun[] = [];
			const inView = runWithin(count, box, view.top - reach, view.bottom + reach);
			if (inView) shown.push(inView);
			const caret = this.caretBox();
			if (caret) {
				const nearCaret = runWithin(count, box, caret.top - reach, caret.bottom + reach);
				if (nearCaret) shown.push(nearCaret);
			}
			rule = farBlocksRule(this.scope, count, shown);
		}
		this.shownTop = this.scroller?.scrollTop ?? 0;
		if (rule !== this.rule) {
			this.rule = rule;
			this.style.textContent = rule;
		}
	};

	// Where the caret's block is on the screen.
	private caretBox(): DOMRect | null {
		const { selection } = this.view.state;
		const at = this.view.domAtPos(selection.head);
		let node: Node | null = at.node;
		if (node === this.view.dom) node = this.view.dom.childNodes[Math.min(at.offset, this.view.dom.childNodes.length - 1)] ?? null;
		while (node && node.parentNode !== this.view.dom) node = node.parentNode;
		return node instanceof Element ? node.getBoundingClientRect() : null;
	}

	destroy() {
		cancelAnimationFrame(this.frame);
		window.removeEventListener('resize', this.schedule);
		this.scroller?.removeEventListener('scroll', this.onScroll);
		this.style.remove();
	}
}

export const FarBlocks = Extension.create({
	name: 'far-blocks',
	addProseMirrorPlugins() {
		const key = new PluginKey<NearCaret>('far-blocks');
		return [
			new Plugin<NearCaret>({
				key,
				state: {
					init: (_, state) => nearCaretOf(state),
					// Made anew when the caret goes to another block or blocks come or go; at a
					// key within the block the marks only move with the text.
					apply(tr, near, _old, state) {
						const index = state.selection.$head.index(0);
						if (index !== near.index || state.doc.childCount !== near.count) return nearCaretOf(state);
						return tr.docChanged ? { ...near, set: near.set.map(tr.mapping, tr.doc) } : near;
					}
				},
				props: { decorations: (state) => key.getState(state)?.set },
				view: (view) => new FarBlocksView(view)
			})
		];
	}
});
