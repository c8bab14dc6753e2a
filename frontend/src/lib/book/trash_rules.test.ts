import { describe, expect, it } from 'vitest';
import { tr } from '$lib/i18n';
import type { TrashedNode } from '$lib/commands';
import { oldItemCount, oldTrashCutoff, trashAge, typeMark } from './trash_rules';

const NOW = Date.parse('2026-03-01T12:00:00.000Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;

describe('the trash', () => {
	it.each([
		[30_000, 'just now'],
		[59 * MIN, '59m ago'],
		[60 * MIN, '1h ago'],
		[23 * HOUR + 59 * MIN, '23h ago'],
		[47 * HOUR, '1d ago'],
		[-5 * MIN, 'just now']
	])('an item deleted %d ms ago reads %s', (ms, text) => {
		expect(trashAge(ago(ms), NOW, tr)).toBe(text);
	});

	it('counts as old only what lies more than 720 hours back', () => {
		const item = (ms: number) => ({ id: String(ms), node_type: 'part', title: '', book_id: 'b', parent_id: null, deleted_at: ago(ms) }) as TrashedNode;
		expect(oldItemCount([item(720 * HOUR)], NOW)).toBe(0);
		expect(oldItemCount([item(720 * HOUR + 1000), item(HOUR)], NOW)).toBe(1);
		expect(oldTrashCutoff(NOW)).toBe('2026-01-30T12:00:00.000Z');
	});

	it('marks the types', () => {
		expect(['part', 'chapter', 'section', 'toString'].map(typeMark)).toEqual(['§', '¶', '·', '·']);
	});
});
