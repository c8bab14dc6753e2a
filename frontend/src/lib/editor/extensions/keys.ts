// keys.ts - the program's own keys: the link dialog, Ctrl-Y redo, Tab indents, and the
// page's keys that the editor must leave alone.

import { Extension, type Editor } from '@tiptap/core';
import { writable } from 'svelte/store';
import { linkAddress } from '../text_forms';

export interface LinkRequest {
	/** The address of the link at the selection, or empty. */
	current: string;
	/** The dialog's answer: an address (empty removes the link), or null when cancelled. */
	answer(text: string | null): void;
}

/** The link the editor asks for; the editor's link dialog shows while it is set. */
export const linkRequest = writable<LinkRequest | null>(null);

/**
 * Asks for a link address in the program's own dialog (the web view's script prompt is
 * no part of the program): the answer becomes the link over the whole link range; an
 * empty answer removes it.
 */
export function promptLink(editor: Editor): void {
	const current = (editor.getAttributes('link').href as string | undefined) ?? '';
	// The selection as it is now: the dialog takes the focus, the link goes where the caret was.
	const { from, to } = editor.state.selection;
	linkRequest.set({
		current,
		answer(text) {
			linkRequest.set(null);
			const chain = editor.chain().focus().setTextSelection({ from, to });
			if (text === null) return void chain.run();
			if (text.trim() === '') chain.extendMarkRange('link').unsetLink().run();
			else chain.extendMarkRange('link').setLink({ href: linkAddress(text) }).run();
		}
	});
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

// Mod-E opens the page's export dialog: the inline-code mark does not take it first.
export const PageKeys = Extension.create({
	name: 'page-keys',
	priority: 1000,
	addKeyboardShortcuts() {
		return { 'Mod-e': () => true };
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

