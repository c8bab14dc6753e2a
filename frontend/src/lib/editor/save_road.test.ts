// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { setBridge } from '$lib/shell/bridge';
import { call } from '$lib/commands';
import { activeNodeId, currentBook, nodes } from '$lib/stores/books';
import {
	editorContent,
	editorEdits,
	editorTitle,
	pastedWords,
	pendingCursorOffset,
	sectionLoading,
	setEditorDocument,
	storedWords,
	wordCount
} from '$lib/stores/open_document';
import { saveStatus, saveTrigger } from '$lib/stores/saving';
import { toasts } from '$lib/stores/toasts';
import { treeBookId, treeNodesRead } from '$lib/stores/tree';
import { unlockedBooks } from '$lib/stores/locks';
import { MAX_CONTENT_CHARS, SaveRoad, firstSection, firstWritten, type RoadHooks } from './save_road';
import { bookTotalWords, streakDays, todayWords } from '$lib/editor/progress';
import { pomodoro, resetPomodoro, startPomodoro } from '$lib/stores/pomodoro';
import { addFirstOutline } from '$lib/tree/tree_actions';
import { DRAFT_PAUSE_MS, holdUntilDraftsPutBack, putBackDrafts, resetDraftJournal } from './draft_journal';

const BOOK = { id: 'b1', title: 'Book', created_at: 't', updated_at: 't' };

function node(id: string, type: string, position: number, parent: string | null = null) {
	return {
		id,
		type,
		title: `T ${id}`,
		parent_id: parent,
		position,
		collapsed: false,
		word_goal: null,
		created_at: 't',
		updated_at: 't',
		book_id: 'b1',
		word_count: 0,
		zone: 'body',
		subtype: null
	};
}

let shell: FakeShell;
let road: SaveRoad;
let hooks: RoadHooks & { navigate: ReturnType<typeof vi.fn>; askUnlock: ReturnType<typeof vi.fn> };
let stored: Record<string, string>;
let failSaves: boolean;

async function flush() {
	for (let i = 0; i < 20; i++) await Promise.resolve();
	await road.settled();
	for (let i = 0; i < 20; i++) await Promise.resolve();
}

// An edit as the editor makes it: counted at once, its text handed over when asked for.
let typed: string | null = null;
function edit(text: string) {
	typed = text;
	editorEdits.update((n) => n + 1);
}

async function type(text: string) {
	edit(text);
	wordCount.set(text.split(' ').length);
	await vi.advanceTimersByTimeAsync(500);
	await flush();
}

// The editor as the road sees it: it hands over what was typed when asked, and tells the
// caret's place as `reportCursor` does.
function setEditor(reportCursor: () => Promise<void>) {
	setEditorDocument({
		flush: () => {
			if (typed !== null) editorContent.set(typed);
			typed = null;
		},
		snapshot: () => {
			const now = typed ?? get(editorContent);
			return () => now;
		},
		reportCursor
	});
}

beforeEach(() => {
	vi.useFakeTimers();
	typed = null;
	setEditor(async () => {});
	vi.spyOn(console, 'error').mockImplementation(() => {});
	shell = installFakeShell();
	stored = { s1: 'one', s2: 'two' };
	failSaves = false;
	shell.on('get_book', BOOK);
	shell.on('get_book_word_count', 0);
	shell.on('get_nodes', [node('p1', 'part', 0), node('c1', 'chapter', 0, 'p1'), node('s2', 'section', 1, 'c1'), node('s1', 'section', 0, 'c1')]);
	shell.on('get_backup_list', []);
	shell.on('get_trash', []);
	shell.on('get_setting', null);
	shell.on('refresh_recent_books', null);
	shell.on('persist_cursor_state', null);
	shell.on('touch_book', null);
	shell.on('rename_node', null);
	shell.on('save_draft', null);
	shell.on('list_drafts', []);
	shell.on('get_content', ({ nodeId }) => stored[nodeId as string] ?? null);
	shell.on('save_content', ({ nodeId, content }) => {
		if (failSaves) throw 'disk full';
		// The store's refusal of a blank document over a stored text.
		if (content === '<p></p>' && (stored[nodeId as string] ?? '').length > 10)
			return { kept_characters: stored[nodeId as string].length };
		stored[nodeId as string] = content as string;
		return null;
	});
	activeNodeId.set(null);
	storedWords.set(0);
	pastedWords.set(0);
	unlockedBooks.set(new Set());
	toasts.set([]);
	hooks = { askUnlock: vi.fn(async () => true), navigate: vi.fn() };
	road = new SaveRoad(hooks);
	road.start();
});

