// A dialog keeps the keyboard: what is typed while it is open never reaches the section
// behind it (the stored text, read with sqlite3, stays as it was), Tab stays inside it,
// Escape closes it and the focus goes back to where it was.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/dialog_keys.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { EDITABLE, goThroughTheWizard, newBook, onFreshDataFolder } from './writer.mjs';

const TEXT = 'Only these words are stored';
const STRAY = 'qqq';

const chooseMenu = (page, id) => page.evaluate((item) => window.__FOLVANE__.chooseMenu(item), id);
const focusInside = (page, selector) =>
	page.evaluate((s) => document.querySelector(s)?.contains(document.activeElement) ?? false, selector);

test('a dialog keeps the keys', () =>
	onFreshDataFolder('dialog-keys', async ({ page, db, pageErrors }) => {
		const stored = () => db("SELECT content FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.title = 'Section 1'")[0]?.[0] ?? '';
		await goThroughTheWizard(page, { author: 'Ada' });
		await newBook(page, 'Night Shift');
		await page.getByRole('button', { name: 'Add Section' }).click();
		const editor = page.locator(EDITABLE);
		await editor.click();
		await page.keyboard.type(TEXT);
		await page.waitForSelector('[data-save-status="saved"]', { timeout: 10000 });
		await page.waitForFunction(() => document.querySelector('[data-save-status]')?.textContent?.includes('Saved'));
		const before = stored();
		assert.ok(before.includes(TEXT), before);

		// Dialogs over the editor, each opened while the writer is typing in the section.
		const overEditor = [
			{
				name: 'the New book dialog',
				open: () => chooseMenu(page, 'new_book'),
				dialog: page.getByRole('dialog', { name: 'New Book' }),
				typedInto: '#nb-title',
				returnsTo: '.ProseMirror'
			},
			{
				name: 'the contact dialog',
				open: () => chooseMenu(page, 'help.report_issue'),
				dialog: page.getByRole('dialog', { name: 'Contact & Support' }),
				typedInto: null,
				returnsTo: '.ProseMirror'
			},
			{
				name: 'the rename dialog',
				open: async () => {
					await page.locator('.tree-list .row', { hasText: 'Section 1' }).hover();
					await page.locator('.tree-list .row', { hasText: 'Section 1' }).getByRole('button', { name: 'Rename' }).click();
				},
				dialog: page.getByRole('dialog'),
				typedInto: '#structure-title',
				// The click moved the focus to the row's button: it goes back there.
				returnsTo: '.tree-list'
			}
		];
		for (const { name, open, dialog, typedInto, returnsTo } of overEditor) {
			await editor.click();
			await page.keyboard.press('End');
			await open();
			await dialog.waitFor();
			await page.waitForFunction(() => document.querySelector('[role="dialog"]')?.contains(document.activeElement));
			await page.keyboard.type(STRAY);
			for (let i = 0; i < 12; i++) await page.keyboard.press('Tab');
			assert.ok(await focusInside(page, '[role="dialog"]'), `Tab stays inside ${name}`);
			if (typedInto) assert.ok((await page.locator(typedInto).inputValue()).includes(STRAY), `${name} took the keys`);
			await page.keyboard.press('Escape');
			await dialog.waitFor({ state: 'detached' });
			assert.ok(await focusInside(page, returnsTo), `closing ${name} gives the focus back to ${returnsTo}`);
		}
		assert.ok(!(await editor.textContent()).includes(STRAY));
		await page.waitForTimeout(3500); // past the save debounce and the unsaved tick
		assert.equal(stored(), before);

		// Dialogs of the library: Escape closes each.
		await page.getByRole('button', { name: 'Books' }).click();
		await page.locator('.card').first().waitFor();
		const inLibrary = [
			['Book Trash', () => page.getByRole('button', { name: 'Book Trash' }).click()],
			['Contact & Support', () => page.getByRole('button', { name: 'Help & Contact' }).click()],
			['New Book', () => page.getByRole('button', { name: '+ New Book' }).click()],
			['Delete "Night Shift"?', async () => {
				await page.locator('.card').first().getByRole('button', { name: 'More actions' }).click();
				await page.getByRole('menuitem', { name: 'Delete' }).click();
			}]
		];
		for (const [name, open] of inLibrary) {
			await open();
			const dialog = page.getByRole('dialog', { name });
			await dialog.waitFor();
			await page.keyboard.press('Escape');
			await dialog.waitFor({ state: 'detached' });
		}
		assert.deepEqual(db("SELECT deleted_at IS NULL FROM books WHERE title = 'Night Shift'"), [['1']]);

		// A protected journal asks for its password in the editor; Escape goes back to the library.
		await page.getByRole('button', { name: '+ New Book' }).click();
		await page.getByRole('tab', { name: /Journal/ }).click();
		await page.getByPlaceholder('My Journal').fill('Diary');
		await page.getByText('Protect with password').click();
		await page.locator('input[type=password]').nth(0).fill('secret');
		await page.locator('input[type=password]').nth(1).fill('secret');
		await page.getByRole('button', { name: 'Create Journal' }).click();
		const lock = page.getByRole('dialog', { name: 'This book is password protected' });
		await lock.waitFor({ timeout: 20000 });
		assert.ok(await focusInside(page, '[role="dialog"]'));
		await page.keyboard.press('Escape');
		await page.waitForURL((url) => url.pathname === '/', { timeout: 20000 });
		await lock.waitFor({ state: 'detached' });
		assert.deepEqual(pageErrors, []);
	}));
