// The library's book menu and book trash, and the outline's menu and buttons, used as a
// writer uses them; each action is checked in the database with sqlite3.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/library_outline.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { EDITABLE, goThroughTheWizard, newBook, onFreshDataFolder, screenshot } from './writer.mjs';

const TEXT = 'The harbour master counted the boats';

// The box of an element lies inside the 1280 x 800 window.
async function assertInsideWindow(locator, what) {
	const box = await locator.boundingBox();
	const room = locator.page().viewportSize();
	assert.ok(box, `${what} is shown`);
	assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= room.width && box.y + box.height <= room.height,
		`${what} at ${JSON.stringify(box)} stays inside ${JSON.stringify(room)}`);
}

const exactly = (text) => new RegExp(`^${text.replace(/[()]/g, '\\$&')}$`);

// The outline row whose label is exactly `title`.
function treeRow(page, title) {
	return page.locator('.tree-list .row').filter({ has: page.locator('.label', { hasText: exactly(title) }) });
}

async function treeMenu(page, title) {
	await treeRow(page, title).click({ button: 'right' });
	const menu = page.locator('.context-menu.tree-menu');
	await menu.waitFor();
	return menu;
}

async function renameInDialog(page, title) {
	const field = page.locator('#structure-title');
	await field.waitFor();
	await field.fill(title);
	await field.press('Enter');
	await field.waitFor({ state: 'detached' });
}