afterEach(() => {
	road.stop();
	resetDraftJournal();
	setBridge(null);
	vi.useRealTimers();
});

async function openBook() {
	await road.switchBook('b1');
	await flush();
}

describe('the node a book opens on', () => {
	const worded = (n: ReturnType<typeof node>, words: number) => ({ ...n, word_count: words });
	it.each([
		['its first section, chapters with words or not', [worded(node('c1', 'chapter', 0), 9), node('s1', 'section', 0, 'c1')], 's1'],
		['without sections, the first chapter with words', [node('c0', 'chapter', 0), worded(node('c2', 'chapter', 2), 4), worded(node('c1', 'chapter', 1), 3)], 'c1'],
		['nothing when no chapter holds words', [node('p1', 'part', 0), node('c1', 'chapter', 0, 'p1')], null]
	])('is %s', (_name, list, id) => {
		expect(firstWritten(list as Parameters<typeof firstWritten>[0])?.id ?? null).toBe(id);
	});
});

describe('loading a book', () => {
	it('opens the first section by position, not by list order', async () => {
		await openBook();
		expect(get(activeNodeId)).toBe('s1');
		expect(get(editorContent)).toBe('one');
		expect(get(saveStatus)).toBe('saved');
		expect(firstSection(get(nodes))?.id).toBe('s1');
	});

	it('says whose nodes are read only once they are', async () => {
		let answer: (list: unknown[]) => void = () => {};
		shell.on('get_nodes', () => new Promise((resolve) => (answer = resolve)));
		const opening = road.switchBook('b1');
		for (let i = 0; i < 40; i++) await Promise.resolve();
		expect(get(treeBookId)).toBe('b1');
		expect(get(treeNodesRead)).toBeNull();
		answer([]);
		await opening;
		expect(get(treeNodesRead)).toBe('b1');
	});

	it('reopens a remembered section instead of the first one', async () => {
		activeNodeId.set('s2');
		await flush();
		await openBook();
		expect(get(editorContent)).toBe('two');
	});

	it.each([
		['the section it was left at, with the caret', { node_id: 's2', cursor_offset: 12 }, 's2', 12],
		['its first section when that one is gone', { node_id: 'trashed', cursor_offset: 3 }, 's1', -1]
	])('opened from anywhere, goes back to %s', async (_name, left, opened, offset) => {
		shell.on('get_book_position', { book_id: 'b1', book_title: 'Book', node_title: '', ...left });
		pendingCursorOffset.set(-1);
		await openBook();
		expect(get(activeNodeId)).toBe(opened);
		expect(get(pendingCursorOffset)).toBe(offset);
	});

	it('asks for the password of a locked book and reads nothing when cancelled', async () => {
		shell.on('get_book', { ...BOOK, is_locked: true });
		hooks.askUnlock.mockResolvedValue(false);
		await openBook();
		expect(hooks.navigate).toHaveBeenCalledWith('/');
		expect(shell.callsOf('get_nodes')).toEqual([]);
		expect(shell.callsOf('get_content')).toEqual([]);
	});

	it('reads a locked book again once its password is given, with the texts it came without', async () => {
		let opened = false;
		shell.on('get_book', () => ({ ...BOOK, is_locked: true, master_context: opened ? 'the plot' : '' }));
		hooks.askUnlock.mockImplementation(async () => (opened = true));
		await openBook();
		expect(shell.callsOf('get_book')).toHaveLength(2);
		expect(get(currentBook)?.master_context).toBe('the plot');
	});
});

