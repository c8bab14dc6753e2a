// The AI Settings tab's key test against stand-ins of the three hosted providers: a key
// the provider takes shows its tick, with the key sent in the provider's header and
// never in the address; a refusal shows the provider's reason, and a busy provider says
// when to try again.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/ai_keys.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { NO_KEY_STORE, goThroughTheWizard, onFreshDataFolder, screenshot } from './writer.mjs';
import { providersAt, startProviders } from './provider_stand_in.mjs';

// Each provider as the stand-in sees its key test.
const PROVIDERS = [
	{
		id: 'claude',
		key: 'sk-ant-e2e-4711',
		path: '/v1/messages',
		keyIn: (r) => r.headers['x-api-key'],
		model: (r) => r.body.model,
		defaultModel: 'claude-sonnet-5'
	},
	{
		id: 'gemini',
		key: 'AIza-e2e-4712',
		path: '/v1beta/models/gemini-3.5-flash:generateContent',
		keyIn: (r) => r.headers['x-goog-api-key'],
		model: (r) => r.path.split('/')[3].split(':')[0],
		defaultModel: 'gemini-3.5-flash'
	},
	{
		id: 'openai',
		key: 'sk-e2e-4713',
		path: '/v1/chat/completions',
		keyIn: (r) => r.headers.authorization?.replace(/^Bearer /, ''),
		model: (r) => r.body.model,
		defaultModel: 'gpt-5.5'
	}
];

test('the key test of each provider shows what the provider answered', async () => {
	const providers = await startProviders();
	try {
		await onFreshDataFolder(
			'ai-keys',
			async ({ page, base }) => {
				await goThroughTheWizard(page, { author: 'A. W.' });
				await page.goto(new URL('settings?tab=api_keys', base).href);
				const aiSwitch = page.locator('.toggle-row input[type=checkbox]');
				await aiSwitch.waitFor();
				if (!(await aiSwitch.isChecked())) await aiSwitch.check();

				// Taken: a tick, and the request as the provider wants it.
				providers.answer(200, JSON.stringify({ content: [{ text: 'Connection successful.' }] }));
				for (const p of PROVIDERS) {
					const row = page.locator(`.key-row[data-provider=${p.id}]`);
					await row.locator('.key-input').fill(p.key);
					const before = providers.requests.length;
					await row.locator('.test-btn').click();
					await row.locator('.test-btn', { hasText: '✓' }).waitFor({ timeout: 20000 });
					assert.equal(await row.locator('.test-error').count(), 0, `${p.id}: no error beside the tick`);
					const seen = providers.requests.slice(before);
					assert.equal(seen.length, 1, `${p.id}: one request`);
					const [request] = seen;
					assert.equal(request.method, 'POST');
					assert.equal(request.path, p.path, `${p.id}: the provider's path`);
					assert.equal(p.keyIn(request), p.key, `${p.id}: the key in the provider's header`);
					assert.ok(!request.path.includes(p.key), `${p.id}: the key is not in the address`);
					assert.equal(p.model(request), p.defaultModel, `${p.id}: the model chosen on the tab`);
				}
				await screenshot(page, 'ai-keys-accepted.png');

				// Refused: the reason, not a tick.
				providers.answer(401, JSON.stringify({ error: { message: 'invalid x-api-key' } }));
				const claude = page.locator('.key-row[data-provider=claude]');
				await claude.locator('.key-input').fill('sk-ant-wrong');
				await claude.locator('.test-btn').click();
				await claude.locator('.test-error', { hasText: 'Invalid API key' }).waitFor({ timeout: 20000 });

				// Busy: when to try again, as the provider said.
				providers.answer(429, '{}', { 'Retry-After': '30' });
				const openai = page.locator('.key-row[data-provider=openai]');
				await openai.locator('.test-btn').click();
				await openai
					.locator('.test-error', { hasText: /^Rate limit or quota exceeded\..* Try again in 30 seconds\.$/ })
					.waitFor({ timeout: 20000 });
				await screenshot(page, 'ai-keys-refused.png');
				// Without a protected store, no row claims its key is stored.
				assert.equal(await page.locator('.key-row .note', { hasText: 'Stored encrypted' }).count(), 0);
			},
			{ ...NO_KEY_STORE, ...providersAt(providers.url) }
		);
	} finally {
		await providers.close();
	}
});
