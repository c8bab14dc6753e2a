// The lorebook, the front matter and the trash against the real back-end: every change
// made in the panels is stored at once (read back with sqlite3), a front-matter kind is
// added once however often it is asked for, and trashed nodes come back or go for good.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/lore_front_trash.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseMenu, onFreshDataFolder, screenshot } from './writer.mjs';
import { treeRow, writeABook } from './book_panels.mjs';

test('the lorebook, front matter and trash keep their changes', async () => {
	await onFreshDataFolder('lore-front-trash', async ({ page, db }) => {
		const bookId = await writeABook(page, 'Harbour Lights');
		const id = bookId.replace(/'/g, "''");
		const lore = () => db(`SELECT title, type, COALESCE(parent_id, ''), content FROM lore_items WHERE book_id = '${id}' ORDER BY title`);

		// Lorebook: a folder and a character filed in it.
		await chooseMenu(page, 'book.lorebook');
		const panel = page.locator('.lorebook-panel');
		await panel.waitFor();
		await panel.getByTitle('Add folder').click();
		await panel.locator('.lore-title').fill('People');
		await panel.locator('.lore-title').press('Tab');
		await panel.locator('.lore-row', { hasText: 'People' }).waitFor();
		// A folder is never offered as its own folder.
		assert.deepEqual(await panel.locator('.folder option').allInnerTexts(), ['Root']);
		await panel.getByTitle('Add character').click();
		// As a writer does, wait until the new character is the one shown before typing its
		// name (the folder's fields are still on screen until then).
		await page.waitForFunction(() => document.querySelector('.lorebook-panel .lore-title')?.value === 'New Character');
		// The store takes the character's writes only once the writer is done with it, as on
		// a loaded machine: each write must still carry what the writer chose before it, and
		// arrive after it.
		const held = [];
		let holding = true;
		await page.route('**/__invoke', (route) => {
			if (holding && route.request().postDataJSON()?.cmd === 'upsert_lore_item') held.push(route);
			else void route.continue();
		});
		await panel.locator('.lore-title').fill('Ann');
		await panel.locator('.lore-title').press('Tab');
		await panel.locator('.folder select').selectOption({ label: 'People' });
		await panel.locator('textarea').fill('Keeper of the light');
		await panel.locator('.lore-title').click();
		await waitFor(() => held.length > 0);
		holding = false;
		for (const route of held.splice(0)) await route.continue();
		await page.unroute('**/__invoke');
		const folderId = db(`SELECT id FROM lore_items WHERE title = 'People'`)[0][0];
		await waitFor(() => lore().length === 2 && lore()[0][3] === 'Keeper of the light');
		assert.deepEqual(lore(), [['Ann', 'character', folderId, 'Keeper of the light'], ['People', 'folder', '', '']]);
		// The character sits in the folder, shown when the folder opens.
		await panel.locator('.lore-row', { hasText: 'People' }).click();
		await panel.locator('.lore-row[data-lore-id] .title', { hasText: 'Ann' }).waitFor();
		await screenshot(page, 'lorebook.png');
		await panel.locator('.lore-row', { hasText: 'Ann' }).click();
		await panel.getByRole('button', { name: 'Delete' }).click();
		await panel.getByRole('button', { name: 'Yes' }).click();
		await waitFor(() => lore().length === 1);

		// Front matter: a copyright page with the year and the author, opened in the editor.
		await page.getByRole('button', { name: 'Front Matter' }).click();
		await page.getByText('No front matter pages yet.').waitFor();
		await page.getByRole('button', { name: '+ Add Page' }).click();
		await page.locator('.picker [data-kind="copyright"]').click();
		const year = new Date().getFullYear();
		await page.locator('.ProseMirror', { hasText: `Copyright © ${year} Ann Lee. All rights reserved.` }).waitFor();
		const pages = () => db(`SELECT n.subtype, n.position, n.collapsed, n.deleted_at IS NULL, c.word_count FROM nodes n LEFT JOIN contents c ON c.node_id = n.id WHERE n.book_id = '${id}' AND n.zone = 'front_matter' ORDER BY n.position`);
		await waitFor(() => pages().length === 1);
		// The starting text counts no words of the writer's.
		assert.deepEqual(pages(), [['copyright', '2', '0', '1', '0']]);

		// Asked again, from the menu and twice at once, a kind gets no second page.
		await chooseMenu(page, 'insert.front_matter.copyright');
		await Promise.all([chooseMenu(page, 'insert.front_matter.title_page'), chooseMenu(page, 'insert.front_matter.title_page')]);
		await page.locator('.fm-row[data-subtype="title_page"]').waitFor();
		await page.locator('.ProseMirror h1', { hasText: 'Harbour Lights' }).waitFor();
		await page.waitForTimeout(500);
		assert.deepEqual(pages().map((row) => row[0]), ['title_page', 'copyright']);
		await page.getByRole('button', { name: '+ Add Page' }).click();
		assert.equal(await page.locator('.picker [data-kind="copyright"]').isDisabled(), true);
		await page.locator('.picker').getByRole('button', { name: 'Cancel' }).click();

		// Excluding a page changes its flag only.
		const copyright = page.locator('.fm-row[data-subtype="copyright"]');
		await copyright.getByTitle('Included in export — click to exclude').click();
		await copyright.getByTitle('Excluded from export — click to include').waitFor();
		await waitFor(() => pages()[1][2] === '1');
		assert.match(db(`SELECT c.content FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.subtype = 'copyright'`)[0][0], /All rights reserved/);

		// Deleting the title page and a section puts them in the trash.
		await page.locator('.fm-row[data-subtype="title_page"]').getByTitle('Delete page').click();
		await page.locator('.fm-row[data-subtype="title_page"]').getByRole('button', { name: 'Delete', exact: true }).click();
		await page.locator('.fm-row[data-subtype="title_page"]').waitFor({ state: 'detached' });
		await page.getByRole('button', { name: 'Manuscript' }).click();
		await treeRow(page, 'Night').hover();
		await treeRow(page, 'Night').getByRole('button', { name: 'Delete' }).click();
		await page.getByRole('button', { name: 'Move to Trash' }).click();
		await treeRow(page, 'Night').waitFor({ state: 'detached' });
		const trashButton = page.getByTitle('View deleted items');
		await page.waitForFunction(() => document.querySelector('[title="View deleted items"]')?.textContent === 'Trash (2)');

		await trashButton.click();
		const trash = page.getByRole('dialog', { name: 'Trash' });
		await trash.locator('.trash-row').nth(1).waitFor();
		assert.deepEqual(await trash.locator('.trash-row .title').allInnerTexts(), ['Night', 'Title Page']);
		assert.match(await trash.locator('.trash-row .meta').first().innerText(), /^Section · deleted just now$/);
		assert.equal(await trash.getByRole('button', { name: /Empty old/ }).count(), 0);
		await screenshot(page, 'trash.png');

		// Restored, the section is back in its place in the tree and in the database.
		await trash.locator('.trash-row', { hasText: 'Night' }).getByRole('button', { name: /Restore/ }).click();
		await treeRow(page, 'Night').waitFor();
		const live = (title) => db(`SELECT deleted_at IS NULL FROM nodes WHERE book_id = '${id}' AND title = '${title}'`)[0]?.[0];
		assert.equal(live('Night'), '1');
		// Empty Trash takes a second click; a click elsewhere disarms it.
		const empty = trash.getByRole('button', { name: 'Empty Trash' });
		await empty.click();
		await trash.getByRole('button', { name: 'Click again to confirm' }).waitFor();
		await trash.locator('h2').click();
		await empty.waitFor();
		assert.equal(live('Title Page'), '0');
		await empty.click();
		await trash.getByRole('button', { name: 'Click again to confirm' }).click();
		await trash.getByText('Trash is empty.').waitFor();
		await waitFor(() => live('Title Page') === undefined);
		await page.keyboard.press('Escape');
		await trash.waitFor({ state: 'detached' });
		await page.waitForFunction(() => document.querySelector('[title="View deleted items"]')?.textContent === 'Trash');
	});
});

// Waits until `check` holds: the panels store their changes without waiting for the page.
async function waitFor(check, ms = 10000) {
	const end = Date.now() + ms;
	while (!check()) {
		if (Date.now() > end) throw new Error(`not reached in ${ms} ms: ${check}`);
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}
