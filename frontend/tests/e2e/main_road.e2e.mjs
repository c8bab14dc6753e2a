// The writer's main road against the real back-end: create a book, add a part, a
// chapter and a section, type, and find the text again after a reload and after the
// back-end restarted on the same data folder.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/main_road.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startBridge, stopBridge } from './bridge_process.mjs';
import { EDITABLE, goThroughTheWizard } from './writer.mjs';

const bridgePath = process.env.FOLVANE_BRIDGE;
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const outputDir = process.env.FOLVANE_TEST_OUTPUT ?? tmpdir();
const TEXT = 'The lighthouse keeper counted the ships';

// Adds a node through the structure dialog opened by `opener`: a button that an outline
// row shows while the pointer is over it is reached over its row.
async function addThroughDialog(page, opener, title) {
	await opener.waitFor({ state: 'attached' });
	const row = opener.locator('xpath=ancestor::div[contains(@class,"row")]');
	if ((await row.count()) > 0) await row.first().hover();
	await opener.click();
	const field = page.locator('#structure-title');
	await field.waitFor();
	await field.fill(title);
	await field.press('Enter');
	await page.locator('#structure-title').waitFor({ state: 'detached' });
}

test('a book written in the editor survives a reload and a restart', async () => {
	assert.ok(bridgePath, 'FOLVANE_BRIDGE must name the folvane-bridge program');
	assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing: install the Debian package chromium`);
	const dataDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-road-'));
	let bridge = startBridge(bridgePath, dataDir);
	const browser = await chromium.launch({
		executablePath: chromiumPath,
		args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
			'--disable-component-update', '--disable-sync']
	});
	const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
	try {
		await page.goto(await bridge.url);
		// The first start goes through the setup wizard into the library.
		await goThroughTheWizard(page, { author: 'A. Keeper' });

		await page.getByRole('button', { name: '+ New Book' }).first().click();
		await page.locator('#nb-title').fill('Harbour Lights');
		await page.getByRole('button', { name: 'Create', exact: true }).click();
		await page.waitForURL(/\/editor\//, { timeout: 60000 });
		const editorUrl = page.url();

		await addThroughDialog(page, page.getByRole('button', { name: '+ part' }), 'Part One');
		await addThroughDialog(page, page.getByTitle('Add Chapter'), 'Chapter One');
		await addThroughDialog(page, page.getByTitle('Add Section'), 'Opening');

		const editor = page.locator(EDITABLE);
		await editor.waitFor();
		await editor.click();
		await page.keyboard.type(TEXT);
		await page.waitForSelector('[data-save-status="saved"]', { timeout: 60000 });
		await page.waitForFunction(() => document.querySelector('[data-save-status]')?.textContent?.includes('Saved'));

		await page.reload();
		await page.locator('.ProseMirror', { hasText: TEXT }).waitFor({ timeout: 60000 });

		// The back-end starts again on the same data folder: the text is read from disk.
		await stopBridge(bridge.child);
		bridge = startBridge(bridgePath, dataDir);
		const fresh = await bridge.url;
		await page.goto(fresh);
		// The library resumes the last book by itself; otherwise the book is opened from its card.
		const resumed = page.locator('.ProseMirror', { hasText: TEXT });
		const open = page.locator('.card', { hasText: 'Harbour Lights' }).getByRole('button', { name: 'Open' });
		await resumed.or(open).first().waitFor({ timeout: 60000 });
		if (!(await resumed.isVisible())) await open.click();
		await resumed.waitFor({ timeout: 60000 });
		assert.match(page.url(), new RegExp(editorUrl.replace(/^.*\/editor\//, '/editor/')));
	} catch (error) {
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'main-road-failure.png') }).catch(() => {});
		throw error;
	} finally {
		await browser.close();
		await stopBridge(bridge.child);
		rmSync(dataDir, { recursive: true, force: true });
	}
});
