// The label table: one tree of texts per interface language.
//
// English is the reference; the other languages hold the same keys once their
// translations are written, and until then every text comes from English.

import en from './en.json';

export type LabelTree = { readonly [name: string]: string | LabelTree };

export const labelTables: Readonly<Record<string, LabelTree>> = {
	en,
	tr: {},
	pl: {},
	de: {},
	fr: {},
	es: {},
	it: {},
	'pt-BR': {}
};
