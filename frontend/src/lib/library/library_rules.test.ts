import { describe, expect, it } from 'vitest';
import { translate, type LabelParams } from '$lib/i18n';
import { goalPercent, oldTrashCount, relativeTime, wrongPasswordMessage } from './library_rules';
import { categories, checkFresh, checkJournal, countTemplate, goalValue, importTitle, isPdf, proposedTitle } from './new_book_rules';

const t = (key: string, params?: LabelParams) => translate('en', key, params);
const NOW = Date.parse('2025-03-10T12:00:00Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;
const DAY = 24 * 60 * MIN;

describe('relative times', () => {
	it.each([
		[59_000, 'just now'],
		[MIN, '1m ago'],
		[59 * MIN, '59m ago'],
		[60 * MIN, '1h ago'],
		[6 * DAY + 23 * 60 * MIN, '6d ago']
	])('%i ms ago reads %j', (ms, text) => expect(relativeTime(ago(ms), NOW, t)).toBe(text));

	it('shows a date from 7 days on, but the trash counts days for ever', () => {
		expect(relativeTime(ago(7 * DAY), NOW, t)).toBe(new Date(NOW - 7 * DAY).toLocaleDateString());
		expect(relativeTime(ago(40 * DAY), NOW, t, null)).toBe('40d ago');
	});
});

describe('library figures', () => {
	it.each([
		[100_000, 80_000, 100],
		[40_000, 80_000, 50],
		[10, 0, null],
		[undefined, 100, null]
	])('%s words of %s', (words, goal, percent) => expect(goalPercent(words, goal)).toBe(percent));

	it.each([
		[1, 'Incorrect password.'],
		[2, 'Incorrect password.'],
		[3, 'Incorrect password. 2 attempts left.'],
		[4, 'Incorrect password. 1 attempt left.'],
		[6, 'Incorrect password.']
	])('after %i wrong passwords', (failures, text) => expect(wrongPasswordMessage(failures, t)).toBe(text));

	it('counts trashed books older than 30 days', () => {
		expect(oldTrashCount([{ deleted_at: ago(10 * DAY) }, { deleted_at: ago(45 * DAY) }], NOW)).toBe(1);
	});
});

describe('new book checks', () => {
	it.each([
		['   ', 'Book title is required'],
		['', 'Book title is required'],
		['x'.repeat(201), 'Title too long'],
		['x'.repeat(200), undefined]
	])('title %j', (title, error) => expect(checkFresh(title, '').errors.title).toBe(error));

	it('trims valid values and refuses long authors', () => {
		expect(checkFresh('  My Book ', ' Ann ')).toMatchObject({ title: 'My Book', author: 'Ann', errors: {} });
		expect(checkFresh('T', 'a'.repeat(201)).errors.author).toBe('Author name too long');
	});

	it('reads goals as integers or null', () => {
		expect([goalValue(''), goalValue(null), goalValue(80000), goalValue('500')]).toEqual([null, null, 80000, 500]);
	});

	it('counts template nodes over the whole tree', () => {
		const s = (title: string) => ({ type: 'section' as const, title, children: [] });
		const tree = [{ type: 'part' as const, title: 'P', children: [{ type: 'chapter' as const, title: 'C', children: [s('1'), s('2'), s('3'), s('4'), s('5')] }] }];
		expect(countTemplate(tree)).toEqual({ part: 1, chapter: 1, section: 5 });
		expect(categories([{ category: 'Novel' }, { category: 'Poetry' }, { category: 'Novel' }])).toEqual(['Novel', 'Poetry']);
	});

	it('reads import file names', () => {
		expect(proposedTitle('Draft.markdown')).toBe('Draft');
		expect(proposedTitle('notes.v2.TXT')).toBe('notes.v2');
		expect(isPdf('BOOK.PDF')).toBe(true);
		expect(isPdf('book.pdf.md')).toBe(false);
	});

	it.each([
		// The preview's title is the file's name: offered readable.
		['the_quiet_shore', 'the_quiet_shore.docx', 'the quiet shore'],
		['', 'my__first_book.md', 'my first book'],
		['', '___.md', '___'],
		// The file's own title stays as it is, underscores and all.
		['Harbour Lights', 'harbour_lights.md', 'Harbour Lights'],
		['snake_case_title', 'draft.md', 'snake_case_title']
	])('the import of preview %j from %s is titled %j', (preview, name, title) => expect(importTitle(preview, name)).toBe(title));

	it.each([
		['  ', false, '', '', 'Journal title is required.'],
		['J', true, 'abc', 'abc', 'Password must be at least 4 characters.'],
		['J', true, 'abcd', 'abce', 'Passwords do not match.'],
		['J', true, 'abcd', 'abcd', null],
		['J', false, 'x', 'y', null]
	])('journal %j protect=%s', (name, protect, pw, confirm, error) => expect(checkJournal(name, protect, pw, confirm)).toBe(error));
});
