// translate.ts - finding a label in a language's tree and filling its placeholders.

import { labelTables, type LabelTree } from './labels';

export type LabelParams = Readonly<Record<string, string | number | boolean | null | undefined>>;

/**
 * Looks up a dotted key. At each level an entry named by the whole rest of the key
 * wins over descending, so the menu group can keep keys such as "file.export.pdf" as
 * single entries.
 */
export function lookup(tree: LabelTree | undefined, key: string): string | LabelTree | undefined {
	const parts = key.split('.');
	let node: string | LabelTree | undefined = tree;
	for (let i = 0; i < parts.length; i++) {
		if (node === undefined || typeof node === 'string') return undefined;
		const rest = parts.slice(i).join('.');
		if (Object.hasOwn(node, rest)) return node[rest];
		node = Object.hasOwn(node, parts[i]) ? node[parts[i]] : undefined;
	}
	return node;
}

function present(value: string | LabelTree | undefined): value is string | LabelTree {
	return value !== undefined && value !== '';
}

/** Replaces every occurrence of each "{name}"; placeholders without a value stay. */
export function fill(text: string, params?: LabelParams): string {
	if (!params) return text;
	let out = text;
	for (const [name, value] of Object.entries(params)) {
		if (value === undefined) continue;
		out = out.replaceAll(`{${name}}`, String(value));
	}
	return out;
}

/**
 * A text's key names for the keyboard in use: the labels name the primary modifier
 * "Cmd", which is Ctrl on every keyboard but a Mac's.
 */
export function withPlatformKeys(text: string, mac: boolean): string {
	return mac ? text : text.replace(/\bCmd\+/g, 'Ctrl+');
}

/**
 * The text of `key` in `language`, else in English, else the key itself, so a missing
 * text shows and is never empty. A language without a tree counts as one in which every
 * key is missing.
 */
export function translate(language: string, key: string, params?: LabelParams): string {
	let found = lookup(labelTables[language], key);
	if (!present(found) && language !== 'en') found = lookup(labelTables.en, key);
	const text = present(found) ? String(found) : key;
	return fill(text, params);
}
