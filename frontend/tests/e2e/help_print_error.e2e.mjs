// The help, print and error pages against the real back-end: the help shows its sections
// in the interface language with this platform's shortcut key, the print page prints what
// the back-end holds and goes back to the library in the program's only window, and an
// address that names no page shows the router's error.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/help_print_error.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseMenu, goThroughTheWizard, onFreshDataFolder, screenshot } from './writer.mjs';

test('the help, print and error pages show', async () => {
	await onFreshDataFolder('help-print-error', async ({ page, base }) => {
		await goThroughTheWizard(page);

		// Keyboard Shortcuts from the menu: the help's three sections, the shortcuts shown.
		await chooseMenu(page, 'help.shortcuts');
		await page.waitForURL(/\/help\?section=shortcuts$/);
		const nav = page.locator('.help-page nav button');
		await nav.nth(2).waitFor();
		assert.deepEqual(await nav.allInnerTexts(), ['Getting Started', 'Shortcuts', 'Writing Modes']);
		assert.equal(await page.locator('.help-page nav button.selected').innerText(), 'Shortcuts');
		await nav.nth(0).click();
		assert.match(await page.locator('.help-content').innerText(), /^Welcome to Folvane/);
		await nav.nth(1).click();
		const rows = page.locator('.help-content tbody tr');
		assert.equal(await rows.count(), 18);
		assert.deepEqual(await rows.first().locator('td').allInnerTexts(), ['Ctrl+S', 'Save']);
		assert.equal(await rows.nth(4).locator('td').first().innerText(), 'Ctrl+Shift+Z / Ctrl+Y');
		assert.deepEqual(await page.locator('.help-content h2').allInnerTexts(), ['File', 'Editing', 'Navigation', 'View & Export']);
		await screenshot(page, 'help-shortcuts.png');

		// In Turkish, from the settings' language tab and back with the help key.
		await page.getByRole('button', { name: /Back/ }).click();
		await page.waitForFunction(() => location.pathname === '/');
		await page.goto(new URL('settings', base).href);
		await page.locator('nav .tab', { hasText: 'Language' }).click();
		await page.locator('.language-select').selectOption('tr');
		await page.keyboard.press('Control+?');
		await page.waitForURL(/\/help$/);
		await page.locator('.help-page nav button').nth(2).waitFor();
		assert.deepEqual(await page.locator('.help-page nav button').allInnerTexts(), ['Başlarken', 'Kısayollar', 'Yazma Modları']);
		await page.locator('.help-page nav button', { hasText: 'Yazma Modları' }).click();
		assert.match(await page.locator('.help-content').innerText(), /Yazma Modu/);
		await page.goto(new URL('settings', base).href);
		await page.locator('nav .tab').nth(1).click();
		await page.locator('.language-select').selectOption('en');
		await page.waitForFunction(() => localStorage.getItem('user_language') === 'en');

		// The print page: printed at once, then back to the library, the window kept.
		await page.addInitScript(() => {
			window.__prints = 0;
			window.print = () => {
				window.__prints++;
				setTimeout(() => window.dispatchEvent(new Event('afterprint')), 50);
			};
		});
		await page.goto(new URL('print', base).href);
		await page.locator('.print-page').waitFor();
		await page.waitForFunction(() => location.pathname === '/', null, { timeout: 10000 });
		assert.equal(await page.evaluate(() => window.__prints), 1);
		await page.locator('.library-page').waitFor();

		// An address that names no page.
		await page.goto(new URL('no/such/page', base).href);
		await page.locator('h1', { hasText: '404' }).waitFor();
		assert.equal(await page.locator('h1 + p').innerText(), 'Not Found');
	});
});
