// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell } from '$lib/testing/fake_shell';
import { apiKeys, keyStoreProblem, loadApiKeys, setApiKey } from '$lib/stores/provider_keys';
import { aiAvailability, AI_OFF_HINT, NO_KEYS_HINT } from './ai_availability';

const none = { claude: '', gemini: '', openai: '' };

describe('aiAvailability', () => {
	it.each([
		['AI off', false, none, true, { usable: false, hint: AI_OFF_HINT }],
		['on without keys or Ollama', true, none, false, { usable: false, hint: NO_KEYS_HINT }],
		['on with a Gemini key', true, { ...none, gemini: 'g' }, false, { usable: true, hint: '' }],
		['on with a local model and no key', true, none, true, { usable: true, hint: '' }]
	])('%s', (_name, enabled, keys, ollama, expected) => {
		expect(aiAvailability(enabled, keys, ollama)).toEqual(expected);
	});
});

describe('the key store', () => {
	afterEach(() => {
		setBridge(null);
		keyStoreProblem.set(null);
		apiKeys.set(none);
	});

	it('an unavailable store is told, and nothing is kept elsewhere', async () => {
		const shell = installFakeShell();
		const text = 'No protected key store is available on this desktop, so keys cannot be stored.';
		for (const c of ['read_provider_key', 'write_provider_key'])
			shell.on(c, () => {
				throw text;
			});
		await loadApiKeys();
		expect(get(keyStoreProblem)).toBe(text);
		expect(get(apiKeys)).toEqual(none);
		await expect(setApiKey('claude', 'sk-1')).rejects.toThrow(text);
		expect(Object.values({ ...localStorage, ...sessionStorage }).join()).not.toContain('sk-1');
	});

	it('a store that works clears the notice', async () => {
		const shell = installFakeShell();
		shell.on('read_provider_key', ({ name }) => (name === 'fv_key_gemini' ? 'g-key' : null));
		shell.on('write_provider_key', null);
		keyStoreProblem.set('earlier trouble');
		await loadApiKeys();
		expect(get(apiKeys)).toEqual({ ...none, gemini: 'g-key' });
		await setApiKey('openai', 'o');
		expect(get(keyStoreProblem)).toBeNull();
	});
});