describe('the save road', () => {
	it('saves 500 ms after the last change, under the open node', async () => {
		await openBook();
		edit('a');
		await vi.advanceTimersByTimeAsync(300);
		edit('ab');
		expect(get(saveStatus)).toBe('unsaved');
		await vi.advanceTimersByTimeAsync(499);
		expect(shell.callsOf('save_content')).toEqual([]);
		await vi.advanceTimersByTimeAsync(1);
		await flush();
		const [args] = shell.callsOf('save_content');
		expect(args).toMatchObject({ nodeId: 's1', content: 'ab' });
		expect(args.today).toBe((args.now as string).slice(0, 10));
		expect(get(saveStatus)).toBe('saved');
		expect(shell.callsOf('touch_book')).toHaveLength(1);
	});

	it('takes no keys while the next section is read, so none are lost to it', async () => {
		await openBook();
		expect(get(sectionLoading)).toBe(false);
		let answer: (text: string) => void = () => {};
		shell.on('get_content', () => new Promise<string>((resolve) => (answer = resolve)));
		activeNodeId.set('s2');
		for (let i = 0; i < 40; i++) await Promise.resolve();
		expect(get(sectionLoading)).toBe(true);
		answer('two');
		await flush();
		expect(get(sectionLoading)).toBe(false);
		expect(get(editorContent)).toBe('two');

		// A text that cannot be read is never replaced by keys typed over another one.
		shell.on('get_content', () => {
			throw 'database is locked';
		});
		activeNodeId.set('s1');
		await flush();
		expect(get(sectionLoading)).toBe(true);
	});

	it('takes no keys for a section whose text could not be read, though the one before it came', async () => {
		await openBook();
		let answer: (text: string) => void = () => {};
		shell.on('get_content', ({ nodeId }) => {
			if (nodeId === 's2') return new Promise<string>((resolve) => (answer = resolve));
			throw 'database is locked';
		});
		activeNodeId.set('s2');
		for (let i = 0; i < 40; i++) await Promise.resolve();
		// The writer goes back before the text of s2 came; s1 cannot be read now.
		activeNodeId.set('s1');
		answer('two');
		await flush();
		expect(road.openNodeId).toBe('s1');
		expect(get(sectionLoading)).toBe(true);
	});

	it('saves the old node under its own id before the next node is read', async () => {
		await openBook();
		edit('changed one');
		activeNodeId.set('s2');
		await flush();
		expect(stored.s1).toBe('changed one');
		const order = shell.calls.map(([name, args]) => `${name}:${(args as { nodeId?: string }).nodeId ?? ''}`);
		expect(order.indexOf('save_content:s1')).toBeLessThan(order.indexOf('get_content:s2'));
		expect(get(editorContent)).toBe('two');
	});

	it('never shows "saved" while a failed document waits, and retries it with the next save', async () => {
		await openBook();
		failSaves = true;
		await type('lost words');
		expect(get(saveStatus)).toBe('failed');
		activeNodeId.set('s2');
		await flush();
		// The new node loaded, but the old node's text is still unwritten.
		expect(get(editorContent)).toBe('two');
		expect(get(saveStatus)).toBe('failed');
		failSaves = false;
		await type('two more');
		expect(stored).toMatchObject({ s1: 'lost words', s2: 'two more' });
		expect(get(saveStatus)).toBe('saved');
	});

	// The writer leaves a section whose save failed and comes back to it: the editor shows
	// the text the store refused, never the older stored one that a later save would write
	// over it, and the day counts its words from what the store holds.
	it.each([
		['stored as the section opens again', false, ['lost words', 2, 1, 1]],
		['still refused as it opens, then stored with the words typed after', true, ['lost words and more', 4, 1, 1]]
	])('keeps the text of a failed save when its section is opened again: %s', async (_case, refusedAtReopen, lastSaved) => {
		await openBook();
		storedWords.set(1);
		pastedWords.set(1);
		failSaves = true;
		await type('lost words');
		activeNodeId.set('s2');
		await flush();
		expect(get(editorContent)).toBe('two');
		failSaves = refusedAtReopen;
		activeNodeId.set('s1');
		await flush();
		expect(get(editorContent)).toBe('lost words');
		expect(get(saveStatus)).toBe(refusedAtReopen ? 'failed' : 'saved');
		// The editor counts the text it shows as the stored one, with nothing pasted.
		storedWords.set(2);
		pastedWords.set(0);
		failSaves = false;
		if (refusedAtReopen) await type('lost words and more');
		expect(stored.s1).toBe(refusedAtReopen ? 'lost words and more' : 'lost words');
		const last = shell.callsOf('save_content').filter((a) => a.nodeId === 's1').at(-1)!;
		expect([last.content, last.wordCount, last.baseWords, last.pastedWords]).toEqual(lastSaved);
		expect([get(saveStatus), road.waitingNodeIds(), get(pastedWords)]).toEqual(['saved', [], 0]);
	});

	it('says "Saved" for a stored text whose book time could not be moved, and sends it once', async () => {
		await openBook();
		shell.on('touch_book', () => {
			throw 'database is locked';
		});
		await type('kept words');
		saveTrigger.update((n) => n + 1);
		await flush();
		expect(stored.s1).toBe('kept words');
		expect(shell.callsOf('save_content').map((a) => a.content)).toEqual(['kept words', 'kept words']);
		expect(shell.callsOf('save_content').map((a) => a.baseWords)).toEqual([0, 2]);
		expect([get(saveStatus), get(storedWords), road.waitingNodeIds()]).toEqual(['saved', 2, []]);
		expect(get(toasts).map((t) => t.message)).toEqual(['Saved ✓']);
	});

	it('retries a failed save when the window asks to close', async () => {
		await openBook();
		failSaves = true;
		await type('late words');
		failSaves = false;
		shell.emit('force-save-before-close');
		await flush();
		expect(stored.s1).toBe('late words');
		expect(get(saveStatus)).toBe('saved');
	});

	it('leaves "unsaved" when newer text arrived while a save was running', async () => {
		await openBook();
		let release: () => void = () => {};
		shell.on('save_content', ({ nodeId, content }) => new Promise<null>((resolve) => {
			release = () => {
				stored[nodeId as string] = content as string;
				resolve(null);
			};
		}));
		edit('first');
		await vi.advanceTimersByTimeAsync(500);
		edit('second');
		release();
		await flush();
		expect(get(saveStatus)).toBe('unsaved');
	});

	// The writer saves and opens another section at once, while the store is slow.
	it.each([
		['stored', false, 'saved', ['Saved ✓']],
		['failed', true, 'failed', ['Save failed', '“T s1” could not be saved. Its text is kept and tried again with the next save.']]
	])('opens the next section only once the save of the one left has finished (%s), and tells how it ended', async (_end, fails, status, told) => {
		await openBook();
		let release: () => void = () => {};
		shell.on('save_content', ({ nodeId, content }) => new Promise<null>((resolve, reject) => {
			release = () => {
				if (fails) return reject('disk full');
				stored[nodeId as string] = content as string;
				resolve(null);
			};
		}));
		saveTrigger.update((n) => n + 1);
		await flush();
		activeNodeId.set('s2');
		for (let i = 0; i < 40; i++) await Promise.resolve();
		expect(get(saveStatus)).toBe('saving');
		expect(shell.callsOf('get_content').filter((a) => a.nodeId === 's2')).toEqual([]);
		release();
		await flush();
		expect(get(editorContent)).toBe('two');
		expect(get(saveStatus)).toBe(status);
		expect(get(toasts).map((t) => t.message)).toEqual(told);
	});

	it('names a section left emptied whose stored text the store kept, and says "Saved" for the next one', async () => {
		stored.s1 = '<p>The harbour at dusk.</p>';
		await openBook();
		edit('<p></p>');
		wordCount.set(0);
		activeNodeId.set('s2');
		await flush();
		expect(stored.s1).toBe('<p>The harbour at dusk.</p>');
		expect(get(toasts).map((t) => t.message)).toEqual([
			'“T s1” was not saved: an emptied section keeps its text. To remove it, delete the section.'
		]);
		expect([get(editorContent), get(saveStatus)]).toEqual(['two', 'saved']);
	});

	it('says "Save failed" instead of "Saved" when an explicit save fails', async () => {
		await openBook();
		failSaves = true;
		saveTrigger.update((n) => n + 1);
		await flush();
		expect(get(toasts).map((t) => t.message)).toEqual(['Save failed']);
	});

	it('skips the close save of an empty document', async () => {
		await openBook();
		const log = vi.spyOn(console, 'log').mockImplementation(() => {});
		edit('<p></p>');
		shell.emit('force-save-before-close');
		await flush();
		expect(shell.callsOf('save_content')).toEqual([]);
		expect(log).toHaveBeenCalledWith('[force-save] skipped — content is empty, editor likely destroyed');
	});

	it.each([
		['another node opens', () => activeNodeId.set('s2')],
		['another book opens', () => road.switchBook('b2')],
		['the page closes', () => road.stop()],
		['the window asks to close', () => shell.emit('force-save-before-close')],
		['the unsaved tick runs', () => vi.advanceTimersByTimeAsync(3000)]
	])('writes nothing for an unchanged section when %s', async (_when, leave) => {
		await openBook();
		await leave();
		await flush();
		expect(shell.callsOf('save_content')).toEqual([]);
		expect(shell.callsOf('touch_book')).toEqual([]);
	});

	it('never says "saved" for an emptied section whose text the store kept, nor counts its words', async () => {
		stored.s1 = '<p>The harbour at dusk.</p>';
		await openBook();
		nodes.update((list) => list.map((n) => (n.id === 's1' ? { ...n, word_count: 4 } : n)));
		const touched = shell.callsOf('touch_book').length;
		edit('<p></p>');
		wordCount.set(0);
		await vi.advanceTimersByTimeAsync(500);
		await flush();
		expect(get(saveStatus)).toBe('kept');
		await vi.advanceTimersByTimeAsync(3000); // the live count and the unsaved tick
		await flush();
		expect(shell.callsOf('save_content')).toHaveLength(1);
		expect(get(nodes).find((n) => n.id === 's1')?.word_count).toBe(4);
		expect(shell.callsOf('touch_book')).toHaveLength(touched);
		saveTrigger.update((n) => n + 1);
		await flush();
		expect(get(toasts).map((t) => t.message)).toEqual([
			'Not saved: an emptied section keeps its text. To remove it, delete the section.'
		]);
		// New text is stored as ever.
		await type('<p>Morning.</p>');
		expect(get(saveStatus)).toBe('saved');
		expect(stored.s1).toBe('<p>Morning.</p>');
	});

	it('keeps what is typed in the draft journal, and reads no text before the drafts left behind are back', async () => {
		holdUntilDraftsPutBack();
		const opening = road.switchBook('b1');
		for (let i = 0; i < 60; i++) await Promise.resolve();
		expect(get(activeNodeId)).toBe('s1');
		expect(shell.callsOf('get_content')).toEqual([]);
		await putBackDrafts();
		await opening;
		await flush();
		expect(shell.callsOf('get_content')).toEqual([{ nodeId: 's1' }]);
		edit('<p>one more</p>');
		wordCount.set(2);
		await vi.advanceTimersByTimeAsync(DRAFT_PAUSE_MS);
		expect(shell.callsOf('save_draft')).toMatchObject([{ nodeId: 's1', content: '<p>one more</p>', wordCount: 2 }]);
	});

	it('tells the store, once, which of the words it saves were pasted', async () => {
		await openBook();
		pastedWords.set(40);
		await type('a pasted draft');
		await type('a pasted draft, then typed');
		expect(shell.callsOf('save_content').map((a) => a.pastedWords)).toEqual([40, 0]);
		expect(get(pastedWords)).toBe(0);
	});

	it("counts the day's words from the editor's count of the text, not the stored count", async () => {
		await openBook();
		// The editor counted 166 words in the text it loaded, whatever count the store holds.
		storedWords.set(166);
		await type('one two three');
		failSaves = true;
		await type('one two three four five');
		failSaves = false;
		await type('one two three four five six');
		// A save that failed leaves the count it was made from; one stored moves it on.
		expect(shell.callsOf('save_content').map((a) => [a.wordCount, a.baseWords])).toEqual([
			[3, 166],
			[5, 3],
			[6, 3]
		]);
		expect(get(storedWords)).toBe(6);
	});

	// A timed save still with the store when the writer presses Ctrl+S: the second goes
	// once the first came back, from what it stored, so the day counts each word once.
	it.each([
		['stored', false, [[3, 0, 2], [4, 3, 0]], 3],
		['failed', true, [[3, 0, 2], [4, 0, 2]], 0]
	])('sends overlapping saves of a node one after the other, the later from what the earlier %s', async (_outcome, firstFails, sent, storedAfterFirst) => {
		await openBook();
		const answers: Array<(fail: boolean) => void> = [];
		shell.on('save_content', ({ nodeId, content }) => new Promise<null>((resolve, reject) => {
			answers.push((fail) => {
				if (fail) return reject('disk full');
				stored[nodeId as string] = content as string;
				resolve(null);
			});
		}));
		pastedWords.set(2);
		edit('one two three');
		wordCount.set(3);
		await vi.advanceTimersByTimeAsync(500);
		edit('one two three four');
		wordCount.set(4);
		saveTrigger.update((n) => n + 1);
		await flush();
		expect(answers).toHaveLength(1);
		answers[0](firstFails);
		await flush();
		expect(get(storedWords)).toBe(storedAfterFirst);
		// The first save's end is not the last one's: the state waits for it.
		expect(get(saveStatus)).toBe('saving');
		expect(answers).toHaveLength(2);
		answers[1](false);
		await flush();
		expect(shell.callsOf('save_content').map((a) => [a.wordCount, a.baseWords, a.pastedWords])).toEqual(sent);
		expect(stored.s1).toBe('one two three four');
		expect([get(storedWords), get(pastedWords), get(saveStatus)]).toEqual([4, 0, 'saved']);
		expect(get(toasts).map((t) => t.message)).toEqual(['Saved ✓']);
		expect(road.waitingNodeIds()).toEqual([]);
	});

	it('counts a save asked for as the page closes from the one still on its way', async () => {
		await openBook();
		let answer: () => void = () => {};
		shell.on('save_content', ({ nodeId, content }) => new Promise<null>((resolve) => {
			const store = () => {
				stored[nodeId as string] = content as string;
				resolve(null);
			};
			answer = store;
		}));
		edit('one two three');
		wordCount.set(3);
		await vi.advanceTimersByTimeAsync(500);
		edit('one two three four five');
		wordCount.set(5);
		// The page goes: its document is taken now, though the store still has the first.
		road.stop();
		answer();
		await flush();
		answer();
		await flush();
		expect(shell.callsOf('save_content').map((a) => [a.content, a.wordCount, a.baseWords])).toEqual([
			['one two three', 3, 0],
			['one two three four five', 5, 3]
		]);
		expect(stored.s1).toBe('one two three four five');
	});

	it('writes an unchanged section when the writer saves it', async () => {
		await openBook();
		saveTrigger.update((n) => n + 1);
		await flush();
		expect(shell.callsOf('save_content')).toMatchObject([{ nodeId: 's1', content: 'one' }]);
		expect(get(toasts).map((t) => t.message)).toEqual(['Saved ✓']);
	});

	it('does not save what is typed under a part', async () => {
		await openBook();
		activeNodeId.set('p1');
		await flush();
		const before = shell.callsOf('save_content').length;
		await type('typed under a part');
		expect(shell.callsOf('save_content')).toHaveLength(before);
		expect(get(saveStatus)).toBe('unsaved');
	});
});

