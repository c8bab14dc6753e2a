// keys.ts - the program's own keys: the link prompt, Ctrl-Y redo and Tab indents.

import { Extension, type Editor } from '@tiptap/core';
import { tr } from '$lib/i18n';
import { linkAddress } from '../text_forms';

/** The link prompt: the answer becomes the link over the whole link range; empty removes it. */
export function promptLink(editor: Editor): void {
	const current = (editor.getAttributes('link').href as string | undefined) ?? '';
	const label = tr('editor.enter_url');
	const answer = window.prompt(label === 'editor.enter_url' ? 'Enter URL:' : label, current);
	if (answer === null) return;
	const chain = editor.chain().focus().extendMarkRange('link');
	if (answer.trim() === '') chain.unsetLink().run();
	else chain.setLink({ href: linkAddress(answer) }).run();
}

export const LinkShortcut = Extension.create({
	name: 'link-shortcut',
	addKeyboardShortcuts() {
		return {
			'Mod-k': () => {
				promptLink(this.editor);
				return true;
			}
		};
	}
});

export const RedoShortcut = Extension.create({
	name: 'redo-shortcut',
	addKeyboardShortcuts() {
		return { 'Mod-y': () => this.editor.commands.redo() };
	}
});

export const TabIndent = Extension.create({
	name: 'tabIndent',
	addKeyboardShortcuts() {
		return {
			Tab: () => {
				if (this.editor.isActive('listItem')) return this.editor.commands.sinkListItem('listItem');
				return this.editor.commands.insertContent('    ');
			},
			'Shift-Tab': () => {
				if (this.editor.isActive('listItem')) return this.editor.commands.liftListItem('listItem');
				return false;
			}
		};
	}
});

