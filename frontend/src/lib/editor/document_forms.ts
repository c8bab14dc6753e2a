// document_forms.ts - the open document's forms that the rest of the page reads: its JSON
// text (what is saved), its HTML (the preview, printing), its plain text (the AI panels)
// and its word count, kept per top-level block.
//
// A document node is never changed in place: an edit makes a new document that shares
// every block it did not touch with the old one. Each block's forms are kept for as long
// as the block lives, so a keystroke costs the block it changed and one pass over the
// list of blocks, never a pass over the text of the whole section. The whole texts are
// joined from the blocks' only when asked for: a section's texts are hundreds of
// kilobytes, and making them at every key would keep the collector busy.
//
// Each form is the same text that the editor's own whole-document function gives
// (JSON.stringify of getJSON, getHTML, getText, and the word count of the document's text
// with blocks and leaves as single spaces), only built from the blocks' pieces; the count
// leaves out a template's guide (guide_text.ts).

import { getHTMLFromFragment, getTextBetween, getTextSerializersFromSchema, type TextSerializer } from '@tiptap/core';
import { Fragment, type Node as PmNode, type Schema } from '@tiptap/pm/model';
import { countedWords } from './extensions/guide_text';

/**
 * A block's forms; its text is what the document's plain text holds for it. The words are
 * counted when the block is first seen, since every key asks for them; the texts are made
 * when first read, since only a pause in typing or a reader asks for them.
 */
interface BlockForms {
	readonly json: string;
	readonly html: string;
	readonly text: string;
	readonly words: number;
}

export interface DocumentForms {
	/** The HTML of each top-level block, in order. */
	htmlBlocks(): readonly string[];
	readonly words: number;
	/** The document tree as JSON text. */
	json(): string;
	/** The document as HTML. */
	html(): string;
	/** Blocks separated by an empty line, hard breaks as line feeds. */
	text(): string;
}

const BLOCK_SEPARATOR = '\n\n';

export class DocumentFormCache {
	readonly #schema: Schema;
	readonly #serializers: Record<string, TextSerializer>;
	#blocks = new WeakMap<PmNode, BlockForms>();

	constructor(schema: Schema) {
		this.#schema = schema;
		this.#serializers = getTextSerializersFromSchema(schema);
	}

	/** The forms of `doc`, reusing those of every block seen before. */
	of(doc: PmNode): DocumentForms {
		const blocks: BlockForms[] = [];
		let words = 0;
		doc.forEach((block, offset) => {
			const forms = this.#block(doc, block, offset);
			blocks.push(forms);
			words += forms.words;
		});
		const once = <T>(make: () => T) => {
			let made: T | null = null;
			return () => (made ??= make());
		};
		const htmlBlocks = once(() => blocks.map((b) => b.html));
		return {
			htmlBlocks,
			words,
			json: once(() => documentJson(doc, blocks.map((b) => b.json))),
			html: once(() => htmlBlocks().join('')),
			text: once(() => blocks.map((b) => b.text).join(BLOCK_SEPARATOR))
		};
	}

	#block(doc: PmNode, block: PmNode, offset: number): BlockForms {
		const known = this.#blocks.get(block);
		if (known) return known;
		const schema = this.#schema;
		const serializers = this.#serializers;
		let json: string | undefined;
		let html: string | undefined;
		let text: string | undefined;
		const forms: BlockForms = {
			words: countedWords(block),
			get json() {
				return (json ??= JSON.stringify(block.toJSON()));
			},
			get html() {
				return (html ??= getHTMLFromFragment(Fragment.from(block), schema));
			},
			// A block's text within the document where it was first seen: its own start gets
			// no separator (that goes between blocks), blocks inside it get theirs. It depends
			// on no position, since the whole block is taken.
			get text() {
				return (text ??= getTextBetween(doc, { from: offset, to: offset + block.nodeSize }, {
					blockSeparator: BLOCK_SEPARATOR,
					textSerializers: serializers
				}));
			}
		};
		this.#blocks.set(block, forms);
		return forms;
	}
}

// The document node's own JSON with its blocks' JSON texts as its content, as
// Node.toJSON writes it: type, then attributes when there are any, then content.
function documentJson(doc: PmNode, blocks: string[]): string {
	const head: Record<string, unknown> = { type: doc.type.name };
	if (Object.keys(doc.attrs).length > 0) head.attrs = doc.attrs;
	const open = JSON.stringify(head);
	if (doc.content.size === 0) return open;
	return `${open.slice(0, -1)},"content":[${blocks.join(',')}]}`;
}