test('library and outline actions do what they say', () =>
	onFreshDataFolder('actions', async ({ page, db, pageErrors }) => {
		const node = (title) => db(`SELECT type, COALESCE(parent_id, ''), deleted_at IS NOT NULL FROM nodes WHERE title = '${title}'`);
		const idOf = (title) => db(`SELECT id FROM nodes WHERE title = '${title}'`)[0][0];
		const row = (title) => treeRow(page, title);

		await goThroughTheWizard(page, { author: 'Ada' });
		const bookId = await newBook(page, 'Harbour Lights');

		// An empty book offers its first part, chapter and section, and opens the section.
		await page.getByRole('button', { name: 'Add Section' }).click();
		const editor = page.locator(EDITABLE);
		await editor.waitFor();
		assert.deepEqual(db(`SELECT type, title FROM nodes WHERE book_id = '${bookId}' ORDER BY created_at, type`).map((r) => r[1]).sort(),
			['Chapter 1', 'Part 1', 'Section 1']);
		await editor.click();
		await page.keyboard.type(TEXT);
		await page.waitForSelector('[data-save-status="saved"]', { timeout: 10000 });

		// A part shows its title and no text field to type into.
		await row('Part 1').click();
		await page.locator('[data-node-type="part"] .empty-state').waitFor();
		assert.equal(await page.locator('.ProseMirror').count(), 0);

		// Outline menu: rename.
		let menu = await treeMenu(page, 'Chapter 1');
		await assertInsideWindow(menu, 'the outline menu');
		await menu.getByRole('menuitem', { name: 'Rename' }).click();
		await renameInDialog(page, 'Arrival');
		assert.deepEqual(node('Arrival'), [['chapter', idOf('Part 1'), '0']]);

		// Duplicate.
		menu = await treeMenu(page, 'Arrival');
		await menu.getByRole('menuitem', { name: 'Duplicate' }).click();
		await row('Arrival Copy').waitFor();
		assert.deepEqual(node('Arrival Copy'), [['chapter', idOf('Part 1'), '0']]);

		// Promote: the copy becomes a part of its own.
		menu = await treeMenu(page, 'Arrival Copy');
		await menu.getByRole('menuitem', { name: 'Promote / Demote' }).click();
		await menu.getByRole('menuitem', { name: 'Promote', exact: true }).click();
		await page.locator('.tree-list .label.part', { hasText: exactly('Arrival Copy') }).waitFor();
		assert.deepEqual(node('Arrival Copy'), [['part', '', '0']]);

		// Demote: a chapter without sections becomes the last section of the chapter before it.
		await row('Part 1').hover();
		await row('Part 1').getByTitle('Add Chapter').click();
		await renameInDialog(page, 'Interlude');
		menu = await treeMenu(page, 'Interlude');
		await menu.getByRole('menuitem', { name: 'Promote / Demote' }).click();
		await menu.getByRole('menuitem', { name: 'Demote', exact: true }).click();
		await row('Interlude').locator('.type-dot.section').waitFor();
		assert.deepEqual(node('Interlude'), [['section', idOf('Arrival'), '0']]);

		// Delete: the chapter and its sections go to the trash.
		const arrival = idOf('Arrival');
		menu = await treeMenu(page, 'Arrival');
		await menu.getByRole('menuitem', { name: 'Delete' }).click();
		await page.getByRole('button', { name: 'Move to Trash' }).click();
		await row('Arrival').waitFor({ state: 'detached' });
		assert.deepEqual(db(`SELECT title, deleted_at IS NOT NULL FROM nodes WHERE id = '${arrival}' OR parent_id = '${arrival}' ORDER BY parent_id = '${arrival}', position`),
			[['Arrival', '1'], ['Section 1', '1'], ['Interlude', '1']]);
		assert.equal(await row('Interlude').count(), 0);

		// Promoting made the copied section a chapter of the new part; give it a section.
		await row('Section 1').hover();
		await row('Section 1').getByTitle('Add Section').click();
		await renameInDialog(page, 'Coda');
		await page.locator('.ProseMirror').waitFor();

		// The library: opening a book leaves its "Last edited" time and its place alone.
		await page.getByRole('button', { name: 'Books' }).click();
		const card = (title) => page.locator('.card', { has: page.locator('.title', { hasText: exactly(title) }) });
		await card('Harbour Lights').waitFor();
		await card('Harbour Lights').getByRole('button', { name: 'More actions' }).click();
		menu = page.locator('.context-menu.book-menu');
		await assertInsideWindow(menu, 'the book menu');
		await screenshot(page, 'library-book-menu.png');
		await menu.getByRole('menuitem', { name: 'Duplicate' }).click();
		await card('Harbour Lights (Copy)').waitFor();
		const order = async () => (await page.locator('.card .title').allTextContents()).filter((t) => t.startsWith('Harbour'));
		assert.deepEqual(await order(), ['Harbour Lights (Copy)', 'Harbour Lights']);
		const edited = () => db(`SELECT updated_at FROM books WHERE id = '${bookId}'`)[0][0];
		const editedBefore = edited();

		await card('Harbour Lights').click({ button: 'right' });
		await page.locator('.context-menu.book-menu').getByRole('menuitem', { name: 'Open' }).click();
		await page.locator('.ProseMirror').waitFor({ timeout: 20000 });
		await page.waitForTimeout(3500); // past the unsaved tick
		await page.getByRole('button', { name: 'Books' }).click();
		await card('Harbour Lights').waitFor();
		assert.equal(edited(), editedBefore);
		assert.deepEqual(await order(), ['Harbour Lights (Copy)', 'Harbour Lights']);

		// Delete from the book menu, then restore from the book trash.
		await card('Harbour Lights (Copy)').getByRole('button', { name: 'More actions' }).click();
		await page.locator('.context-menu.book-menu').getByRole('menuitem', { name: 'Delete' }).click();
		await page.getByRole('button', { name: 'Move to Trash' }).click();
		await card('Harbour Lights (Copy)').waitFor({ state: 'detached' });
		assert.deepEqual(db("SELECT deleted_at IS NOT NULL FROM books WHERE title = 'Harbour Lights (Copy)'"), [['1']]);

		await page.getByRole('button', { name: 'Book Trash' }).click();
		const trash = page.getByRole('dialog', { name: 'Book Trash' });
		await trash.locator('li', { hasText: 'Harbour Lights (Copy)' }).getByRole('button', { name: 'Restore' }).click();
		await card('Harbour Lights (Copy)').waitFor();
		assert.deepEqual(db("SELECT deleted_at IS NULL FROM books WHERE title = 'Harbour Lights (Copy)'"), [['1']]);
		await trash.getByRole('button', { name: 'Close' }).click();
		await trash.waitFor({ state: 'detached' });
		assert.deepEqual(pageErrors, []);
	}));
