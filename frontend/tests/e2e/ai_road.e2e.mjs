// The AI road against the real back-end and a stand-in Ollama server: the AI settings
// tab finds the local model, the chat panel answers a question with the book's context,
// a chat assist action and the editor's context menu send their prompts.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/ai_road.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, mkdirSync, existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startBridge, stopBridge } from './bridge_process.mjs';
import { startStandIn, standInAnswer, STAND_IN_MODEL } from './ollama_stand_in.mjs';
import { goThroughTheWizard } from './writer.mjs';

const bridgePath = process.env.FOLVANE_BRIDGE;
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const outputDir = process.env.FOLVANE_TEST_OUTPUT ?? tmpdir();
const SECTION_TEXT = 'Lighthouses guided ships for centuries. Their keepers lived alone.';
const QUESTION = 'Who kept the lights burning?';

async function invoke(page, cmd, args) {
	return page.evaluate(([c, a]) => window.__FOLVANE__.invoke(c, a), [cmd, args]);
}

// A book with one section holding SECTION_TEXT, made through the commands.
async function makeBook(page) {
	const now = new Date().toISOString();
	const bookId = '3f1c2a9e-5b7d-4c3e-9a8f-0d1e2f3a4b5c';
	await invoke(page, 'create_book', { id: bookId, title: 'Keepers', author: 'A. W.', now, coverColor: '#c8a96e', wordGoal: null, dailyWordGoal: null });
	const ids = ['a1b2c3d4-0000-4000-8000-000000000001', 'a1b2c3d4-0000-4000-8000-000000000002', 'a1b2c3d4-0000-4000-8000-000000000003'];
	const add = (id, nodeType, title, parentId) =>
		invoke(page, 'add_node', { id, nodeType, title, parentId, position: 0, bookId, now, subtype: null });
	await add(ids[0], 'part', 'Part One', null);
	await add(ids[1], 'chapter', 'Chapter One', ids[0]);
	await add(ids[2], 'section', 'The Keepers', ids[1]);
	await invoke(page, 'save_content', { nodeId: ids[2], content: `<p>${SECTION_TEXT}</p>`, wordCount: 10, now, today: now.slice(0, 10) });
	return bookId;
}

async function lastAnswer(page, count) {
	const answers = page.locator('.message.assistant .body.assistant');
	await page.waitForFunction(
		(n) => [...document.querySelectorAll('.message.assistant')].filter((m) => m.dataset.entryId !== 'thinking').length >= n,
		count,
		{ timeout: 30000 }
	);
	return answers.nth(count - 1).textContent();
}