describe('where the book was left', () => {
	beforeEach(async () => {
		// The editor tells the caret of the node it shows, as the page's editor does: here
		// always at the end of its text.
		setEditor(async () => {
			const offset = (typed ?? get(editorContent)).length;
			await call('update_cursor_state', { bookId: 'b1', nodeId: get(activeNodeId) ?? '', offset });
		});
		shell.on('update_cursor_state', null);
		stored = { s1: '', s2: '' };
		await openBook();
		activeNodeId.set('s2');
		await flush();
	});

	// What the caret last told of where it was, before that place was last stored.
	function toldBeforeStored() {
		const persisted = shell.calls.map(([name]) => name).lastIndexOf('persist_cursor_state');
		expect(persisted).toBeGreaterThanOrEqual(0);
		return shell.calls.slice(0, persisted).filter(([name]) => name === 'update_cursor_state').at(-1)?.[1];
	}

	it('is the section typed in, even when it opened on the same empty text, with the caret after the words', async () => {
		await type('the first words');
		expect(shell.callsOf('save_content')).toMatchObject([{ nodeId: 's2', content: 'the first words' }]);
		expect(toldBeforeStored()).toMatchObject({ nodeId: 's2', offset: 'the first words'.length });
	});

	it('is the section opened on the same empty text, left before a word was typed', async () => {
		road.stop();
		await flush();
		expect(shell.callsOf('save_content')).toEqual([]);
		expect(toldBeforeStored()).toMatchObject({ nodeId: 's2' });
	});
});

