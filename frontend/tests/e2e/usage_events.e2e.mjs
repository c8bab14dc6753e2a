// Usage events against a stand-in of the program's web service at the address the
// program is configured with: nothing is sent before the writer agrees; once they do,
// the window's events and the back-end's own reach that one service.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/usage_events.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { goThroughTheWizard, onFreshDataFolder, storedSetting } from './writer.mjs';

// The web service: it takes events from any page (a page posts them across origins) and
// keeps each with its path.
async function startWebService() {
	const received = [];
	const server = createServer((req, res) => {
		res.setHeader('Access-Control-Allow-Origin', '*');
		res.setHeader('Access-Control-Allow-Headers', 'content-type');
		res.setHeader('Access-Control-Allow-Methods', 'POST');
		if (req.method === 'OPTIONS') return res.writeHead(204).end();
		let body = '';
		req.on('data', (chunk) => (body += chunk));
		req.on('end', () => {
			received.push({ method: req.method, path: req.url, body: body ? JSON.parse(body) : null });
			res.writeHead(204).end();
		});
	});
	await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
	return {
		url: `http://127.0.0.1:${server.address().port}`,
		received,
		close: () => new Promise((resolve) => server.close(resolve))
	};
}

async function until(test, what, timeout = 20000) {
	const end = Date.now() + timeout;
	while (!test()) {
		if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
		await new Promise((resolve) => setTimeout(resolve, 50));
	}
}

test('usage events go to the configured service, and only with consent', async () => {
	const service = await startWebService();
	try {
		await onFreshDataFolder(
			'usage-events',
			async ({ page, base, db }) => {
				// The wizard's box left empty: the library opens and sends nothing.
				await goThroughTheWizard(page, { author: 'A. W.' });
				await page.locator('.library-page').waitFor();

				await page.goto(new URL('settings', base).href);
				await page.locator('nav .tab', { hasText: 'Usage Analytics' }).click();
				await page.locator('.content .toggle-row input[type=checkbox]').check();
				assert.equal(await storedSetting(db, 'analytics_enabled', '1'), '1');

				// The library again: its "app_open" reaches the configured service, once.
				await page.goto(base);
				await page.locator('.library-page').waitFor();
				await until(() => service.received.some((e) => e.body?.event === 'app_open'), 'the app_open event');
				// The back-end's own sender, called as the window would, reaches the same one.
				await page.evaluate(() => window.__FOLVANE__.invoke('track_event', { eventType: 'export', payload: { format: 'pdf' } }));
				await until(() => service.received.some((e) => e.body?.event === 'export'), 'the back-end event');

				// (The settings page also reads the changelog from the service.)
				const posted = service.received.filter((e) => e.method === 'POST');
				assert.deepEqual(
					posted.map((e) => [e.path, e.body.event]),
					[
						['/app/analytics/event', 'app_open'],
						['/app/analytics/event', 'export']
					],
					'nothing before the writer agreed, and one app_open since'
				);
				assert.deepEqual(posted[0].body, { event: 'app_open', properties: null });
				assert.deepEqual(posted[1].body.properties, { format: 'pdf' });
				assert.equal(posted[1].body.app_version, '0.2.8');
			},
			{ FOLVANE_WEB_SERVICE_URL: service.url }
		);
	} finally {
		await service.close();
	}
});
