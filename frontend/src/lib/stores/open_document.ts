// open_document.ts - the document open in the editor as the rest of the page sees it:
// its texts, title, selection and word counts, whether it is still loading, its
// headings, the formats at the caret and its undo history. The save road puts a node's
// text and title in, the editor publishes what the writer does to them, and the panels,
// the AI and the exports read them.

import { derived, get, writable } from 'svelte/store';

export interface ActiveFormats {
	bold: boolean;
	italic: boolean;
	underline: boolean;
	strike: boolean;
	h2: boolean;
	h3: boolean;
	h4: boolean;
	blockquote: boolean;
	bulletList: boolean;
	orderedList: boolean;
	firstLineIndent: boolean;
	link: boolean;
	fontFamily: string | null;
	fontSize: string | null;
	color: string | null;
	highlight: string | null;
	textAlign: string | null;
	lineHeight: string | null;
}

export const noFormats: Readonly<ActiveFormats> = {
	bold: false,
	italic: false,
	underline: false,
	strike: false,
	h2: false,
	h3: false,
	h4: false,
	blockquote: false,
	bulletList: false,
	orderedList: false,
	firstLineIndent: false,
	link: false,
	fontFamily: null,
	fontSize: null,
	color: null,
	highlight: null,
	textAlign: null,
	lineHeight: null
};

export interface EditorHeading {
	level: number;
	text: string;
	pos: number;
}

// Where the caret goes once the next document is in the editor (-1: its start).
export const pendingCursorOffset = writable<number>(-1);
// The document's texts: JSON (what is saved), HTML and plain text.
export const editorContent = writable<string>('');
// One more for each change the writer makes to the open document. Its texts reach
// `editorContent`, `editorHtmlContent` and `editorTextContent` when typing pauses, since
// making them costs the length of the section: whoever reads them at another moment
// calls `flushEditorDocument` first.
export const editorEdits = writable<number>(0);
// Of the words the open document gained since its last save, those that came by pasting,
// dropping or importing a file: they count in the book, not as the day's writing.
export const pastedWords = writable<number>(0);
// The open document's words as the editor counted them when its text was last stored
// (loaded or saved): the day's writing is what it gains over them, whatever count the
// store holds (a seeded guide's, an importer's).
export const storedWords = writable<number>(0);
// True until the open section's text is in the editor: while it is on its way, or after it
// could not be read, the editor takes no keys, since the text that arrives would replace
// what they typed, or what they typed would replace a text never shown.
export const sectionLoading = writable<boolean>(true);
// The open document's HTML block by block: a view that shows the document redraws only
// the blocks an edit changed.
export const editorHtmlBlocks = writable<readonly string[]>([]);
// The open document's HTML, joined from its blocks when read.
export const editorHtmlContent = derived(editorHtmlBlocks, (blocks) => blocks.join(''));
export const editorTextContent = writable<string>('');
export const editorTitle = writable<string>('');
export const selectedText = writable<string>('');
export const wordCount = writable<number>(0);
// The outline panel: the document's headings, the one the caret is under, and a position
// the panel asks the editor to scroll to.
export const editorHeadings = writable<EditorHeading[]>([]);
export const jumpToPos = writable<number | null>(null);
export const activeHeadingPos = writable<number | null>(null);
// The format bar: the formats at the caret and what undo and redo can do.
export const activeFormats = writable<ActiveFormats>({ ...noFormats });
export const canUndo = writable<boolean>(false);
export const canRedo = writable<boolean>(false);

/** What the editor gives of its open document beyond the stores. */
export interface EditorDocument {
	/** Puts the document's latest texts into the stores. */
	flush(): void;
	/** The document's JSON text as it is now, made only when it is read. */
	snapshot(): () => string;
	/** Tells the back-end where the caret is now; done once it knows. */
	reportCursor(): Promise<void>;
}

let editorDocument: EditorDocument | null = null;

/** The editor's open document, or null when there is no editor. */
export function setEditorDocument(document: EditorDocument | null): void {
	editorDocument = document;
}

/** Puts the open document's latest texts into the stores at once. */
export function flushEditorDocument(): void {
	editorDocument?.flush();
}

/** Tells the back-end where the editor's caret is now (at once, not after a pause). */
export function reportEditorCursor(): Promise<void> {
	return editorDocument?.reportCursor() ?? Promise.resolve();
}

/**
 * The open document's JSON text as it is at this call, typed keys included, made only when
 * read: a later edit does not change it, and nothing is built for a reader that never reads.
 */
export function snapshotEditorContent(): () => string {
	if (editorDocument) return editorDocument.snapshot();
	const content = get(editorContent);
	return () => content;
}
