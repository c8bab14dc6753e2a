import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { forgetWebServiceBase } from '$lib/web_service';
import { postUsageEvent } from './usage';

describe('postUsageEvent', () => {
	let shell: FakeShell;
	const fetched: Array<[string, RequestInit | undefined]> = [];

	beforeEach(() => {
		shell = installFakeShell();
		shell.on('get_web_service_url', 'http://127.0.0.1:7357');
		fetched.length = 0;
		forgetWebServiceBase();
		vi.stubGlobal('fetch', async (url: string, init?: RequestInit) => {
			fetched.push([url, init]);
			return new Response(null, { status: 204 });
		});
	});
	afterEach(() => {
		vi.unstubAllGlobals();
		setBridge(null);
	});

	it('posts to the configured web service while the writer opted in', async () => {
		shell.on('get_analytics_enabled', true);
		await postUsageEvent('export', { format: 'pdf' });
		await postUsageEvent('app_open');
		expect(fetched.map(([url]) => url)).toEqual([
			'http://127.0.0.1:7357/app/analytics/event',
			'http://127.0.0.1:7357/app/analytics/event'
		]);
		expect(JSON.parse(String(fetched[0][1]?.body))).toEqual({ event: 'export', properties: { format: 'pdf' } });
		expect(JSON.parse(String(fetched[1][1]?.body))).toEqual({ event: 'app_open', properties: null });
		expect(shell.callsOf('get_web_service_url')).toHaveLength(1);
	});

	it('sends nothing without consent, and never fails', async () => {
		shell.on('get_analytics_enabled', false);
		await postUsageEvent('app_open');
		expect(fetched).toEqual([]);
		shell.on('get_analytics_enabled', true);
		shell.on('get_web_service_url', () => {
			throw 'no service';
		});
		await expect(postUsageEvent('app_open')).resolves.toBeUndefined();
		expect(fetched).toEqual([]);
	});
});