describe('the first outline of an empty book', () => {
	it('lets the editor take keys only once its section is open', async () => {
		shell.on('get_nodes', []);
		await openBook();
		// A slow back-end: the section is stored only after everything before it was read.
		const releases: Array<() => void> = [];
		shell.on('add_node', ({ nodeType }) =>
			nodeType === 'section' ? new Promise<null>((resolve) => releases.push(() => resolve(null))) : null
		);
		const takesKeysFor: Array<string | null> = [];
		const unsubscribe = sectionLoading.subscribe((loading) => {
			if (!loading) takesKeysFor.push(road.openNodeId);
		});
		const adding = addFirstOutline('b1');
		await flush();
		for (let i = 0; i < 40 && releases.length === 0; i++) await Promise.resolve();
		expect(get(sectionLoading)).toBe(true);
		releases.forEach((release) => release());
		const section = await adding;
		await flush();
		unsubscribe();
		expect(get(nodes).map((n) => n.title)).toEqual(['Part 1', 'Chapter 1', 'Section 1']);
		expect(takesKeysFor).toEqual([section.id]);
		expect(shell.callsOf('get_content')).toEqual([{ nodeId: section.id }]);
	});
});

describe('restoring a backup', () => {
	it('stores the typed text first, then shows the restored text of the open section', async () => {
		await openBook();
		edit('typed just now');
		shell.on('restore_from_backup', () => {
			// The restore backs the book up as it stands: the typed text must be in it.
			expect(stored.s1).toBe('typed just now');
			stored.s1 = 'from the backup';
			return null;
		});
		await road.restoreBackup('/backups/b1.zip');
		expect(shell.callsOf('restore_from_backup')).toEqual([{ backupPath: '/backups/b1.zip', bookId: 'b1' }]);
		expect(get(editorContent)).toBe('from the backup');
		expect(get(activeNodeId)).toBe('s1');
		expect(get(sectionLoading)).toBe(false);
	});

	it('restores nothing while a text could not be stored', async () => {
		await openBook();
		failSaves = true;
		await type('unstored words');
		shell.on('restore_from_backup', null);
		await expect(road.restoreBackup('/backups/b1.zip')).rejects.toThrow('The open section could not be saved, so nothing was restored.');
		expect(shell.callsOf('restore_from_backup')).toEqual([]);
		expect(get(editorContent)).toBe('unstored words');
	});
});

