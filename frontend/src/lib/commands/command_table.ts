// command_table.ts - every back-end command the front-end calls: its arguments and the
// shape of its answer.
//
// Arguments are camelCase, answers snake_case records, as the command interface has
// them. A command missing here cannot be called: the table is the front-end's whole
// view of the back-end.

import { z } from 'zod';
import {
	Book,
	BackupEntry,
	BookTemplate,
	ExportPreset,
	ExportedFile,
	ImportPreview,
	ImportResult,
	LastOpenedBook,
	LockStatus,
	LoreItem,
	Nothing,
	OllamaModel,
	OutlineNode,
	PrintData,
	SearchHit,
	SessionsSummary,
	TrashedBook,
	TrashedNode,
	UnlockResult,
	UpdateOffer
} from './records';

export type NoArgs = Record<string, never>;
type NodeType = 'part' | 'chapter' | 'section';

interface Spec<A, S extends z.ZodType> {
	readonly result: S;
	readonly __args?: A;
}

function command<A = NoArgs>() {
	return <S extends z.ZodType>(result: S): Spec<A, S> => ({ result });
}

const int = z.number().int();
const optionalText = z.string().nullable();

export const commandTable = {
	// Database and settings.
	is_db_ready: command()(z.boolean()),
	get_setting: command<{ key: string }>()(optionalText),
	save_setting: command<{ key: string; value: string }>()(Nothing),

	// Books.
	get_books: command()(z.array(Book)),
	get_book: command<{ id: string }>()(Book.nullable()),
	get_last_opened_book: command()(LastOpenedBook.nullable()),
	get_book_position: command<{ bookId: string }>()(LastOpenedBook.nullable()),
	create_book: command<{
		id: string;
		title: string;
		author: string;
		now: string;
		coverColor: string;
		wordGoal: number | null;
		dailyWordGoal: number | null;
	}>()(Nothing),
	save_book_settings: command<{
		id: string;
		title: string | null;
		author: string | null;
		wordGoal: number | null;
		dailyWordGoal: number | null;
		settingsJson: string | null;
		language: string | null;
	}>()(Nothing),
	delete_book: command<{ id: string }>()(Nothing),
	delete_book_permanent: command<{ id: string; confirmedTitle: string }>()(Nothing),
	get_trashed_books: command()(z.array(TrashedBook)),
	restore_book: command<{ id: string }>()(Nothing),
	empty_old_book_trash: command<{ before: string }>()(int),
	empty_all_old_trash: command<{ before: string }>()(Nothing),
	duplicate_book: command<{ id: string; newId: string; now: string }>()(Book),
	touch_book: command<{ id: string; now: string }>()(Nothing),
	get_book_word_count: command<{ bookId: string }>()(int),
	update_master_context: command<{ id: string; context: string }>()(Nothing),
	read_file_as_base64: command<{ path: string }>()(z.string()),

	// The outline of a book and its sections' documents.
	get_nodes: command<{ bookId: string }>()(z.array(OutlineNode)),
	add_node: command<{
		id: string;
		nodeType: NodeType;
		title: string;
		parentId: string | null;
		position: number;
		bookId: string;
		now: string;
		subtype: string | null;
	}>()(Nothing),
	rename_node: command<{ id: string; title: string; now: string }>()(Nothing),
	update_node_subtype: command<{ id: string; subtype: string | null }>()(Nothing),
	set_collapsed: command<{ id: string; collapsed: boolean }>()(Nothing),
	set_node_positions: command<{ positions: Array<{ id: string; position: number }> }>()(Nothing),
	move_node: command<{ id: string; newParentId: string | null; newPosition: number }>()(Nothing),
	convert_and_move_node: command<{
		id: string;
		newType: NodeType;
		newParentId: string | null;
		newPosition: number;
	}>()(Nothing),
	duplicate_node: command<{ id: string }>()(Nothing),
	delete_node: command<{ id: string }>()(z.array(z.string())),
	get_content: command<{ nodeId: string }>()(optionalText),
	save_content: command<{
		nodeId: string;
		content: string;
		wordCount: number;
		now: string;
		today: string;
		// Of the words gained, those pasted, dropped or imported: no writing of the day.
		pastedWords?: number;
		// The words of the text it replaces as the editor counted them: the day's writing is
		// counted from them, not from the stored count.
		baseWords?: number;
		// Null once stored; a blank document over a stored text is refused, and the
		// answer tells how much text was kept instead.
	}>()(z.object({ kept_characters: z.number() }).nullish().transform((v) => v ?? null)),
	clear_section_content: command<{ nodeId: string }>()(Nothing),
	save_draft: command<{ nodeId: string; content: string; wordCount: number; at: string }>()(Nothing),
	list_drafts: command()(z.array(z.string())),
	put_back_draft: command<{ nodeId: string; now: string; today: string }>()(
		z.union([
			z.object({ put_back: z.literal(true), type: z.string(), title: z.string(), book_title: z.string() }),
			z.object({ put_back: z.literal(false) })
		])
	),
	update_cursor_state: command<{ bookId: string; nodeId: string; offset: number }>()(Nothing),
	persist_cursor_state: command()(Nothing),
	get_trash: command<{ bookId: string }>()(z.array(TrashedNode)),
	get_backup_list: command<{ bookId: string }>()(z.array(BackupEntry)),
	create_backup: command<{ bookId: string; triggeredBy: string }>()(z.string()),
	open_backup_folder: command<{ bookId: string }>()(Nothing),
	restore_from_backup: command<{ backupPath: string; bookId: string }>()(Nothing),
	search_book: command<{ bookId: string; query: string }>()(z.array(SearchHit)),

	// Writing progress and the pomodoro's sessions.
	get_today_words: command<{ today: string }>()(int),
	get_streak: command<{ today: string; dailyGoal: number }>()(int),
	log_writing_session: command<{
		bookId: string;
		startedAt: string;
		endedAt: string;
		durationSecs: number;
		wordsStart: number;
		wordsEnd: number;
		wordsWritten: number;
		pomodoros: number;
	}>()(Nothing),
	get_today_sessions_summary: command<{ bookId: string; localTodayStart: string; localTodayEnd: string }>()(
		SessionsSummary
	),
	get_default_backup_path: command()(z.string()),
	get_readable_path: command<{ path: string }>()(z.string()),
	validate_backup_path: command<{ path: string }>()(z.boolean()),

	// Import and templates.
	import_section_content: command<{ filePath: string }>()(z.string()),
	preview_import: command<{ filePath: string }>()(ImportPreview),
	confirm_import: command<{ preview: ImportPreview; title: string; author: string }>()(
		ImportResult
	),
	list_templates: command()(z.array(BookTemplate)),
	create_book_from_template: command<{
		bookId: string;
		title: string;
		author: string;
		now: string;
		coverColor: string;
		wordGoal: number | null;
		dailyWordGoal: number | null;
		templateId: string;
	}>()(Nothing),
	create_journal_book: command<{
		id: string;
		title: string;
		author: string;
		now: string;
		coverColor: string;
		password: string | null;
	}>()(Nothing),

	// Export.
	get_export_presets: command()(z.array(ExportPreset)),
	export_with_preset: command<{
		bookId: string;
		outputPath: string;
		format: string;
		presetId: string;
		typography: string;
	}>()(z.string()),
	get_export_log_path: command()(z.string()),
	export_chapter: command<{
		chapterId: string;
		outputPath: string;
		format: string;
		presetId: string;
		typography: string;
	}>()(Nothing),
	export_book: command<{ bookId: string; format: string; outputPath: string | null }>()(ExportedFile),
	open_containing_folder: command<{ path: string }>()(Nothing),
	print_section: command()(Nothing),
	get_print_data: command()(PrintData.nullable()),

	// The lorebook, the covers, front matter and the trash of a book's nodes.
	get_lore_items: command<{ bookId: string }>()(z.array(LoreItem)),
	upsert_lore_item: command<{
		id: string;
		bookId: string;
		parentId: string | null;
		title: string;
		loreType: string;
		content: string;
		position: number;
	}>()(Nothing),
	delete_lore_item: command<{ id: string }>()(Nothing),
	save_cover_image: command<{ bookId: string; side: string; path: string }>()(optionalText),
	clear_cover_image: command<{ bookId: string; side: string }>()(Nothing),
	save_cover_text: command<{
		bookId: string;
		blurb: string | null;
		authorBio: string | null;
		spineColor: string | null;
	}>()(Nothing),
	add_front_matter_node: command<{
		id: string;
		bookId: string;
		subtype: string;
		title: string;
		position: number;
		now: string;
	}>()(Nothing),
	restore_node: command<{ id: string }>()(z.array(z.string())),
	permanent_delete_node: command<{ id: string }>()(Nothing),
	empty_old_trash: command<{ bookId: string; before: string }>()(int),

	// Locks.
	get_app_lock_status: command()(LockStatus),
	set_app_password: command<{ password: string; currentPassword?: string }>()(Nothing),
	verify_app_password: command<{ password: string }>()(UnlockResult),
	verify_book_password: command<{ bookId: string; password: string }>()(z.boolean()),

	// Application: language, menu, release notes, usage opt-in.
	get_os_language: command()(z.string()),
	set_menu_locale: command<{ labels: Record<string, string> }>()(Nothing),
	set_menu_checkbox: command<{ id: string; checked: boolean }>()(Nothing),
	fetch_changelog: command()(z.string()),
	refresh_recent_books: command()(Nothing),
	get_analytics_enabled: command()(z.boolean()),
	// The configured web service: usage events and the contact form go there.
	get_web_service_url: command()(z.string()),
	set_analytics_enabled: command<{ enabled: boolean }>()(Nothing),
	// Adds the guide book unless a book of its title exists; answers that book's id.
	seed_demo_book: command()(z.string()),

	// The protected per-user store of the AI provider keys.
	read_provider_key: command<{ name: string }>()(optionalText),
	write_provider_key: command<{ name: string; value: string }>()(Nothing),
	remove_provider_key: command<{ name: string }>()(Nothing),

	// The AI assistant: one conversation per call, the writer's key with it.
	chat_claude: command<{ apiKey: string; system: string; messages: ChatTurn[] }>()(z.string()),
	chat_gemini: command<{ apiKey: string; system: string; messages: ChatTurn[] }>()(z.string()),
	chat_openai: command<{ apiKey: string; system: string; messages: ChatTurn[] }>()(z.string()),
	chat_ollama: command<{ system: string; messages: ChatTurn[] }>()(z.string()),
	list_ollama_models: command<{ baseUrl: string }>()(z.array(OllamaModel)),
	// Null when the provider took the request; the refusal's text otherwise.
	test_ai_connection: command<{ provider: string; apiKey: string; model: string; testMessage: string }>()(Nothing),

	// Shell plugins (access-checked by the shell).
	'plugin:app|version': command()(z.string()),
	'plugin:opener|open_url': command<{ url: string; with?: string }>()(Nothing),
	'plugin:dialog|open': command<DialogOpenOptions>()(
		z.union([z.string(), z.array(z.string()), z.null()])
	),
	'plugin:dialog|save': command<DialogSaveOptions>()(z.string().nullable()),
	'plugin:webview|set_webview_zoom': command<{ value: number }>()(Nothing),
	'plugin:window|set_fullscreen': command<{ value: boolean }>()(Nothing),
	'plugin:process|restart': command()(Nothing),
	'plugin:event|emit': command<{ event: string; payload?: unknown }>()(Nothing),
	'plugin:updater|check': command()(UpdateOffer.nullable()),
	'plugin:updater|download_and_install': command<{ rid: number; onEvent: string }>()(Nothing),
	'plugin:process|exit': command<{ code: number }>()(Nothing)
} as const;

export interface ChatTurn {
	role: string;
	content: string;
}

export interface DialogFilter {
	name: string;
	extensions: string[];
}

export interface DialogOpenOptions {
	title?: string;
	filters?: DialogFilter[];
	defaultPath?: string;
	multiple?: boolean;
	directory?: boolean;
}

export interface DialogSaveOptions {
	title?: string;
	filters?: DialogFilter[];
	defaultPath?: string;
}

export type CommandName = keyof typeof commandTable;
type SpecOf<N extends CommandName> = (typeof commandTable)[N];
export type ArgsOf<N extends CommandName> =
	SpecOf<N> extends Spec<infer A, z.ZodType> ? A : never;
export type ResultOf<N extends CommandName> = z.output<SpecOf<N>['result']>;
