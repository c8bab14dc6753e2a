// The editor's footer and goal bars against the real back-end: the bars follow the
// words written, a backup made from the footer shows at once, and a pomodoro on the
// browser's fake clock leaves one writing session in the database.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/footer.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { goThroughTheWizard, onFreshDataFolder, screenshot, typeAndSave } from './writer.mjs';

test('the footer tracks goals, backups and a pomodoro', () =>
	onFreshDataFolder('footer', async ({ page, db, pageErrors }) => {
		// Time flows as usual until the test moves it on.
		await page.clock.install();
		await page.reload();
		await goThroughTheWizard(page, { author: 'Ada' });

		// A book with both goals, made with the New book dialog.
		await page.getByRole('button', { name: '+ New Book' }).first().click();
		await page.locator('#nb-title').fill('Harbour Lights');
		await page.locator('#nb-goal').fill('1000');
		await page.locator('#nb-daily').fill('10');
		await page.getByRole('button', { name: 'Create', exact: true }).click();
		await page.waitForURL(/\/editor\//, { timeout: 20000 });
		const bookId = page.url().replace(/^.*\/editor\//, '');
		await page.getByRole('button', { name: 'Add Section' }).click();
		await page.locator('.ProseMirror').waitFor();

		const book = page.locator('.progress-footer [data-bar="book"]');
		const daily = page.locator('.progress-footer [data-bar="daily"]');
		assert.equal(await book.locator('.numbers').textContent(), '0 / 1,000');
		assert.equal(await daily.locator('.numbers').textContent(), '0 / 10');
		assert.equal(await daily.locator('.streak').count(), 0);

		await typeAndSave(page, 'one two three four five six seven eight nine ten eleven twelve');
		// Each bar follows its own count of the save: both are waited for.
		await page.locator('.progress-footer [data-bar="book"] .numbers', { hasText: '12 / 1,000' }).waitFor();
		await daily.locator('.numbers', { hasText: '12 / 10' }).waitFor();
		assert.match(await daily.locator('.bar-fill').getAttribute('class'), /goal-met/);
		assert.equal(await daily.locator('.streak').textContent(), '★ 1');
		// The footer counts the open section; the book's goal is the bar's.
		assert.equal(await page.locator('footer .words').textContent(), '📝 12 words');

		// Backups: none yet in a book made a moment ago, which is not late for one; then one
		// made from the footer's menu.
		const backup = page.locator('.backup-btn');
		assert.equal(await backup.textContent(), 'No backups yet');
		assert.doesNotMatch(await backup.getAttribute('class'), /overdue/);
		await backup.click();
		assert.equal(await page.locator('.backup-menu .menu-line').textContent(), 'No backups yet');
		await page.getByRole('menuitem', { name: 'Backup now' }).click();
		await page.locator('.backup-btn', { hasText: 'Backup just now' }).waitFor({ timeout: 10000 });
		assert.equal(db(`SELECT COUNT(*), MIN(trigger) FROM backup_log WHERE book_id = '${bookId}'`)[0].join(' '), '1 manual');
		await backup.click();
		assert.match(await page.locator('.backup-menu .menu-line').textContent(), /^Last backup [A-Z][a-z]{2} \d{1,2}, \d{1,2}:\d\d [AP]M$/);
		await page.locator('.ProseMirror').click();
		await page.locator('.backup-menu').waitFor({ state: 'detached' });

		// A pomodoro: 25 minutes go by at once; the period ends on the clock. It starts at
		// noon of the day, so that it ends on the day it started whenever the test runs: a
		// session counts for the day it started, and one started before midnight would
		// leave today without a tomato.
		const noon = new Date();
		noon.setHours(12, 0, 0, 0);
		await page.clock.setSystemTime(noon);
		const timer = page.locator('footer .pomodoro');
		assert.equal(await timer.textContent(), '⏱ 25:00 / 25:00');
		await page.getByRole('button', { name: '▶ Start' }).click();
		await typeAndSave(page, ' thirteen fourteen fifteen');
		await page.clock.fastForward('25:00');
		await page.locator('footer .pomodoro.break').waitFor({ timeout: 20000 });
		// The tomato shows once the session is stored and the day's figures read back.
		await page.locator('footer .tomatoes', { hasText: '🍅' }).waitFor({ timeout: 20000 });
		assert.equal(await page.locator('footer .today-stats').textContent(), 'Today: 1 pomodoro, 3 words');
		assert.match(await timer.textContent(), /^⏱ 0[45]:\d\d \/ 05:00$/);
		const sessions = db(`SELECT pomodoros, duration_secs, words_start, words_end, words_written FROM sessions_log WHERE book_id = '${bookId}'`);
		assert.equal(sessions.length, 1);
		const [pomodoros, seconds, start, end, written] = sessions[0].map(Number);
		assert.deepEqual([pomodoros, start, end, written], [1, 12, 15, 3]);
		assert.ok(seconds >= 1499 && seconds <= 1500, `duration ${seconds}`);
		await screenshot(page, 'footer-1-pomodoro.png');
		assert.deepEqual(pageErrors, []);
	}));
