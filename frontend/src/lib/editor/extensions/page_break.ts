// page_break.ts - a forced page break: a block the caret cannot enter.

import { Node, mergeAttributes } from '@tiptap/core';

declare module '@tiptap/core' {
	interface Commands<ReturnType> {
		pageBreak: { insertPageBreak: () => ReturnType };
	}
}

const STYLE =
	'page-break-after: always; border-top: 2px dashed var(--border); margin: 1em 0; text-align: center; ' +
	'color: var(--text3); font-family: monospace; font-size: 12px; user-select: none;';

export const PageBreak = Node.create({
	name: 'pageBreak',
	group: 'block',
	atom: true,
	selectable: true,
	parseHTML: () => [{ tag: 'div[data-page-break]' }],
	renderHTML: ({ HTMLAttributes }) => [
		'div',
		mergeAttributes(HTMLAttributes, { 'data-page-break': '', style: STYLE }),
		'— page break —'
	],
	addCommands() {
		return {
			insertPageBreak:
				() =>
				({ commands }) =>
					commands.insertContent({ type: this.name })
		};
	},
	addKeyboardShortcuts() {
		return {
			'Mod-Enter': () => this.editor.commands.insertPageBreak(),
			'Mod-Shift-Enter': () => this.editor.commands.insertPageBreak()
		};
	}
});
