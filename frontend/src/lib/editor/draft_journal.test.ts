// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { setBridge } from '$lib/shell/bridge';
import { toasts } from '$lib/stores/toasts';
import {
	DRAFT_MAX_MS,
	DRAFT_PAUSE_MS,
	DraftWriter,
	draftsSettled,
	holdUntilDraftsPutBack,
	isBlankDocument,
	putBackDrafts,
	resetDraftJournal
} from './draft_journal';

let shell: FakeShell;

beforeEach(() => {
	vi.useFakeTimers();
	shell = installFakeShell();
	shell.on('save_draft', null);
	toasts.set([]);
	resetDraftJournal();
});

afterEach(() => {
	setBridge(null);
	vi.useRealTimers();
});

async function flush() {
	for (let i = 0; i < 20; i++) await Promise.resolve();
}

describe('writing drafts', () => {
	it('writes the newest text at a pause, and nothing for an empty document', async () => {
		const writer = new DraftWriter((_id, noted) => noted + 100);
		writer.note('s1', '<p>a</p>', 1);
		writer.note('s1', '<p>ab</p>', 1);
		await vi.advanceTimersByTimeAsync(DRAFT_PAUSE_MS - 1);
		expect(shell.callsOf('save_draft')).toEqual([]);
		await vi.advanceTimersByTimeAsync(1);
		expect(shell.callsOf('save_draft')).toMatchObject([{ nodeId: 's1', content: '<p>ab</p>', wordCount: 101 }]);
		writer.note('s1', '{"type":"doc","content":[{"type":"paragraph"}]}', 0);
		await vi.advanceTimersByTimeAsync(DRAFT_MAX_MS);
		expect(shell.callsOf('save_draft')).toHaveLength(1);
	});

	it('writes once a second while the keys keep coming, the text read only when it is written', async () => {
		let made = 0;
		const writer = new DraftWriter((_id, noted) => noted);
		const key = 100;
		for (let i = 1; i <= 25; i++) {
			const text = `<p>${'x'.repeat(i)}</p>`;
			writer.note('s1', () => (made++, text), i);
			await vi.advanceTimersByTimeAsync(key);
		}
		// 2.5 s of keys: one draft after each second, none between.
		const written = shell.callsOf('save_draft').map((c) => String(c.content).length - 7);
		expect(written).toEqual([DRAFT_MAX_MS / key, (2 * DRAFT_MAX_MS) / key]);
		expect(made).toBe(2);
		// The keys stop: what came after the last draft is written at the pause.
		await vi.advanceTimersByTimeAsync(DRAFT_PAUSE_MS);
		expect(shell.callsOf('save_draft').map((c) => String(c.content).length - 7)).toEqual([10, 20, 25]);
	});

	it("writes one node's draft before the next node's begins", async () => {
		const writer = new DraftWriter((_id, noted) => noted);
		writer.note('s1', '<p>one</p>', 1);
		writer.note('s2', '<p>two</p>', 1);
		expect(shell.callsOf('save_draft')).toMatchObject([{ nodeId: 's1', content: '<p>one</p>' }]);
		await vi.advanceTimersByTimeAsync(DRAFT_PAUSE_MS);
		expect(shell.callsOf('save_draft').map((c) => c.nodeId)).toEqual(['s1', 's2']);
	});

	it.each([
		['', true],
		['<p></p>', true],
		['{"type":"doc","content":[{"type":"paragraph","attrs":{"textAlign":null}}]}', true],
		['{"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":" "}]}]}', false],
		['{"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]}', false],
		[`{"type":"doc","content":[${'{"type":"paragraph"},'.repeat(400)}{"type":"paragraph"}]}`, false],
		['<p>x</p>', false]
	])('takes %j for blank: %s', (text, blank) => {
		expect(isBlankDocument(text)).toBe(blank);
	});
});

describe('putting drafts back', () => {
	const scene = { put_back: true, type: 'section', title: 'Scene 1', book_title: 'Tidewater' };

	it('stores each draft left behind and says so, before any node is read', async () => {
		shell.on('list_drafts', ['s1', 's2', 's3']);
		shell.on('put_back_draft', ({ nodeId }) =>
			nodeId === 's1' ? scene : nodeId === 's2' ? { ...scene, title: '' } : { put_back: false }
		);
		holdUntilDraftsPutBack();
		let read = false;
		void draftsSettled().then(() => (read = true));
		await flush();
		expect(read).toBe(false);
		await putBackDrafts();
		await flush();
		expect(read).toBe(true);
		expect(shell.callsOf('put_back_draft').map((c) => c.nodeId)).toEqual(['s1', 's2', 's3']);
		expect(get(toasts).map((t) => t.message)).toEqual([
			'“Scene 1” in Tidewater: text typed just before the page stopped had not been saved. It was put back.',
			'“Untitled section” in Tidewater: text typed just before the page stopped had not been saved. It was put back.'
		]);
	});

	it("says plainly when a draft could not be put back, and leaves a locked book's to its password", async () => {
		shell.on('list_drafts', ['s1', 's2']);
		shell.on('put_back_draft', ({ nodeId }) => {
			throw nodeId === 's1' ? 'The book "Tidewater" is locked: enter its password to open it' : 'disk full';
		});
		await putBackDrafts();
		expect(get(toasts).map((t) => t.message)).toEqual([
			'Text typed just before the page stopped could not be put back (disk full). It is kept and tried again at the next start.'
		]);
	});
});
