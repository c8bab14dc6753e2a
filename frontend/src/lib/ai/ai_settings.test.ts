import { describe, expect, it } from 'vitest';
import { formatModelSize, loadedModel, modelForTest } from './ai_settings';

describe('formatModelSize', () => {
	it.each([
		[1073741824, '1.0 GB'],
		[1073741823, '1024 MB'],
		[4_700_000_000, '4.4 GB'],
		[0, '']
	])('%d bytes -> "%s"', (size, text) => {
		expect(formatModelSize(size)).toBe(text);
	});
});

describe('loadedModel', () => {
	it.each([
		['claude', 'claude-opus-4-8', { choice: 'claude-opus-4-8', custom: '', showCustom: false }],
		['claude', ' my-own-model ', { choice: 'custom', custom: 'my-own-model', showCustom: true }],
		['gemini', 'custom', { choice: 'custom', custom: 'custom', showCustom: true }],
		['openai', null, { choice: 'gpt-5.5', custom: '', showCustom: false }]
	] as const)('%s with %j', (provider, stored, state) => {
		expect(loadedModel(provider, stored, 'gpt-5.5')).toEqual(state);
	});

	it('a test asks for the custom name when the choice is custom', () => {
		expect(modelForTest(loadedModel('claude', 'my-own-model', 'claude-sonnet-5'))).toBe('my-own-model');
	});
});
