// records.ts - the shapes of the back-end's answers, checked when they arrive.
//
// Records keep keys they do not name (loose objects): the back-end may send more than a
// page reads, and a later page may read it.

import { z } from 'zod';

const int = z.number().int();
const text = z.string();
const optText = z.string().nullable().optional().transform((v) => v ?? null);
const optInt = int.nullable().optional().transform((v) => v ?? null);

/** A command that answers nothing: JSON null (an absent value counts the same). */
export const Nothing = z.union([z.null(), z.undefined()]).transform(() => null);

export const Book = z.looseObject({
	id: text,
	title: text,
	author: optText,
	created_at: text,
	updated_at: text,
	word_goal: optInt,
	daily_word_goal: optInt,
	cover_color: optText,
	master_context: optText,
	settings_json: optText,
	cover_front_path: optText,
	cover_back_path: optText,
	blurb: optText,
	author_bio: optText,
	spine_color: optText,
	language: optText,
	book_type: z.string().optional().transform((v) => v ?? 'novel'),
	is_locked: z.boolean().optional().transform((v) => v ?? false)
});
export type Book = z.infer<typeof Book>;

export const OutlineNode = z.looseObject({
	id: text,
	type: z.enum(['part', 'chapter', 'section']),
	title: text,
	parent_id: optText,
	position: int,
	collapsed: z.union([z.boolean(), int]).transform((v) => Boolean(v)),
	word_goal: optInt,
	created_at: text,
	updated_at: text,
	book_id: text,
	word_count: int,
	zone: optText,
	subtype: optText
});
export type OutlineNode = z.infer<typeof OutlineNode>;

export const LastOpenedBook = z.looseObject({
	book_id: text,
	book_title: text,
	node_id: text,
	node_title: text,
	cursor_offset: int
});
export type LastOpenedBook = z.infer<typeof LastOpenedBook>;

export const TrashedBook = z.looseObject({
	id: text,
	title: text,
	author: optText,
	cover_color: optText,
	deleted_at: text
});
export type TrashedBook = z.infer<typeof TrashedBook>;

export const TrashedNode = z.looseObject({
	id: text,
	node_type: text,
	title: text,
	book_id: text,
	parent_id: optText,
	deleted_at: text
});
export type TrashedNode = z.infer<typeof TrashedNode>;

export const BackupEntry = z.looseObject({
	id: text,
	file_path: text,
	trigger: text,
	created_at: text,
	size_bytes: int
});
export type BackupEntry = z.infer<typeof BackupEntry>;

export const LockStatus = z.looseObject({
	locked: z.boolean(),
	has_password: z.boolean(),
	lockout_remaining_secs: int.nonnegative()
});
export type LockStatus = z.infer<typeof LockStatus>;

export const UnlockResult = z.looseObject({
	success: z.boolean(),
	lockout_remaining_secs: int.nonnegative(),
	failures: int.nonnegative()
});
export type UnlockResult = z.infer<typeof UnlockResult>;

/** A newer version the updater offers; `rid` names it to download_and_install. */
export const UpdateOffer = z.looseObject({
	rid: int.nonnegative(),
	available: z.boolean(),
	currentVersion: z.string(),
	version: z.string(),
	date: z.string().nullable(),
	body: z.string().nullable()
});
export type UpdateOffer = z.infer<typeof UpdateOffer>;

export interface TemplateNode {
	type: 'part' | 'chapter' | 'section';
	title: string;
	guide?: string | null;
	children: TemplateNode[];
}
export const TemplateNode: z.ZodType<TemplateNode> = z.lazy(() =>
	z.looseObject({
		type: z.enum(['part', 'chapter', 'section']),
		title: text,
		guide: z.string().nullable().optional(),
		children: z.array(TemplateNode)
	})
);

export const BookTemplate = z.looseObject({
	id: text,
	name: text,
	category: text,
	description: text,
	masterContext: text,
	structure: z.array(TemplateNode)
});
export type BookTemplate = z.infer<typeof BookTemplate>;

export interface ImportNode {
	level: 'part' | 'chapter' | 'section';
	title: string;
	content: string;
	word_count: number;
	children: ImportNode[];
}
export const ImportNode: z.ZodType<ImportNode> = z.lazy(() =>
	z.looseObject({
		level: z.enum(['part', 'chapter', 'section']),
		title: text,
		content: text,
		word_count: int,
		children: z.array(ImportNode)
	})
);

export const ImportPreview = z.looseObject({
	file_path: text,
	title: text,
	part_count: int,
	chapter_count: int,
	section_count: int,
	word_count: int,
	structure: z.array(ImportNode),
	// The author the file names (its front block's); absent when it names none.
	author: text.optional()
});
export type ImportPreview = z.infer<typeof ImportPreview>;

export const ImportResult = z.looseObject({ book_id: text, title: text });
export type ImportResult = z.infer<typeof ImportResult>;

export const ExportPreset = z.looseObject({
	id: text,
	name: text,
	format: text
});

/** The answer of a whole-book export in Markdown or HTML. */
export const ExportedFile = z.looseObject({ path: text, format: text });
export type ExportedFile = z.infer<typeof ExportedFile>;

/** One entry of a book's lorebook; `parent_id` names a folder of the same book. */
export const LoreItem = z.looseObject({
	id: text,
	book_id: text,
	parent_id: optText,
	title: text,
	lore_type: text,
	content: z.string().nullable().optional().transform((v) => v ?? ''),
	position: int,
	created_at: optText,
	updated_at: optText
});
export type LoreItem = z.infer<typeof LoreItem>;

/** What the print page shows, as the back-end holds it. */
export const PrintData = z.looseObject({ title: text, book_title: text, content_html: text });
export type PrintData = z.infer<typeof PrintData>;
export type ExportPreset = z.infer<typeof ExportPreset>;

/** One model of a local Ollama server; `size` in bytes, 0 when the server gave none. */
export const OllamaModel = z.looseObject({ name: text, size: z.number().nonnegative() });
export type OllamaModel = z.output<typeof OllamaModel>;

/** One section a book search found; `content` is the stored document text. */
export const SearchHit = z.looseObject({
	node_id: text,
	section_title: text,
	node_type: text,
	content: text,
	parent_title: optText
});
export type SearchHit = z.infer<typeof SearchHit>;

export const SessionsSummary = z.looseObject({ total_pomodoros: int, total_words_written: int });
export type SessionsSummary = z.infer<typeof SessionsSummary>;
