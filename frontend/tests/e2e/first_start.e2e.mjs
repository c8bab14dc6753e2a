// A writer's first start on a fresh data folder: the setup wizard, then the library, and
// the library again at the next start. What the wizard stored is read back with sqlite3.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/first_start.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { NO_KEY_STORE, goThroughTheWizard, onFreshDataFolder, screenshot, setting } from './writer.mjs';

const KEY = 'sk-ant-e2e-wizard-key-0815';
// The wizard's sample book is the guide; the small book a new database is made with goes
// when the wizard finishes, so a first start has one guide at most.
const GUIDE = '.library-page .card';
const guides = (db) => db("SELECT COUNT(*) FROM books WHERE title = 'Getting Started with Folvane'")[0][0];

test('a fresh data folder goes through the wizard to the library', () =>
	onFreshDataFolder('first-start', async ({ page, base, dataDir, db, restart, pageErrors }) => {
		// The library sends a first start to the wizard before it loads anything.
		await page.waitForURL(/\/setup$/, { timeout: 30000 });
		assert.equal(await page.locator('h1').textContent(), 'Folvane');
		assert.equal(setting(db, 'setup_complete'), undefined);

		// Screens go forward only; the theme switch works at once.
		await page.locator('[data-screen="1"]').waitFor();
		await page.getByRole('button', { name: 'Get Started →' }).click();
		await page.getByRole('button', { name: 'I understand →' }).click();
		await page.locator('#author').fill('  Ada Byron  ');
		await page.getByRole('button', { name: 'Dark •' }).click();
		assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
		await page.locator('#analytics-toggle').check();
		await page.locator('#claude').fill(KEY);
		await page.locator('#demo-toggle').check();
		await screenshot(page, 'wizard-browser-quick-setup.png');
		await page.getByRole('button', { name: 'Start Writing →' }).click();

		// The library, with the guide book, and the notice that the key is kept for this run only.
		await page.locator(GUIDE, { hasText: 'Getting Started with Folvane' }).waitFor({ timeout: 20000 });
		assert.equal(new URL(page.url()).pathname, '/');
		await page.locator('.toast', { hasText: 'keys cannot be stored' }).waitFor();
		await screenshot(page, 'wizard-browser-library.png');

		const stored = {
			setup_complete: setting(db, 'setup_complete'),
			default_author: setting(db, 'default_author'),
			analytics_enabled: setting(db, 'analytics_enabled')
		};
		assert.deepEqual(stored, { setup_complete: 'true', default_author: 'Ada Byron', analytics_enabled: '1' });
		assert.equal(guides(db), '1');
		for (const name of readdirSync(dataDir, { recursive: true })) {
			const path = join(dataDir, name);
			if (statSync(path).isFile()) assert.ok(!readFileSync(path).includes(KEY), `the key is not in ${name}`);
		}
		// The dark theme is the theme store's own and stays.
		assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');

		// A reload shows the library, not the wizard.
		await page.reload();
		await page.locator(GUIDE).waitFor({ timeout: 20000 });
		assert.equal(await page.locator('[data-screen]').count(), 0);

		// The wizard's address after setup goes to the library and writes nothing.
		const before = db('SELECT key, value FROM settings ORDER BY key');
		await page.goto(new URL('setup', base).href);
		await page.waitForURL((url) => url.pathname === '/', { timeout: 20000 });
		await page.locator('.library-page .card').first().waitFor();
		assert.deepEqual(db('SELECT key, value FROM settings ORDER BY key'), before);

		// The next start of the program shows the library again.
		const again = await restart();
		await page.goto(again);
		await page.locator(GUIDE).waitFor({ timeout: 30000 });
		assert.equal(new URL(page.url()).pathname, '/');
		assert.deepEqual(pageErrors, []);
	}, NO_KEY_STORE));

test('a wizard left half-way starts again from its first screen', () =>
	onFreshDataFolder('wizard-again', async ({ page, db }) => {
		await page.locator('[data-screen="1"]').waitFor({ timeout: 30000 });
		await page.getByRole('button', { name: 'Get Started →' }).click();
		await page.locator('[data-screen="2"]').waitFor();
		await page.reload();
		await page.locator('[data-screen="1"]').waitFor({ timeout: 30000 });
		await goThroughTheWizard(page, { author: '   ' });
		// Blank author, boxes unticked: only the flag is written, and the library is empty.
		assert.equal(setting(db, 'default_author'), undefined);
		assert.equal(setting(db, 'analytics_enabled'), '0');
		assert.equal(setting(db, 'setup_complete'), 'true');
		await page.locator('.library-page .empty').waitFor();
		assert.deepEqual(db('SELECT COUNT(*) FROM books'), [['0']]);
	}));
