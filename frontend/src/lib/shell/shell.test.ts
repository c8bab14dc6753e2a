import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { downloadAndInstall, type DownloadEvent } from './shell';

const offer = { rid: 7, available: true, currentVersion: '0.2.8', version: '0.3.0', date: null, body: null };
const events = [
	{ event: 'Started', data: { contentLength: 10 } },
	{ event: 'Progress', data: { chunkLength: 4 } },
	{ event: 'Bogus' },
	{ event: 'Progress', data: { chunkLength: 6 } },
	{ event: 'Finished' }
];

describe('downloadAndInstall', () => {
	let shell: FakeShell;
	beforeEach(() => {
		shell = installFakeShell();
	});

	it.each([
		{ name: 'events before the answer (the window)', eventsFirst: true, fails: false },
		{ name: 'events trailing the answer (a browser bridge)', eventsFirst: false, fails: false },
		{ name: 'a refused installation', eventsFirst: true, fails: true }
	])('$name', async ({ eventsFirst, fails }) => {
		shell.on('plugin:updater|download_and_install', async ({ onEvent }: Record<string, unknown>) => {
			const send = () => events.slice(0, fails ? 2 : undefined).forEach((e) => shell.emit(String(onEvent), e));
			if (eventsFirst) send();
			else setTimeout(send, 20);
			if (fails) throw 'the update\'s signature does not match the package';
			return null;
		});
		const seen: DownloadEvent[] = [];
		const done = downloadAndInstall(offer, (e) => seen.push(e));
		if (fails) {
			await expect(done).rejects.toThrow('does not match');
			expect(seen.map((e) => e.event)).toEqual(['Started', 'Progress']);
		} else {
			await done;
			expect(seen).toEqual(events.filter((e) => e.event !== 'Bogus'));
		}
		const [sent] = shell.callsOf('plugin:updater|download_and_install');
		expect(sent.rid).toBe(7);
		expect(shell.listeners(String(sent.onEvent))).toBe(0);
	});
});