test('the chat panel asks a local model with the book as context', async () => {
	assert.ok(bridgePath, 'FOLVANE_BRIDGE must name the folvane-bridge program');
	assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing: install the Debian package chromium`);
	const dataDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-ai-'));
	const ollama = await startStandIn();
	// No Secret Service for this bridge: keys cannot be stored, and must not land elsewhere.
	const bridge = startBridge(bridgePath, dataDir, { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/folvane-e2e-bus' });
	const browser = await chromium.launch({
		executablePath: chromiumPath,
		args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
			'--disable-component-update', '--disable-sync']
	});
	const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
	try {
		const base = await bridge.url;
		await page.goto(base);
		await goThroughTheWizard(page, { author: 'A. W.' });
		await invoke(page, 'save_setting', { key: 'auto_resume', value: '0' });
		const bookId = await makeBook(page);

		// The AI settings tab: switch AI on and let the Ollama test find the stand-in's model.
		// The stored address is held back until the writer has typed theirs, as on a busy
		// machine: what they typed is what the test reaches.
		let releaseStoredUrl;
		const storedUrlHeld = new Promise((resolve) => (releaseStoredUrl = resolve));
		await page.route('**/__invoke', async (route) => {
			const call = route.request().postDataJSON();
			if (call?.cmd === 'get_setting' && call.args?.key === 'ollama_url') await storedUrlHeld;
			await route.continue();
		});
		await page.goto(new URL('settings?tab=api_keys', base).href);
		const aiSwitch = page.locator('.toggle-row input[type=checkbox]');
		await aiSwitch.waitFor();
		if (!(await aiSwitch.isChecked())) await aiSwitch.check();
		const ollamaRow = page.locator('.key-row[data-provider=ollama]');
		await ollamaRow.locator('.ollama-url').fill(ollama.url);
		const storedUrlAnswered = page.waitForResponse((r) => r.url().endsWith('/__invoke') && r.request().postDataJSON()?.args?.key === 'ollama_url');
		releaseStoredUrl();
		await storedUrlAnswered;
		await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
		assert.equal(await ollamaRow.locator('.ollama-url').inputValue(), ollama.url);
		await page.unroute('**/__invoke');
		await ollamaRow.locator('.test-btn').click();
		await ollamaRow.locator('.test-btn', { hasText: '✓' }).waitFor({ timeout: 15000 });
		assert.equal(await ollamaRow.locator('.ollama-model option').textContent(), `${STAND_IN_MODEL.name} (1.3 GB)`);
		assert.equal(await invoke(page, 'get_setting', { key: 'ollama_url' }), ollama.url);
		assert.equal(await invoke(page, 'get_setting', { key: 'ollama_model' }), STAND_IN_MODEL.name);
		assert.equal(await invoke(page, 'get_setting', { key: 'ai_enabled' }), '1');
		// A hosted provider's test without a key never reaches the back-end.
		const claudeRow = page.locator('.key-row[data-provider=claude]');
		await claudeRow.locator('.test-btn').click();
		await claudeRow.locator('.test-error', { hasText: 'No API key entered' }).waitFor();

		// Without a protected store the tab says keys cannot be kept, and the key is
		// neither in the database nor in the page's storage.
		const KEY = 'sk-e2e-must-not-be-stored-4711';
		await page.locator('.key-row[data-provider=openai] .key-input').fill(KEY);
		await page.locator('.store-problem', { hasText: 'keys cannot be stored' }).waitFor({ timeout: 10000 });
		const storage = await page.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }));
		assert.ok(!storage.includes(KEY), 'the key is not in web storage');
		for (const name of readdirSync(dataDir, { recursive: true })) {
			const path = join(dataDir, name);
			if (statSync(path).isFile()) assert.ok(!readFileSync(path).includes(KEY), `the key is not in ${name}`);
		}
		await page.screenshot({ path: join(outputDir, 'ai-settings-browser.png'), fullPage: true });
		await page.locator('.key-row[data-provider=openai] .key-input').fill('');

		// The editor: open the chat column, choose Ollama, ask.
		await page.goto(new URL(`editor/${bookId}`, base).href);
		await page.locator('.ProseMirror', { hasText: SECTION_TEXT }).waitFor({ timeout: 20000 });
		await page.locator('.ai-tab').click();
		await page.locator('.model-btn', { hasText: 'Ollama' }).click();
		await page.locator('.model-btn.active-ollama').waitFor();
		await page.locator('.chat-input').fill(QUESTION);
		await page.locator('.chat-input').press('Control+Enter');
		assert.equal(await lastAnswer(page, 1), standInAnswer(QUESTION));
		assert.equal(await page.locator('.message.assistant .body b').count(), 0, 'the reply is text, not markup');
		const first = ollama.chats[0];
		assert.equal(first.model, STAND_IN_MODEL.name);
		assert.match(first.messages[0].content, /^This book is written in English\./);
		assert.ok(first.messages[0].content.includes(`CURRENT SECTION: "The Keepers"\nContent:\n${SECTION_TEXT}`), first.messages[0].content);
		assert.deepEqual(first.messages.at(-1), { role: 'user', content: QUESTION });
		await page.screenshot({ path: join(outputDir, 'ai-chat-browser.png') });

		// One of the panel's assist actions: its prompt goes out as the next question.
		await page.locator('.action-btn', { hasText: 'Expand' }).click();
		const expand = 'Expand this argument with more supporting detail, examples, or nuance.';
		assert.equal(await lastAnswer(page, 2), standInAnswer(expand));
		const second = ollama.chats[1].messages.slice(1);
		assert.deepEqual(second.map((m) => m.role), ['user', 'assistant', 'user']);
		assert.equal(second.at(-1).content, expand);

		// The editor's context menu hands a passage to the chat panel.
		await page.locator('.ProseMirror p').dblclick();
		await page.locator('.ProseMirror p').click({ button: 'right' });
		await page.locator('.ctx-menu .ai-item').hover();
		await page.locator('.ctx-menu .ai-opt[data-action=shorten]').click();
		await page.locator('.ctx-menu').waitFor({ state: 'detached' });
		// The double click's word is also the panel's selection, which goes before the prompt.
		await lastAnswer(page, 3);
		assert.match(
			ollama.chats[2].messages.at(-1).content,
			/^\[Selected\]:\n"(\S+)"\n\nShorten this passage while keeping its meaning:\n\n"\1"$/
		);
	} catch (error) {
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'ai-road-failure.png') }).catch(() => {});
		throw error;
	} finally {
		await browser.close();
		await stopBridge(bridge.child);
		await ollama.close();
		rmSync(dataDir, { recursive: true, force: true });
	}
});
