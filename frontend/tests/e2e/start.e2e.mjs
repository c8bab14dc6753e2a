// The front-end against the real back-end: folvane-bridge on a fresh data folder,
// driven by Debian's chromium through playwright-core.
//
//   FOLVANE_BRIDGE=path/to/folvane-bridge node --test tests/e2e/start.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startBridge, stopBridge } from './bridge_process.mjs';

const bridgePath = process.env.FOLVANE_BRIDGE;
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const outputDir = process.env.FOLVANE_TEST_OUTPUT ?? tmpdir();

test('the front-end starts against a fresh data folder', async () => {
	assert.ok(bridgePath, 'FOLVANE_BRIDGE must name the folvane-bridge program');
	assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing: install the Debian package chromium`);
	const dataDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-'));
	const { child, url } = startBridge(bridgePath, dataDir);
	const browser = await chromium.launch({
		executablePath: chromiumPath,
		args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
			'--disable-component-update', '--disable-sync']
	});
	try {
		const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
		const violations = [];
		const calls = [];
		page.on('console', (msg) => {
			if (/Content Security Policy|Refused to/.test(msg.text())) violations.push(msg.text());
		});
		page.on('request', (req) => {
			if (req.url().endsWith('/__invoke')) calls.push(JSON.parse(req.postData() ?? '{}').cmd);
		});
		await page.goto(await url);
		// The start sequence asks for the database, then passes its gates to the wizard's
		// first screen, where a fresh data folder starts.
		await page.locator('[data-screen="1"]').waitFor({ timeout: 60000 });
		assert.ok(calls.includes('is_db_ready'), `the page asked: ${calls.join(', ')}`);
		assert.deepEqual(violations, []);
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'bridge-start.png') });
		const text = await page.evaluate(() => document.body.innerText);
		assert.ok(text.trim().length > 0, 'the first screen shows something');
	} finally {
		await browser.close();
		child.kill('SIGTERM');
		rmSync(dataDir, { recursive: true, force: true });
	}
});