describe('oversized documents', () => {
	it('refuses to show them and never writes over them', async () => {
		const tooLarge = vi.fn();
		road.stop();
		road = new SaveRoad({ ...hooks, tooLarge });
		road.start();
		stored.s1 = 'x'.repeat(MAX_CONTENT_CHARS + 1);
		await openBook();
		expect(tooLarge).toHaveBeenCalledWith({ nodeId: 's1', length: MAX_CONTENT_CHARS + 1 });
		await road.saveSection('s1');
		expect(shell.callsOf('save_content')).toEqual([]);
		shell.on('clear_section_content', null);
		await road.clearRefused('s1');
		await type('fresh');
		expect(stored.s1).toBe('fresh');
	});
});

describe('renaming through the title field', () => {
	it('renames only when the title differs', async () => {
		await openBook();
		editorTitle.set('T s1');
		await flush();
		expect(shell.callsOf('rename_node')).toEqual([]);
		editorTitle.set('New name');
		await flush();
		expect(shell.callsOf('rename_node')[0]).toMatchObject({ id: 's1', title: 'New name' });
		expect(get(nodes).find((n) => n.id === 's1')?.title).toBe('New name');
	});
});

describe('the footer’s figures', () => {
	it('refreshes the goal bars after the load and after each save, and reports the newest backup', async () => {
		const backups: Array<string | null> = [];
		road.stop();
		road = new SaveRoad({ ...hooks, lastBackup: (at) => backups.push(at) });
		road.start();
		let total = 5;
		shell.on('get_book', { ...BOOK, daily_word_goal: 300 });
		shell.on('get_book_word_count', () => total);
		shell.on('get_today_words', 40);
		shell.on('get_streak', 2);
		shell.on('get_backup_list', [{ id: 'k', file_path: '/b.md', trigger: 'auto', created_at: '2026-03-05T10:00:00Z', size_bytes: 1 }]);
		await openBook();
		expect([get(bookTotalWords), get(todayWords), get(streakDays)]).toEqual([5, 40, 2]);
		expect(shell.callsOf('get_streak')[0]).toMatchObject({ dailyGoal: 300 });
		expect(backups).toEqual(['2026-03-05T10:00:00Z']);
		total = 9;
		await type('nine words');
		await flush();
		expect(get(bookTotalWords)).toBe(9);
		expect(shell.callsOf('get_today_words')).toHaveLength(2);
		// A failing refresh leaves the save a success.
		shell.on('get_streak', () => {
			throw 'database is locked';
		});
		await type('ten words');
		await flush();
		expect(get(saveStatus)).toBe('saved');
	});

	it('a book switch ends the closing book’s pomodoro and loads the next book’s day', async () => {
		shell.on('get_today_sessions_summary', { total_pomodoros: 2, total_words_written: 80 });
		shell.on('log_writing_session', null);
		await openBook();
		startPomodoro(0);
		await vi.advanceTimersByTimeAsync(60_000);
		await road.switchBook('b2');
		await flush();
		expect(shell.callsOf('log_writing_session')).toEqual([expect.objectContaining({ bookId: 'b1', durationSecs: 60 })]);
		expect(get(pomodoro)).toMatchObject({ state: 'idle', pomodorosCompletedToday: 2 });
		expect(shell.callsOf('get_today_sessions_summary').at(-1)).toMatchObject({ bookId: 'b2' });
		resetPomodoro();
	});

	it('a book without sections shows 0 words; the closed book’s session keeps its own count', async () => {
		shell.on('get_today_sessions_summary', { total_pomodoros: 0, total_words_written: 0 });
		shell.on('log_writing_session', null);
		await openBook();
		startPomodoro(1);
		await type('four words of text');
		await vi.advanceTimersByTimeAsync(60_000);
		shell.on('get_nodes', []);
		await road.switchBook('b2');
		await flush();
		expect(get(activeNodeId)).toBeNull();
		expect(get(wordCount)).toBe(0);
		expect(shell.callsOf('log_writing_session')).toEqual([expect.objectContaining({ wordsEnd: 4, wordsWritten: 3 })]);
		expect(stored.s1).toBe('four words of text');
		resetPomodoro();
	});
});
